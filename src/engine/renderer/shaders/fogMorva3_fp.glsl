// The fog pass of a surface in a fog volume.

uniform sampler2D u_ColorMap;

IN(smooth) vec3 var_Position;
IN(smooth) vec2 var_TexCoords;
IN(smooth) vec4 var_Color;

DECLARE_OUTPUT(vec4)

void main()
{
    outputColor = texture2D(u_ColorMap, var_TexCoords) * var_Color;
}
