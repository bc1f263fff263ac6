// The anti-aliasing pass.

uniform sampler2D u_ColorMap;

DECLARE_OUTPUT(vec4)

const float SUBPIXEL_QUALITY = 0.75;
const float EDGE_THRESHOLD = 0.166;
const float EDGE_THRESHOLD_MIN = 0.0625;

void main()
{
    outputColor = FxaaPixelShader(gl_FragCoord.xy / r_FBufSize, u_ColorMap, 1.0 / r_FBufSize, SUBPIXEL_QUALITY,
                                  EDGE_THRESHOLD, EDGE_THRESHOLD_MIN);
}
