// Reduces 4 x 4 pixels of the depth buffer to the largest, smallest and mean distance along the view axis and its
// standard deviation. Pixels at the far plane show nothing and do not count.

uniform sampler2D u_DepthMap;

IN(flat) vec3 unprojectionParams;

DECLARE_OUTPUT(vec4)

const float EMPTY_TILE = 99999.0;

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

float max16(in mat4 values)
{
    vec4 largest = max(max(values[0], values[1]), max(values[2], values[3]));
    return max(max(largest.x, largest.y), max(largest.z, largest.w));
}

float min16(in mat4 values)
{
    return -max16(-values);
}

float sum16(in mat4 values)
{
    return dot(values[0] + values[1] + values[2] + values[3], vec4(1.0));
}

void main()
{
    vec2 center = 4.0 * gl_FragCoord.xy;
    mat4 depth = mat4(GatherDepth(center + vec2(-1.0, -1.0)), GatherDepth(center + vec2(1.0, -1.0)),
                      GatherDepth(center + vec2(-1.0, 1.0)), GatherDepth(center + vec2(1.0, 1.0)));

    // Where a pixel does not count, both of these are 0.
    mat4 counts = mat4(0.0);
    mat4 z = mat4(0.0);
    for (int i = 0; i < 4; i++) {
        counts[i] = 1.0 - step(1.0, depth[i]);
        z[i] = counts[i] * depthToZ(depth[i]);
    }

    float count = sum16(counts);
    if (count == 0.0) {
        outputColor = vec4(vec3(EMPTY_TILE), 0.0);
        return;
    }

    float largest = max16(z);
    float smallest = min16(z + (1.0 - counts) * largest);
    float mean = sum16(z) / count;
    mat4 deviation = z - mean * counts;
    outputColor = vec4(largest, smallest, mean, sqrt(sum16(matrixCompMult(deviation, deviation)) / count));
}
