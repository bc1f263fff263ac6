// Shows a shadow map on a quad.

IN vec3 attr_Position;
IN vec2 attr_TexCoord0;

uniform mat4 u_ModelViewProjectionMatrix;

OUT(smooth) vec2 var_TexCoord;

void main()
{
    gl_Position = u_ModelViewProjectionMatrix * vec4(attr_Position, 1.0);
    var_TexCoord = attr_TexCoord0;
}
