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
    vec4 position;
    localBasis basis;
    vec4 color;
    vec2 texCoord;
    vec2 lightCoord;
    VertexFetch(position, basis, color, texCoord, lightCoord);
    color = color * u_ColorModulate + u_Color;
    DeformVertex(position, basis.normal, texCoord, color, u_Time);

    gl_Position = u_ModelViewProjectionMatrix * position;
    var_Color = color;

#if defined(USE_TCGEN_ENVIRONMENT)
    vec3 reflected = reflect(normalize(position.xyz - u_ViewOrigin), basis.normal);
    var_TexCoords = 0.5 + vec2(0.5, -0.5) * reflected.yz;
#elif defined(USE_TCGEN_LIGHTMAP)
    var_TexCoords = (u_TextureMatrix * vec4(lightCoord, 0.0, 1.0)).st;
#else
    var_TexCoords = (u_TextureMatrix * vec4(texCoord, 0.0, 1.0)).st;
#endif

#if defined(USE_VERTEX_SPRITE)
    var_FadeDepth = FadeDepth(position, basis.normal, spriteDepthScale);
#elif defined(USE_DEPTH_FADE)
    var_FadeDepth = FadeDepth(position, basis.normal, u_DepthScale);
#endif
}
