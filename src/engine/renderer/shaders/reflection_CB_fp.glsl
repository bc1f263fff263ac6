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
    mat3 tangentToWorld = TangentToWorld(var_Tangent, var_Binormal, var_Normal);
    vec2 texCoords = ReliefTexCoords(var_TexCoords, viewDir, tangentToWorld);

    vec3 normal = NormalInWorldSpace(texCoords, tangentToWorld);
    outputColor = textureCube(u_ColorMap, reflect(-viewDir, normal));
}
