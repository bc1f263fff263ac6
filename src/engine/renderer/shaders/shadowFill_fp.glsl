// Stores a caster's distance from the light, in the form that the shadow technique filters best.

uniform sampler2D u_ColorMap;
uniform float u_AlphaThreshold;

IN(smooth) vec2 var_TexCoords;
IN(smooth) vec4 var_Color;

#if !defined(LIGHT_DIRECTIONAL)
uniform vec3 u_LightOrigin;
uniform float u_LightRadius;

IN(smooth) vec3 var_Position;
#endif

DECLARE_OUTPUT(vec4)

#if defined(EVSM)
// Exponential warps of a distance from 0 to 1, one positive and one negative.
vec2 WarpDepth(in float depth)
{
    float centered = 2.0 * clamp(depth, 0.0, 1.0) - 1.0;
    return vec2(exp(r_EVSMExponents.x * centered), -exp(-r_EVSMExponents.y * centered));
}

vec4 ShadowDepthToEVSM(in float depth)
{
    vec2 warped = WarpDepth(depth);
    return vec4(warped.x, warped.x * warped.x, warped.y, warped.y * warped.y);
}
#endif

// Without red-green textures, the maps are alpha or luminance-alpha textures.
vec4 PackMoments(in vec2 moments)
{
#if defined(TEXTURE_RG)
    return vec4(moments, 0.0, 1.0);
#else
    return moments.yyyx;
#endif
}

void main()
{
    if (abs(texture2D(u_ColorMap, var_TexCoords).a + u_AlphaThreshold) <= 1.0) {
        discard;
    }

#if defined(LIGHT_DIRECTIONAL)
    float depth = gl_FragCoord.z;
#else
    float depth = distance(var_Position, u_LightOrigin) / u_LightRadius;

    // The depth that a projected light's matrix gives falls with distance, so the farthest caster would win.
    gl_FragDepth = min(depth, 1.0);
#endif

#if defined(VSM) && defined(VSM_CLAMP)
    outputColor = PackMoments(0.5 * vec2(depth, depth * depth) + 0.5);
#elif defined(VSM)
    outputColor = PackMoments(vec2(depth, depth * depth));
#elif defined(EVSM) && !defined(r_EVSMPostProcess)
    outputColor = ShadowDepthToEVSM(depth);
#elif defined(ESM) || defined(EVSM)
    outputColor = PackMoments(vec2(depth, 0.0));
#else
    outputColor = var_Color;
#endif
}
