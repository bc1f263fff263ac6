// A quad in window coordinates, for the passes over the view that need nothing but the position.

IN vec3 attr_Position;

uniform mat4 u_ModelViewProjectionMatrix;

void main()
{
    gl_Position = u_ModelViewProjectionMatrix * vec4(attr_Position, 1.0);
}
