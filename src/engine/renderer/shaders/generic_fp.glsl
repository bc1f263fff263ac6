// Unlit textured surfaces, depth fill and 2D drawing.

uniform sampler2D u_ColorMap;
uniform float u_AlphaThreshold;

IN(smooth) vec2 var_TexCoords;
IN(smooth) vec4 var_Color;

DECLARE_OUTPUT(vec4)

#if defined(USE_DEPTH_FADE) || defined(USE_VERTEX_SPRITE)
uniform sampler2D u_DepthMap;

IN(smooth) vec2 var_FadeDepth;

// 0 where the scene touches the surface, 1 where it lies the whole fade depth behind it.
float DepthFade()
{
    float sceneDepth = texture2D(u_DepthMap, gl_FragCoord.xy / r_FBufSize).r;
    float endDepth = 0.5 * var_FadeDepth.x / var_FadeDepth.y + 0.5;

    // Seen from behind, the end of the fade lies in front of the surface; it may also coincide with it.
    float range = max(abs(endDepth - gl_FragCoord.z), 1.0e-7);
    return smoothstep(0.0, range, sceneDepth - gl_FragCoord.z);
}
#endif

void main()
{
    vec4 color = texture2D(u_ColorMap, var_TexCoords) * var_Color;

#if defined(USE_ALPHA_TESTING)
    if (abs(color.a + u_AlphaThreshold) <= 1.0) {
        discard;
    }
#endif

#if defined(USE_DEPTH_FADE) || defined(USE_VERTEX_SPRITE)
    color.a *= DepthFade();
#endif

    outputColor = color;
}
