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
    surfaceVertex vertex = DeformedVertex(u_ColorModulate, u_Color, u_Time);
    gl_Position = u_ModelViewProjectionMatrix * vertex.position;
    var_TexCoords = TransformTexCoord(u_TextureMatrix, vertex.texCoord);
    var_Color = vertex.color;

    // The world's surfaces are not moved, and their model matrix is never set.
#if defined(USE_BSP_SURFACE)
    PassFrame(mat4(1.0), vertex, var_Position, var_Tangent, var_Binormal, var_Normal);
#else
    PassFrame(u_ModelMatrix, vertex, var_Position, var_Tangent, var_Binormal, var_Normal);
#endif

#if defined(USE_LIGHT_MAPPING) || defined(USE_DELUXE_MAPPING)
    var_TexLight = vertex.lightCoord;
#endif
}
