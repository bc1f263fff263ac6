// A cube map at infinity, seen through a surface.

invariant gl_Position;

IN vec3 attr_Position;

uniform mat4 u_ModelMatrix;
uniform mat4 u_ModelViewProjectionMatrix;

OUT(smooth) vec3 var_Position;

void main()
{
    vec4 position = vec4(attr_Position, 1.0);
    gl_Position = u_ModelViewProjectionMatrix * position;
    var_Position = (u_ModelMatrix * position).xyz;
}
