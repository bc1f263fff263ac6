// The additive pass of one light: a point light, or LIGHT_PROJ, or LIGHT_DIRECTIONAL for the sun.

uniform mat4 u_TextureMatrix;
uniform mat4 u_LightAttenuationMatrix;
uniform mat4 u_ModelMatrix;
uniform mat4 u_ModelViewProjectionMatrix;
uniform vec4 u_ColorModulate;
uniform vec4 u_Color;
uniform float u_Time;

OUT(smooth) vec3 var_Position;
OUT(smooth) vec2 var_TexCoords;
OUT(smooth) vec3 var_Tangent;
OUT(smooth) vec3 var_Binormal;
OUT(smooth) vec3 var_Normal;
OUT(smooth) vec4 var_TexAttenuation;
OUT(smooth) vec4 var_Color;

#if defined(LIGHT_PROJ) && defined(USE_SHADOWING)
// The first takes model space to the shadow map, and is stored transposed.
uniform mat4 u_ShadowMatrix[MAX_SHADOWMAPS];

OUT(smooth) vec4 var_TexShadow;
#endif

void main()
{
    vec4 position;
    localBasis basis;
    vec4 color;
    vec2 texCoord;
    vec2 lightCoord;
    VertexFetch(position, basis, color, texCoord, lightCoord);
    color = color * u_ColorModulate + u_Color;
    DeformVertex(position, basis.normal, texCoord, color, u_Time);

    gl_Position = u_ModelViewProjectionMatrix * position;
    var_Position = (u_ModelMatrix * position).xyz;
    var_Tangent = mat3(u_ModelMatrix) * basis.tangent;
    var_Binormal = mat3(u_ModelMatrix) * basis.binormal;
    var_Normal = mat3(u_ModelMatrix) * basis.normal;
    var_TexCoords = (u_TextureMatrix * vec4(texCoord, 0.0, 1.0)).st;
    var_TexAttenuation = u_LightAttenuationMatrix * position;
    var_Color = color;

#if defined(LIGHT_PROJ) && defined(USE_SHADOWING)
    var_TexShadow = position * u_ShadowMatrix[0];
#endif
}
