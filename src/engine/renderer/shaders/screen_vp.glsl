// An image stretched over the window, seen through a surface.

invariant gl_Position;

IN vec3 attr_Position;
IN vec4 attr_Color;

uniform mat4 u_ModelViewProjectionMatrix;

OUT(smooth) vec4 var_Color;

void main()
{
    gl_Position = u_ModelViewProjectionMatrix * vec4(attr_Position, 1.0);
    var_Color = attr_Color;
}
