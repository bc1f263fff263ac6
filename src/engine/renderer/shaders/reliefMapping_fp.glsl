// Fragment library: surface detail from normal maps and height maps.

uniform sampler2D u_NormalMap;
uniform vec3 u_NormalScale;  // z is 0 when the stage sets no scale

vec3 NormalInTangentSpace(in vec2 texCoords)
{
#if defined(r_normalMapping)
    vec4 texel = texture2D(u_NormalMap, texCoords);

#if defined(USE_HEIGHTMAP_IN_NORMALMAP)
    vec3 normal = 2.0 * texel.rgb - 1.0;
#else
    // Some compressed formats keep x in alpha and 1 in red, the others x in red and 1 in alpha.
    vec2 xy = 2.0 * vec2(texel.r * texel.a, texel.g) - 1.0;
    vec3 normal = vec3(xy, sqrt(max(0.0, 1.0 - dot(xy, xy))));
#endif

    if (u_NormalScale.z != 0.0) {
        normal *= u_NormalScale;
    }

    // The map's y points up the image, the binormal down.
    return vec3(normal.x, -normal.y, normal.z);
#else
    return vec3(0.0, 0.0, 1.0);
#endif
}

vec3 NormalInWorldSpace(in vec2 texCoords, in mat3 tangentToWorld)
{
    return normalize(tangentToWorld * NormalInTangentSpace(texCoords));
}

// From the interpolated frame, whose vectors are no longer of unit length.
mat3 TangentToWorld(in vec3 tangent, in vec3 binormal, in vec3 normal)
{
    return mat3(normalize(tangent), normalize(binormal), normalize(normal));
}

#if defined(USE_RELIEF_MAPPING)

#if !defined(USE_HEIGHTMAP_IN_NORMALMAP)
uniform sampler2D u_HeightMap;
#endif

uniform float u_ReliefDepthScale;
uniform float u_ReliefOffsetBias;

const int RELIEF_LINEAR_STEPS = 15;
const int RELIEF_BINARY_STEPS = 6;

// How far the relief lies below the polygon, in units of u_ReliefDepthScale.
float ReliefDepth(in vec2 texCoords)
{
#if defined(USE_HEIGHTMAP_IN_NORMALMAP)
    float height = texture2D(u_NormalMap, texCoords).a;
#else
    float height = texture2D(u_HeightMap, texCoords).g;
#endif
    return 1.0 - u_ReliefOffsetBias - height;
}

// From texCoords to where the view ray meets the relief. viewDir points at the viewer.
vec2 ReliefTexOffset(in vec2 texCoords, in vec3 viewDir, in mat3 tangentToWorld)
{
    vec3 ray = normalize(viewDir * tangentToWorld);
    vec2 offsetPerDepth = -ray.xy * u_ReliefDepthScale / max(abs(ray.z), 0.01);

    // No early exit: the texture reads need their neighbours to pick a mip level.
    float stride = 1.0 / float(RELIEF_LINEAR_STEPS + 1);
    float inside = 1.0;
    for (int i = RELIEF_LINEAR_STEPS; i > 0; i--) {
        float depth = float(i) * stride;
        if (depth >= ReliefDepth(texCoords + offsetPerDepth * depth)) {
            inside = depth;
        }
    }

    // The ray enters the relief less than one stride above `inside`.
    for (int i = 0; i < RELIEF_BINARY_STEPS; i++) {
        stride *= 0.5;
        float depth = inside - stride;
        if (depth >= ReliefDepth(texCoords + offsetPerDepth * depth)) {
            inside = depth;
        }
    }

    return offsetPerDepth * inside;
}

#endif

// Where the view ray meets the relief, or texCoords themselves without relief mapping.
vec2 ReliefTexCoords(in vec2 texCoords, in vec3 viewDir, in mat3 tangentToWorld)
{
#if defined(USE_RELIEF_MAPPING)
    return texCoords + ReliefTexOffset(texCoords, viewDir, tangentToWorld);
#else
    return texCoords;
#endif
}
