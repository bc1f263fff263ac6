// Draws a caster into a shadow map.

uniform mat4 u_TextureMatrix;
uniform mat4 u_ModelMatrix;
uniform mat4 u_ModelViewProjectionMatrix;
uniform vec4 u_Color;
uniform float u_Time;

OUT(smooth) vec2 var_TexCoords;
OUT(smooth) vec4 var_Color;

#if !defined(LIGHT_DIRECTIONAL)
OUT(smooth) vec3 var_Position;
#endif

void main()
{
    surfaceVertex vertex = DeformedVertex(vec4(1.0), vec4(0.0), u_Time);
    gl_Position = u_ModelViewProjectionMatrix * vertex.position;
    var_TexCoords = TransformTexCoord(u_TextureMatrix, vertex.texCoord);
    var_Color = u_Color;

#if !defined(LIGHT_DIRECTIONAL)
    var_Position = (u_ModelMatrix * vertex.position).xyz;
#endif
}
