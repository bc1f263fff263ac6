// A cube map at infinity, seen through a surface.

uniform samplerCube u_ColorMap;
uniform vec3 u_ViewOrigin;

IN(smooth) vec3 var_Position;

DECLARE_OUTPUT(vec4)

void main()
{
    outputColor = textureCube(u_ColorMap, normalize(var_Position - u_ViewOrigin));
}
