// A surface that distorts what lies behind it. With a magnitude of 0 it copies the image unchanged.

uniform sampler2D u_CurrentMap;

IN(smooth) vec2 var_TexCoords;
IN(smooth) float var_Deform;

DECLARE_OUTPUT(vec4)

void main()
{
    vec2 screen = gl_FragCoord.xy / r_FBufSize + var_Deform * NormalInTangentSpace(var_TexCoords).xy;
    outputColor = texture2D(u_CurrentMap, clamp(screen, 0.0, 1.0));
}
