// Anti-aliasing: a quad in clip coordinates.

IN vec3 attr_Position;

void main()
{
    gl_Position = vec4(attr_Position, 1.0);
}
