// The bright pass of bloom: keeps what is brighter than a threshold, at a quarter of the window's size.

uniform sampler2D u_ColorMap;

DECLARE_OUTPUT(vec4)

const vec3 LUMINANCE_WEIGHTS = vec3(0.2125, 0.7154, 0.0721);
const float THRESHOLD = 0.71;

// The part of a pixel that blooms.
vec4 f(in vec2 pixel)
{
    vec4 color = texture2D(u_ColorMap, pixel / r_FBufSize);
    return color * max(dot(color.rgb, LUMINANCE_WEIGHTS) - THRESHOLD, 0.0) / (1.0 - THRESHOLD);
}

void main()
{
    // One pixel of each row and of each column of the 4 x 4 block, so that no thin line is missed.
    vec2 center = 4.0 * gl_FragCoord.xy;
    outputColor = 0.25 * (f(center + vec2(-0.5, -1.5)) + f(center + vec2(1.5, -0.5)) +
                          f(center + vec2(0.5, 1.5)) + f(center + vec2(-1.5, 0.5)));
}
