// Fog inside a closed mesh, from the depths of its front and back faces. No program loads this text.

uniform sampler2D u_DepthMap;
uniform sampler2D u_DepthMapBack;
uniform sampler2D u_DepthMapFront;
uniform vec3 u_ViewOrigin;
uniform vec3 u_FogColor;
uniform float u_FogDensity;
uniform mat4 u_UnprojectMatrix;

DECLARE_OUTPUT(vec4)

// The faces' depths are spread over the four bytes of a colour, the highest in alpha.
float DecodeDepth(in vec4 color)
{
    return dot(color, vec4(1.0 / 16777216.0, 1.0 / 65536.0, 1.0 / 256.0, 1.0));
}

float ViewDistance(in float depth)
{
    vec4 position = u_UnprojectMatrix * vec4(gl_FragCoord.xy, depth, 1.0);
    return distance(position.xyz / position.w, u_ViewOrigin);
}

void main()
{
    vec2 screen = gl_FragCoord.xy / r_FBufSize;
    float entering = DecodeDepth(texture2D(u_DepthMapFront, screen));
    float leaving = min(DecodeDepth(texture2D(u_DepthMapBack, screen)), texture2D(u_DepthMap, screen).r);

    float thickness = max(ViewDistance(leaving) - ViewDistance(entering), 0.0);
    outputColor = vec4(u_FogColor, 1.0 - exp2(-thickness * u_FogDensity));
}
