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
    surfaceVertex vertex = DeformedVertex(u_ColorModulate, u_Color, u_Time);
    gl_Position = u_ModelViewProjectionMatrix * vertex.position;
    PassFrame(u_ModelMatrix, vertex, var_Position, var_Tangent, var_Binormal, var_Normal);
    var_TexCoords = TransformTexCoord(u_TextureMatrix, vertex.texCoord);
    var_TexAttenuation = u_LightAttenuationMatrix * vertex.position;
    var_Color = vertex.color;

#if defined(LIGHT_PROJ) && defined(USE_SHADOWING)
    var_TexShadow = vertex.position * u_ShadowMatrix[0];
#endif
}
