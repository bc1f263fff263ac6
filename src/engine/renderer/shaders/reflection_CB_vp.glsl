// A bumpy surface that mirrors a cube map.

uniform mat4 u_TextureMatrix;
uniform mat4 u_ModelMatrix;
uniform mat4 u_ModelViewProjectionMatrix;
uniform float u_Time;

OUT(smooth) vec3 var_Position;
OUT(smooth) vec2 var_TexCoords;
OUT(smooth) vec3 var_Tangent;
OUT(smooth) vec3 var_Binormal;
OUT(smooth) vec3 var_Normal;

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
    var_Position = (u_ModelMatrix * position).xyz;
    var_Tangent = mat3(u_ModelMatrix) * basis.tangent;
    var_Binormal = mat3(u_ModelMatrix) * basis.binormal;
    var_Normal = mat3(u_ModelMatrix) * basis.normal;
    var_TexCoords = (u_TextureMatrix * vec4(texCoord, 0.0, 1.0)).st;
}
