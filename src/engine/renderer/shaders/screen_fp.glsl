// An image stretched over the window, seen through a surface.

uniform sampler2D u_CurrentMap;

IN(smooth) vec4 var_Color;

DECLARE_OUTPUT(vec4)

void main()
{
    outputColor = texture2D(u_CurrentMap, gl_FragCoord.xy / r_FBufSize) * var_Color;
}
