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
    vec4 position;
    localBasis basis;
    vec4 color;
    vec2 texCoord;
    vec2 lightCoord;
    VertexFetch(position, basis, color, texCoord, lightCoord);
    DeformVertex(position, basis.normal, texCoord, color, u_Time);

    gl_Position = u_ModelViewProjectionMatrix * position;
    var_TexCoords = (u_TextureMatrix * vec4(texCoord, 0.0, 1.0)).st;
    var_Color = u_Color;

#if !defined(LIGHT_DIRECTIONAL)
    var_Position = (u_ModelMatrix * position).xyz;
#endif
}
