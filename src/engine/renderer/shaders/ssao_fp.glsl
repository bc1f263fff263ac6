// Screen-space ambient occlusion; the output multiplies the view.
//
// Samples come in pairs on opposite sides of the pixel. On a plane one rises as much as the other falls, whatever the
// plane's slant, so only creases darken and no normals are needed.

uniform sampler2D u_DepthMap;
uniform vec3 u_zFar;  // x, y: the size of a pixel at distance 1

IN(flat) vec3 unprojectionParams;

DECLARE_OUTPUT(vec4)

const int QUAD_PAIRS = 6;
const float HALO_CUTOFF = 15.0;
const float SPREAD_DISTANCE = 100.0;

// The four depth texels round a pixel corner: top left, top right, bottom right, bottom left.
vec4 GatherDepth(in vec2 corner)
{
#if defined(HAVE_ARB_texture_gather)
    return textureGather(u_DepthMap, corner / r_FBufSize);
#else
    return vec4(texture2D(u_DepthMap, (corner + vec2(-0.5, 0.5)) / r_FBufSize).r,
                texture2D(u_DepthMap, (corner + vec2(0.5, 0.5)) / r_FBufSize).r,
                texture2D(u_DepthMap, (corner + vec2(0.5, -0.5)) / r_FBufSize).r,
                texture2D(u_DepthMap, (corner + vec2(-0.5, -0.5)) / r_FBufSize).r);
#endif
}

// From depth texels to distances along the view axis.
vec4 depthToZ(in vec4 depth)
{
    return unprojectionParams.x / max(unprojectionParams.y - (2.0 * depth - 1.0) * unprojectionParams.z, 1.0e-7);
}

// 0 for samples so far in front that they belong to another object, which would get a dark halo.
vec4 rangeTest(in vec4 height)
{
    return clamp(2.0 - 2.0 * height / HALO_CUTOFF, 0.0, 1.0);
}

// The mean occlusion by the 2 x 2 pixels that start at `offset`, and their mirror images.
float computeOcclusionForQuad(in vec2 pixel, in float z, in vec2 offset)
{
    vec4 height = z - depthToZ(GatherDepth(pixel + offset + 1.0));
    vec4 oppositeHeight = z - depthToZ(GatherDepth(pixel - offset)).zwxy;

    float reach = z * length((offset + 0.5) * u_zFar.xy);
    vec4 sine = height * inversesqrt(height * height + reach * reach);
    vec4 oppositeSine = oppositeHeight * inversesqrt(oppositeHeight * oppositeHeight + reach * reach);

    vec4 crease = clamp(sine + oppositeSine, 0.0, 1.0);
    return dot(crease, rangeTest(max(height, oppositeHeight))) / 4.0;
}

void main()
{
    float depth = texture2D(u_DepthMap, gl_FragCoord.xy / r_FBufSize).r;
    if (depth >= 1.0) {
        outputColor = vec4(1.0);
        return;
    }

    vec2 pixel = floor(gl_FragCoord.xy);
    float z = depthToZ(vec4(depth)).x;
    float spread = max(1.0, SPREAD_DISTANCE / z);

    // The offsets spiral outwards. Neighbouring pixels turn theirs by a right angle, and so fill each other's gaps.
    const float GOLDEN_ANGLE = 2.3999632;
    bool turned = mod(pixel.x + pixel.y, 2.0) >= 1.0;
    float occlusion = 0.0;
    for (int i = 0; i < QUAD_PAIRS; i++) {
        float angle = GOLDEN_ANGLE * float(i);
        vec2 offset = (2.0 + 1.5 * float(i)) * vec2(cos(angle), sin(angle));
        offset = turned ? vec2(-offset.y, offset.x) : offset;
        occlusion += computeOcclusionForQuad(pixel, z, floor(spread * offset));
    }

    outputColor = vec4(vec3(1.0 - occlusion / float(QUAD_PAIRS)), 1.0);
}
