// Surfaces lit by a light map or by the light grid.

uniform mat4 u_TextureMatrix;
uniform mat4 u_ModelViewProjectionMatrix;
uniform vec4 u_ColorModulate;
uniform vec4 u_Color;
uniform float u_Time;

#if !defined(USE_BSP_SURFACE)
uniform mat4 u_ModelMatrix;
#endif

OUT(smooth) vec3 var_Position;
OUT(smooth) vec2 var_TexCoords;
OUT(smooth) vec3 var_Tangent;
OUT(smooth) vec3 var_Binormal;
OUT(smooth) vec3 var_Normal;
OUT(smooth) vec4 var_Color;

#if defined(USE_LIGHT_MAPPING) || defined(USE_DELUXE_MAPPING)
OUT(smooth) vec2 var_TexLight;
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
    var_TexCoords = (u_TextureMatrix * vec4(texCoord, 0.0, 1.0)).st;
    var_Color = color;

#if defined(USE_BSP_SURFACE)
    var_Position = position.xyz;
    var_Tangent = basis.tangent;
    var_Binormal = basis.binormal;
    var_Normal = basis.normal;
#else
    var_Position = (u_ModelMatrix * position).xyz;
    var_Tangent = mat3(u_ModelMatrix) * basis.tangent;
    var_Binormal = mat3(u_ModelMatrix) * basis.binormal;
    var_Normal = mat3(u_ModelMatrix) * basis.normal;
#endif

#if defined(USE_LIGHT_MAPPING) || defined(USE_DELUXE_MAPPING)
    var_TexLight = lightCoord;
#endif
}
