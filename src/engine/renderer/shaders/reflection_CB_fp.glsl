// A bumpy surface that mirrors a cube map.

uniform samplerCube u_ColorMap;
uniform vec3 u_ViewOrigin;

IN(smooth) vec3 var_Position;
IN(smooth) vec2 var_TexCoords;
IN(smooth) vec3 var_Tangent;
IN(smooth) vec3 var_Binormal;
IN(smooth) vec3 var_Normal;

DECLARE_OUTPUT(vec4)

void main()
{
    vec3 viewDir = normalize(u_ViewOrigin - var_Position);
    mat3 tangentToWorld = mat3(normalize(var_Tangent), normalize(var_Binormal), normalize(var_Normal));

    vec2 texCoords = var_TexCoords;
#if defined(USE_RELIEF_MAPPING)
    texCoords += ReliefTexOffset(texCoords, viewDir, tangentToWorld);
#endif

    vec3 normal = NormalInWorldSpace(texCoords, tangentToWorld);
    outputColor = textureCube(u_ColorMap, reflect(-viewDir, normal));
}
