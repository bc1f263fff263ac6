// The vertical half of a binomial blur, for bloom and for shadow maps.

uniform sampler2D u_ColorMap;
uniform float u_DeformMagnitude;  // texels between taps
uniform vec2 u_TexScale;          // 1 / size of the image, which is also the size of the target

DECLARE_OUTPUT(vec4)

// The weight is applied at once, because exponential shadow moments come close to the largest float.
vec4 Tap(in float offset, in float weight)
{
    vec2 texel = gl_FragCoord.xy + vec2(0.0, offset * u_DeformMagnitude);
    return texture2D(u_ColorMap, texel * u_TexScale) * (weight / 64.0);
}

void main()
{
    outputColor = Tap(-3.0, 1.0) + Tap(-2.0, 6.0) + Tap(-1.0, 15.0) + Tap(0.0, 20.0) +
                  Tap(1.0, 15.0) + Tap(2.0, 6.0) + Tap(3.0, 1.0);
}
