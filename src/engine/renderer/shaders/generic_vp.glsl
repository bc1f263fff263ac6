// Unlit textured surfaces, depth fill and 2D drawing.

uniform mat4 u_TextureMatrix;
uniform mat4 u_ModelViewProjectionMatrix;
uniform vec4 u_ColorModulate;
uniform vec4 u_Color;
uniform float u_Time;

#if !defined(USE_VERTEX_SPRITE)
uniform vec3 u_ViewOrigin;  // in model space
uniform float u_DepthScale;
#endif

OUT(smooth) vec2 var_TexCoords;
OUT(smooth) vec4 var_Color;

#if defined(USE_DEPTH_FADE) || defined(USE_VERTEX_SPRITE)
OUT(smooth) vec2 var_FadeDepth;  // clip z and w of the point behind the surface where the fade ends

vec2 FadeDepth(in vec4 position, in vec3 normal, in float depthScale)
{
    return (u_ModelViewProjectionMatrix * (position - vec4(depthScale * normal, 0.0))).zw;
}
#endif

void main()
{
    surfaceVertex vertex = DeformedVertex(u_ColorModulate, u_Color, u_Time);
    gl_Position = u_ModelViewProjectionMatrix * vertex.position;
    var_Color = vertex.color;

#if defined(USE_TCGEN_ENVIRONMENT)
    vec3 reflected = reflect(normalize(vertex.position.xyz - u_ViewOrigin), vertex.basis.normal);
    var_TexCoords = 0.5 + vec2(0.5, -0.5) * reflected.yz;
#elif defined(USE_TCGEN_LIGHTMAP)
    var_TexCoords = TransformTexCoord(u_TextureMatrix, vertex.lightCoord);
#else
    var_TexCoords = TransformTexCoord(u_TextureMatrix, vertex.texCoord);
#endif

#if defined(USE_VERTEX_SPRITE)
    var_FadeDepth = FadeDepth(vertex.position, vertex.basis.normal, spriteDepthScale);
#elif defined(USE_DEPTH_FADE)
    var_FadeDepth = FadeDepth(vertex.position, vertex.basis.normal, u_DepthScale);
#endif
}
