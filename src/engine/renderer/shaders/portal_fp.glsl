// The view through a portal, which darkens with distance.

uniform sampler2D u_CurrentMap;
uniform float u_PortalRange;  // where it is black; 0 for never

IN(smooth) vec3 var_Position;
IN(smooth) vec4 var_Color;

DECLARE_OUTPUT(vec4)

void main()
{
    vec4 color = texture2D(u_CurrentMap, gl_FragCoord.xy / r_FBufSize) * var_Color;
    if (u_PortalRange > 0.0) {
        color.rgb *= 1.0 - min(length(var_Position) / u_PortalRange, 1.0);
    }
    outputColor = color;
}
