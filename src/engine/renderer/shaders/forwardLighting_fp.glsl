// The additive pass of one light: a point light, or LIGHT_PROJ, or LIGHT_DIRECTIONAL for the sun.
//
// A light with a negative scale casts only shadows: its output is blended so as to darken, and it reaches just the
// points that the shadow map hides and the clip map does not.

uniform sampler2D u_DiffuseMap;
uniform sampler2D u_MaterialMap;
uniform vec3 u_ViewOrigin;
uniform vec3 u_LightColor;
uniform float u_LightScale;
uniform float u_LightWrapAround;
uniform float u_AlphaThreshold;

#if defined(LIGHT_DIRECTIONAL)
uniform vec3 u_LightDir;  // towards the sun
#else
uniform sampler2D u_AttenuationMapXY;
uniform sampler2D u_AttenuationMapZ;
uniform vec3 u_LightOrigin;
uniform float u_LightRadius;
#endif

IN(smooth) vec3 var_Position;
IN(smooth) vec2 var_TexCoords;
IN(smooth) vec3 var_Tangent;
IN(smooth) vec3 var_Binormal;
IN(smooth) vec3 var_Normal;
IN(smooth) vec4 var_TexAttenuation;
IN(smooth) vec4 var_Color;

DECLARE_OUTPUT(vec4)

#if defined(USE_SHADOWING) && (defined(ESM) || defined(VSM) || defined(EVSM))
#define SHADOW_MAPS

const float SHADOW_BIAS = 0.010;

// What a texel holds; shadowFill_fp.glsl writes it.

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

// Undoes the packing of a texel, so that x is the first moment and y the second.
vec4 FixShadowMoments(in vec4 texel)
{
#if defined(TEXTURE_RG)
    vec2 stored = texel.rg;
#else
    vec2 stored = texel.ar;
#endif

#if defined(EVSM) && defined(r_EVSMPostProcess)
    return ShadowDepthToEVSM(stored.x);
#elif defined(EVSM)
    // Maps are cleared to 1, which is no negative warp: nothing was drawn there.
    return texel.z > 0.0 ? ShadowDepthToEVSM(1.0) : texel;
#elif defined(VSM) && defined(VSM_CLAMP)
    return vec4(2.0 * stored - 1.0, 0.0, 0.0);
#else
    return vec4(stored, 0.0, 0.0);
#endif
}

float linstep(in float low, in float high, in float x)
{
    return clamp((x - low) / (high - low), 0.0, 1.0);
}

// At most this share of the casters behind a filtered texel lies farther away than `depth`.
float ChebyshevUpperBound(in vec2 moments, in float depth, in float minVariance)
{
    if (depth <= moments.x) {
        return 1.0;
    }

    float variance = max(moments.y - moments.x * moments.x, minVariance);
    float excess = depth - moments.x;
    float bound = variance / (variance + excess * excess);

#if defined(r_lightBleedReduction)
    bound = linstep(r_lightBleedReduction, 1.0, bound);
#endif
    return bound;
}

// 1 where the light reaches a point at `depth`, 0 in full shadow.
float ShadowTest(in vec4 moments, in float depth)
{
#if defined(EVSM)
    vec2 warped = WarpDepth(depth);
    vec2 minDeviation = VSM_EPSILON * r_EVSMExponents * warped;
    vec2 minVariance = minDeviation * minDeviation;
    return min(ChebyshevUpperBound(moments.xy, warped.x, minVariance.x),
               ChebyshevUpperBound(moments.zw, warped.y, minVariance.y));
#elif defined(VSM)
    return ChebyshevUpperBound(moments.xy, depth, VSM_EPSILON);
#else
    return step(depth, moments.x);
#endif
}

float CasterDepth(in vec4 moments)
{
#if defined(EVSM)
    return 0.5 * log(moments.x) / r_EVSMExponents.x + 0.5;
#else
    return moments.x;
#endif
}

// Where the fragment lies in the maps. Each kind of light has its own form of `coords`, and these functions:
//   ShadowCoords       the fragment's coords, and its depth as the map would store it
//   FetchShadowMoments the texel at coords, of the shadow map or of the clip map
//   OffsetCoords       coords moved by a fraction of the map's side (not for the sun, whose maps are not filtered here)

#if defined(LIGHT_DIRECTIONAL)

#if defined(r_parallelShadowSplits_4)
#define LAST_SPLIT 4
#elif defined(r_parallelShadowSplits_3)
#define LAST_SPLIT 3
#elif defined(r_parallelShadowSplits_2)
#define LAST_SPLIT 2
#elif defined(r_parallelShadowSplits_1)
#define LAST_SPLIT 1
#else
#define LAST_SPLIT 0
#endif

uniform sampler2D u_ShadowMap0, u_ShadowMap1, u_ShadowMap2, u_ShadowMap3, u_ShadowMap4;
uniform sampler2D u_ShadowClipMap0, u_ShadowClipMap1, u_ShadowClipMap2, u_ShadowClipMap3, u_ShadowClipMap4;
uniform mat4 u_ShadowMatrix[MAX_SHADOWMAPS];  // from the sun's eye space to the map of each split
uniform vec4 u_ShadowParallelSplitDistances;
uniform mat4 u_ViewMatrix;

int ShadowSplit()
{
    float viewDepth = -(u_ViewMatrix * vec4(var_Position, 1.0)).z;
    int split = 0;
    for (int i = 0; i < LAST_SPLIT; i++) {
        if (viewDepth >= u_ShadowParallelSplitDistances[i]) {
            split = i + 1;
        }
    }
    return split;
}

// The shadow passes look from the viewer's position along the sunlight, without roll.
vec3 PositionInSunSpace()
{
    vec3 forward = -normalize(u_LightDir);
    vec3 right = forward.xy == vec2(0.0) ? vec3(0.0, -1.0, 0.0) : normalize(vec3(forward.y, -forward.x, 0.0));
    return (var_Position - u_ViewOrigin) * mat3(right, cross(right, forward), -forward);
}

// coords: the position in the map, and the split.
vec3 ShadowCoords(out float depth)
{
    int split = ShadowSplit();
    vec4 projected = u_ShadowMatrix[split] * vec4(PositionInSunSpace(), 1.0);
    depth = min(projected.z / projected.w, 1.0);
    return vec3(projected.xy / projected.w, float(split));
}

vec4 FetchSplit(in sampler2D shadowMap, in sampler2D clipMap, in vec2 coords, in bool clip)
{
    return FixShadowMoments(clip ? texture2D(clipMap, coords) : texture2D(shadowMap, coords));
}

vec4 FetchShadowMoments(in vec3 coords, in bool clip)
{
#if LAST_SPLIT >= 4
    if (coords.z == 4.0) {
        return FetchSplit(u_ShadowMap4, u_ShadowClipMap4, coords.xy, clip);
    }
#endif
#if LAST_SPLIT >= 3
    if (coords.z == 3.0) {
        return FetchSplit(u_ShadowMap3, u_ShadowClipMap3, coords.xy, clip);
    }
#endif
#if LAST_SPLIT >= 2
    if (coords.z == 2.0) {
        return FetchSplit(u_ShadowMap2, u_ShadowClipMap2, coords.xy, clip);
    }
#endif
#if LAST_SPLIT >= 1
    if (coords.z == 1.0) {
        return FetchSplit(u_ShadowMap1, u_ShadowClipMap1, coords.xy, clip);
    }
#endif
    return FetchSplit(u_ShadowMap0, u_ShadowClipMap0, coords.xy, clip);
}

#elif defined(LIGHT_PROJ)

uniform sampler2D u_ShadowMap0;
uniform sampler2D u_ShadowClipMap0;

IN(smooth) vec4 var_TexShadow;

// coords: the position in the map.
vec3 ShadowCoords(out float depth)
{
    depth = distance(var_Position, u_LightOrigin) / u_LightRadius;
    return vec3(var_TexShadow.xy / var_TexShadow.w, 0.0);
}

vec4 FetchShadowMoments(in vec3 coords, in bool clip)
{
    return FixShadowMoments(clip ? texture2D(u_ShadowClipMap0, coords.xy) : texture2D(u_ShadowMap0, coords.xy));
}

vec3 OffsetCoords(in vec3 coords, in vec2 offset)
{
    return coords + vec3(offset, 0.0);
}

#else

uniform samplerCube u_ShadowMap;
uniform samplerCube u_ShadowClipMap;

// coords: the direction from the light.
vec3 ShadowCoords(out float depth)
{
    vec3 fromLight = var_Position - u_LightOrigin;
    depth = length(fromLight) / u_LightRadius;
    return normalize(fromLight);
}

vec4 FetchShadowMoments(in vec3 coords, in bool clip)
{
    return FixShadowMoments(clip ? textureCube(u_ShadowClipMap, coords) : textureCube(u_ShadowMap, coords));
}

void MakeNormalVectors(in vec3 forward, out vec3 right, out vec3 up)
{
    right = normalize(cross(forward, abs(forward.z) < 0.9 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0)));
    up = cross(right, forward);
}

vec3 OffsetCoords(in vec3 coords, in vec2 offset)
{
    const float FACE_SIDE = 2.0;
    vec3 right;
    vec3 up;
    MakeNormalVectors(coords, right, up);
    return coords + FACE_SIDE * (offset.x * right + offset.y * up);
}

#endif

// How much of the light arrives, by one texel.
float SampleShadow(in vec3 coords, in float depth)
{
    float lit = ShadowTest(FetchShadowMoments(coords, false), depth);
    if (u_LightScale < 0.0) {
        return (1.0 - lit) * ShadowTest(FetchShadowMoments(coords, true), depth);
    }
    return lit;
}

// Soft edges.

#if !defined(LIGHT_DIRECTIONAL) && (defined(r_PCFSamples) || defined(PCSS))
#define SOFT_SHADOWS

uniform sampler2D u_RandomMap;
uniform float u_ShadowTexelSize;
uniform float u_ShadowBlur;

// From 0 to 1.
float Rand(in vec2 seed)
{
    return fract(sin(dot(seed, vec2(41.173, 67.391))) * 2731.57);
}

// From -1 to 1.
float Noise(in vec2 seed)
{
    return 2.0 * Rand(seed) - 1.0;
}

vec3 RandomVec3(in vec2 pixel)
{
    const float RANDOM_MAP_SIZE = 128.0;
    return 2.0 * texture2D(u_RandomMap, pixel / RANDOM_MAP_SIZE).xyz - 1.0;
}

// A random point in one cell of a grid of cells x cells, which spans -1 to 1.
vec2 JitteredOffset(in vec2 cell, in float cells, in vec3 random)
{
    vec2 jitter = vec2(Noise(cell + random.xy), Noise(cell + random.yz + 0.5));
    return (2.0 * cell + 1.0 + jitter) / cells - 1.0;
}

// Percentage-closer filtering: the mean of samples x samples tests within `radius`.
float PCF(in vec3 coords, in float depth, in float radius, in float samples)
{
    vec3 random = RandomVec3(gl_FragCoord.xy);
    float sum = 0.0;
    for (float y = 0.0; y < samples; y++) {
        for (float x = 0.0; x < samples; x++) {
            sum += SampleShadow(OffsetCoords(coords, radius * JitteredOffset(vec2(x, y), samples, random)), depth);
        }
    }
    return sum / (samples * samples);
}

#if defined(PCSS)
const float PCSS_SAMPLES = 4.0;
const float PCSS_LIGHT_SIZE = 4.0;  // in units of the plain filter's radius

// The summed depth, and the number, of the samples within `radius` that lie in front of `depth`.
vec2 SumBlocker(in vec3 coords, in float depth, in float radius)
{
    vec3 random = RandomVec3(gl_FragCoord.xy);
    vec2 sum = vec2(0.0);
    for (float y = 0.0; y < PCSS_SAMPLES; y++) {
        for (float x = 0.0; x < PCSS_SAMPLES; x++) {
            vec3 at = OffsetCoords(coords, radius * JitteredOffset(vec2(x, y), PCSS_SAMPLES, random));
            float caster = CasterDepth(FetchShadowMoments(at, false));
            if (caster < depth) {
                sum += vec2(caster, 1.0);
            }
        }
    }
    return sum;
}

// The width of the half shadow as a share of the light's size, by similar triangles.
float EstimatePenumbra(in float receiver, in float blocker)
{
    return min((receiver - blocker) / max(blocker, 1.0e-3), 1.0);
}

// Shadows that are sharp where they touch their caster and soften away from it.
float ContactHardeningShadow(in vec3 coords, in float depth, in float radius)
{
    float lightSize = PCSS_LIGHT_SIZE * radius;
    vec2 blockers = SumBlocker(coords, depth, lightSize);
    if (blockers.y == 0.0) {
        return SampleShadow(coords, depth);
    }
    return PCF(coords, depth, lightSize * EstimatePenumbra(depth, blockers.x / blockers.y), PCSS_SAMPLES);
}
#endif

#endif

float FilterShadow(in vec3 coords, in float depth)
{
#if !defined(SOFT_SHADOWS)
    return SampleShadow(coords, depth);
#elif defined(PCSS)
    return ContactHardeningShadow(coords, depth, u_ShadowTexelSize * u_ShadowBlur);
#else
    return PCF(coords, depth, u_ShadowTexelSize * u_ShadowBlur, r_PCFSamples);
#endif
}

#endif  // SHADOW_MAPS

vec3 Attenuation()
{
#if defined(LIGHT_DIRECTIONAL)
    return vec3(1.0);
#elif defined(LIGHT_PROJ)
    // The light's matrix makes z fall from 0.5 at the light to -0.5 at the end of its reach.
    vec3 across = texture2DProj(u_AttenuationMapXY, var_TexAttenuation.xyw).rgb;
    vec3 along = texture2D(u_AttenuationMapZ, vec2(0.5 - var_TexAttenuation.z, 0.5)).rgb;
    return var_TexAttenuation.w > 0.0 ? across * along : vec3(0.0);
#else
    vec3 across = texture2D(u_AttenuationMapXY, var_TexAttenuation.xy).rgb;
    vec3 along = texture2D(u_AttenuationMapZ, vec2(var_TexAttenuation.z, 0.5)).rgb;
    return across * along;
#endif
}

// The light that the surface sends to the viewer before attenuation, and the surface's alpha.
vec4 ShadeSurface()
{
    vec3 viewDir = normalize(u_ViewOrigin - var_Position);
    mat3 tangentToWorld = TangentToWorld(var_Tangent, var_Binormal, var_Normal);
    vec2 texCoords = ReliefTexCoords(var_TexCoords, viewDir, tangentToWorld);

#if defined(LIGHT_DIRECTIONAL)
    vec3 lightDir = normalize(u_LightDir);
#else
    vec3 lightDir = normalize(u_LightOrigin - var_Position);
#endif

    vec3 normal = NormalInWorldSpace(texCoords, tangentToWorld);
    vec4 color = texture2D(u_DiffuseMap, texCoords);

#if defined(r_wrapAroundLighting)
    color.rgb *= WrapAround(dot(normal, lightDir), u_LightWrapAround);
#else
    color.rgb *= max(dot(normal, lightDir), 0.0);
#endif

#if defined(r_specularMapping)
    color.rgb += SpecularFactor(lightDir, normal, viewDir, texture2D(u_MaterialMap, texCoords));
#endif

    return vec4(color.rgb * u_LightColor, color.a);
}

void main()
{
    // Mipmapped images are read before any discard, while the neighbouring fragments still run.
    vec4 color = ShadeSurface();
    color.rgb *= Attenuation() * abs(u_LightScale) * var_Color.rgb;
    if (abs(color.a + u_AlphaThreshold) <= 1.0) {
        discard;
    }

#if defined(SHADOW_MAPS)
    float depth;
    vec3 coords = ShadowCoords(depth);
    depth -= SHADOW_BIAS;

#if defined(LIGHT_PROJ)
    if (depth >= 1.0) {
        discard;
    }
#endif

    float shadow = FilterShadow(coords, depth);

#if defined(r_debugShadowMaps)
    // Red: in shadow. Green: the depth in the map. Blue: the fragment's own.
    outputColor = vec4(1.0 - shadow, CasterDepth(FetchShadowMoments(coords, false)), depth, 1.0);
    return;
#endif

    if (shadow <= 0.0) {
        discard;
    }
    color.rgb *= shadow;

#if defined(LIGHT_DIRECTIONAL) && defined(r_showParallelShadowSplits)
    // Red, green, blue, yellow and magenta, from near to far.
    color.rgb = shadow * vec3(coords.z == 0.0 || coords.z >= 3.0, coords.z == 1.0 || coords.z == 3.0,
                              coords.z == 2.0 || coords.z == 4.0);
#endif
#endif

    if (u_LightScale < 0.0) {
#if defined(SHADOW_MAPS)
        const float LEAST_DARKENING = 0.3;
#else
        const float LEAST_DARKENING = 0.0;  // no shadow term marks the pixels to darken: the light's reach does
#endif
        color.rgb = vec3(clamp(dot(color.rgb, vec3(1.0 / 3.0)), LEAST_DARKENING, 0.7));
    }

    outputColor = color;
}
