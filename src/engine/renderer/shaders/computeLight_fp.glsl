// Fragment library: the light grid, the shading of one light, and the dynamic lights of a screen tile.
// All directions are unit vectors that point away from the surface.

uniform vec2 u_SpecularExponent;  // (largest - smallest, smallest)

// The alpha of a grid colour divides it between ambient and directed light.
void ReadLightGrid(in vec4 texel, out vec3 ambientColor, out vec3 directedColor)
{
    ambientColor = 2.0 * texel.a * texel.rgb;
    directedColor = (2.0 - 2.0 * texel.a) * texel.rgb;
}

vec3 LightGridDirection(in vec4 texel)
{
    vec3 direction = texel.xyz - 128.0 / 255.0;

    // Between grid points with opposite directions nothing may be left.
    return direction / max(length(direction), 1.0e-6);
}

// The cosine of the light's angle, shifted so that the light reaches round the surface by `wrap`.
float WrapAround(in float cosine, in float wrap)
{
    return max(cosine + wrap, 0.0) / (1.0 + wrap);
}

float DiffuseFactor(in float cosine)
{
#if defined(r_halfLambertLighting)
    float halfLambert = 0.5 * cosine + 0.5;
    return halfLambert * halfLambert;
#elif defined(r_wrapAroundLighting)
    return WrapAround(cosine, r_wrapAroundLighting);
#else
    return max(cosine, 0.0);
#endif
}

vec3 HalfVector(in vec3 lightDir, in vec3 viewDir)
{
    vec3 sum = lightDir + viewDir;
    return sum / max(length(sum), 1.0e-6);
}

// The material's colour tints the highlight and its alpha is the gloss.
vec3 SpecularFactor(in vec3 lightDir, in vec3 normal, in vec3 viewDir, in vec4 material)
{
    // pow(0, 0) is undefined.
    float cosine = clamp(dot(normal, HalfVector(lightDir, viewDir)), 1.0e-6, 1.0);
    return material.rgb * pow(cosine, u_SpecularExponent.x * material.a + u_SpecularExponent.y) * r_SpecularScale;
}

#if defined(USE_PHYSICAL_MAPPING) && defined(r_physicalMapping)
// Microfacet reflection (GGX distribution, Schlick's Fresnel and masking terms) over a Lambert base. Scaled by pi,
// so that a rough surface is as bright as in the other model.
vec3 PhysicalFactor(in vec3 lightDir, in vec3 normal, in vec3 viewDir, in vec3 albedo, in vec4 material)
{
    const float DIELECTRIC_REFLECTANCE = 0.04;
    const float MIN_ROUGHNESS = 0.05;
    float roughness = max(material.g, MIN_ROUGHNESS);
    float metalness = material.b;

    vec3 halfway = HalfVector(lightDir, viewDir);
    float NdotL = clamp(dot(normal, lightDir), 0.0, 1.0);
    float NdotV = clamp(dot(normal, viewDir), 0.0, 1.0);
    float NdotH = clamp(dot(normal, halfway), 0.0, 1.0);
    float VdotH = clamp(dot(viewDir, halfway), 0.0, 1.0);

    float alpha = roughness * roughness;
    float lobe = NdotH * NdotH * (alpha * alpha - 1.0) + 1.0;
    float distribution = alpha * alpha / (lobe * lobe);

    float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    float visibility = 0.25 / (mix(NdotL, 1.0, k) * mix(NdotV, 1.0, k));

    vec3 reflectance = mix(vec3(DIELECTRIC_REFLECTANCE), albedo, metalness);
    vec3 fresnel = mix(reflectance, vec3(1.0), pow(1.0 - VdotH, 5.0));

    return ((1.0 - metalness) * (1.0 - fresnel) * albedo + fresnel * distribution * visibility) * NdotL;
}
#endif

#if defined(USE_REFLECTIVE_SPECULAR)
uniform samplerCube u_EnvironmentMap0;
uniform samplerCube u_EnvironmentMap1;
uniform float u_EnvironmentInterpolation;

vec3 EnvironmentColor(in vec3 normal, in vec3 viewDir)
{
    vec3 reflected = reflect(-viewDir, normal);
    return mix(textureCube(u_EnvironmentMap0, reflected).rgb, textureCube(u_EnvironmentMap1, reflected).rgb,
               u_EnvironmentInterpolation);
}
#endif

// Adds to `color` what the surface sends to the viewer of one light.
void computeLight(in vec3 lightDir, in vec3 normal, in vec3 viewDir, in vec3 lightColor, in vec4 diffuse,
                  in vec4 material, inout vec4 color)
{
#if defined(USE_PHYSICAL_MAPPING) && defined(r_physicalMapping)
    color.rgb += lightColor * PhysicalFactor(lightDir, normal, viewDir, diffuse.rgb, material);
#else
    color.rgb += lightColor * diffuse.rgb * DiffuseFactor(dot(normal, lightDir));

    // A physical material's map holds no specular colour.
#if defined(r_specularMapping) && !defined(USE_PHYSICAL_MAPPING)
#if defined(USE_REFLECTIVE_SPECULAR)
    material.rgb *= EnvironmentColor(normal, viewDir);
#endif
    color.rgb += lightColor * SpecularFactor(lightDir, normal, viewDir, material);
#endif
#endif
}

// With a negative r_dynamicLight every light has a pass of its own, and there are no tiles.
#if defined(r_dynamicLight)
#if r_dynamicLight > 0
#define TILED_LIGHTS
#endif
#endif

#if defined(TILED_LIGHTS)

uniform int u_numLights;

// Light i is three vectors: (centre, radius), (colour, type), (direction, cosine of half the cone).
#if defined(HAVE_ARB_uniform_buffer_object)
// Drivers build a plain array several times faster than an array of structures with the same bytes.
layout(std140) uniform u_Lights {
    vec4 lightVectors[3 * MAX_REF_LIGHTS];
};

vec4 GetLight(in int light, in int vector)
{
    return lightVectors[3 * light + vector];
}
#else
uniform sampler2D u_Lights;

vec2 idxToTC(in int index)
{
    const vec2 size = vec2(64.0, 3.0 * float(MAX_REF_LIGHTS) / 64.0);
    float row = floor(float(index) / size.x);
    return (vec2(float(index) - row * size.x, row) + 0.5) / size;
}

vec4 GetLight(in int light, in int vector)
{
    return texture2D(u_Lights, idxToTC(3 * light + vector));
}
#endif

const float LIGHT_TYPE_SPOT = 1.0;
const float LIGHT_TYPE_DIRECTIONAL = 2.0;

// The lists are written, and their form is told, in lighttile_fp.glsl.
const int TILE_LAYERS = MAX_REF_LIGHTS / 256;
const int END_OF_LIST = 255;

#if defined(TEXTURE_INTEGER)
#define LightList uvec4
const int LIGHTS_PER_LAYER = 16;
uniform usampler3D u_LightTiles;

LightList fetchIdxs(in vec3 coords)
{
    return texture3D(u_LightTiles, coords);
}

int nextIdx(inout LightList list)
{
    ivec4 digits = ivec4(list & uvec4(3));
    list >>= 2;
    return 64 * digits.x + 16 * digits.y + 4 * digits.z + digits.w;
}
#else
#define LightList vec4
const int LIGHTS_PER_LAYER = 4;
uniform sampler3D u_LightTiles;

LightList fetchIdxs(in vec3 coords)
{
    return floor(255.0 * texture3D(u_LightTiles, coords) + 0.5);
}

int nextIdx(inout LightList list)
{
    vec4 rest = floor(list / 4.0);
    vec4 digits = list - 4.0 * rest;
    list = rest;
    return int(dot(digits, vec4(64.0, 16.0, 4.0, 1.0)));
}
#endif

void computeDLight(in int light, in vec3 position, in vec3 normal, in vec3 viewDir, in vec4 diffuse, in vec4 material,
                   inout vec4 color)
{
    vec4 centerRadius = GetLight(light, 0);
    vec4 colorType = GetLight(light, 1);
    vec4 directionCone = GetLight(light, 2);  // the way the light shines; undefined for a point light

    vec3 toLight = centerRadius.xyz - position;
    float lightDistance = max(length(toLight), 1.0e-6);
    vec3 lightDir = toLight / lightDistance;
    float attenuation = 1.0 / (1.0 + 8.0 * lightDistance / centerRadius.w);

    if (colorType.w == LIGHT_TYPE_DIRECTIONAL) {
        lightDir = -normalize(directionCone.xyz);
        attenuation = 1.0;
    } else if (colorType.w == LIGHT_TYPE_SPOT && dot(-lightDir, normalize(directionCone.xyz)) <= directionCone.w) {
        attenuation = 0.0;
    }

    computeLight(lightDir, normal, viewDir, attenuation * attenuation * colorType.rgb, diffuse, material, color);
}

// Adds the lights of the fragment's tile; `position` is in world space.
void computeDLights(in vec3 position, in vec3 normal, in vec3 viewDir, in vec4 diffuse, in vec4 material,
                    inout vec4 color)
{
    vec2 tile = (floor(gl_FragCoord.xy / float(TILE_SIZE)) + 0.5) / ceil(r_FBufSize / float(TILE_SIZE));
    int lightCount = 0;

    // Bounds that depend on a uniform keep compilers from unrolling the shading model once per entry.
    int layers = u_numLights < TILE_LAYERS ? u_numLights : TILE_LAYERS;
    int entries = u_numLights < LIGHTS_PER_LAYER ? u_numLights : LIGHTS_PER_LAYER;
    for (int layer = 0; layer < layers; layer++) {
        LightList list = fetchIdxs(vec3(tile, (float(layer) + 0.5) / float(TILE_LAYERS)));
        for (int i = 0; i < entries; i++) {
            int entry = nextIdx(list);
            int light = entry * TILE_LAYERS + layer;
            if (entry == END_OF_LIST || light >= u_numLights) {
                break;
            }
            computeDLight(light, position, normal, viewDir, diffuse, material, color);
            lightCount++;
        }
    }

#if defined(r_showLightTiles)
    // From green for one light to red for eight or more.
    if (lightCount > 0) {
        float load = min(float(lightCount - 1) / 7.0, 1.0);
        color.rgb = mix(color.rgb, vec3(load, 1.0 - load, 0.0), 0.5);
    }
#endif
}

#endif
