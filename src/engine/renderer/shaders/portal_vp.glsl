// The view through a portal, which darkens with distance.

invariant gl_Position;

IN vec3 attr_Position;
IN vec4 attr_Color;

uniform mat4 u_ModelViewMatrix;
uniform mat4 u_ModelViewProjectionMatrix;

OUT(smooth) vec3 var_Position;  // in eye space
OUT(smooth) vec4 var_Color;

void main()
{
    vec4 position = vec4(attr_Position, 1.0);
    gl_Position = u_ModelViewProjectionMatrix * position;
    var_Position = (u_ModelViewMatrix * position).xyz;
    var_Color = attr_Color;
}
