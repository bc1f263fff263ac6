// Lists the lights of one layer that reach a tile; computeLight_fp.glsl reads the lists.
//
// Light i belongs to layer i mod 4 and is entered as i div 4, in four digits of two bits, the highest in red. Each
// channel is a stack of such digits that starts with a 3, so a list ends with the entry 255 unless it is full. A full
// list loses its oldest entries.

uniform sampler2D u_DepthMap;  // per tile: the largest and the smallest distance along the view axis
uniform mat4 u_ModelMatrix;    // from world to eye space
uniform int u_numLights;
uniform int u_lightLayer;
uniform vec3 u_zFar;  // half the width, half the height and the distance of the far plane

IN(smooth) vec2 vPosition;
IN(smooth) vec2 vTexCoord;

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

const int TILE_LAYERS = MAX_REF_LIGHTS / 256;

// A light still shows beyond its radius.
const float LIGHT_REACH = 2.0;

#if defined(TEXTURE_INTEGER)
#define LightList uvec4
DECLARE_OUTPUT(uvec4)

void pushIdxs(in int entry, inout LightList list)
{
    list = (list << 2) | uvec4((ivec4(entry) >> ivec4(6, 4, 2, 0)) & 3);
}

uvec4 ListToTexel(in LightList list)
{
    return list;
}
#else
#define LightList vec4
DECLARE_OUTPUT(vec4)

void pushIdxs(in int entry, inout LightList list)
{
    vec4 digits = mod(floor(float(entry) / vec4(64.0, 16.0, 4.0, 1.0)), 4.0);
    list = mod(4.0 * list + digits, 256.0);
}

vec4 ListToTexel(in LightList list)
{
    return list / 255.0;
}
#endif

// The point of the far plane at these normalised device coordinates, in eye space.
vec3 ProjToView(in vec2 device)
{
    return vec3(device * u_zFar.xy, -u_zFar.z);
}

// The plane through the eye and an edge of the tile, facing right as one walks the edge on the screen.
vec4 SidePlane(in vec2 from, in vec2 to)
{
    return vec4(normalize(cross(ProjToView(from), ProjToView(to))), 0.0);
}

bool lightOutsidePlane(in vec4 plane, in vec3 center, in float radius)
{
    return dot(plane, vec4(center, 1.0)) < -radius;
}

void main()
{
    // r_tileStep is half a tile in device coordinates. All six planes face inwards.
    vec2 low = vTexCoord - r_tileStep;
    vec2 high = vTexCoord + r_tileStep;
    vec4 left = SidePlane(low, vec2(low.x, high.y));
    vec4 top = SidePlane(vec2(low.x, high.y), high);
    vec4 right = SidePlane(high, vec2(high.x, low.y));
    vec4 bottom = SidePlane(vec2(high.x, low.y), low);

    vec2 depthRange = texture2D(u_DepthMap, 0.5 * vPosition + 0.5).xy;
    vec4 front = vec4(0.0, 0.0, -1.0, -depthRange.y);
    vec4 back = vec4(0.0, 0.0, 1.0, depthRange.x);

    LightList list = LightList(3);
    for (int light = u_lightLayer; light < u_numLights; light += TILE_LAYERS) {
        vec4 centerRadius = GetLight(light, 0);
        vec3 center = (u_ModelMatrix * vec4(centerRadius.xyz, 1.0)).xyz;
        float radius = LIGHT_REACH * centerRadius.w;

        bool outside = lightOutsidePlane(left, center, radius) || lightOutsidePlane(right, center, radius) ||
                       lightOutsidePlane(bottom, center, radius) || lightOutsidePlane(top, center, radius) ||
                       lightOutsidePlane(front, center, radius) || lightOutsidePlane(back, center, radius);
        if (!outside) {
            pushIdxs(light / TILE_LAYERS, list);
        }
    }

    outputColor = ListToTexel(list);
}
