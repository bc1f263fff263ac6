// Fragment library: fast approximate anti-aliasing (FXAA).
//
// A pixel with enough contrast round it lies on a step of an edge. The step is followed to both its ends, and the pixel
// takes on as much of its neighbour across the edge as the straight line through the step would cover.

// How far each round of the search for the ends advances, in pixels (quality preset 12). The last is a guess that is
// not sampled.
#define FXAA_SEARCH_ROUNDS 5
const float FXAA_SEARCH_STRIDES[FXAA_SEARCH_ROUNDS] = float[](1.0, 1.5, 2.0, 4.0, 12.0);

// Green stands in for the luminance.
float FxaaLuma(in vec4 color)
{
    return color.g;
}

float FxaaLumaAt(in sampler2D image, in vec2 position)
{
    return FxaaLuma(texture2D(image, position));
}

// The render images are not filtered, so the blend between pixels is made here.
vec4 FxaaBilinear(in sampler2D image, in vec2 position, in vec2 pixel)
{
    vec2 texel = position / pixel - 0.5;
    vec2 blend = fract(texel);
    vec2 first = (texel - blend + 0.5) * pixel;
    vec4 lower = mix(texture2D(image, first), texture2D(image, first + vec2(pixel.x, 0.0)), blend.x);
    vec4 upper = mix(texture2D(image, first + vec2(0.0, pixel.y)), texture2D(image, first + pixel), blend.x);
    return mix(lower, upper, blend.y);
}

// Walks along the middle of the edge until the luma leaves edgeLuma by `tolerance`.
// Gives the pixels walked, and by how much the luma differs there.
vec2 FxaaFindEnd(in sampler2D image, in vec2 start, in vec2 along, in vec2 pixel, in float edgeLuma,
                 in float tolerance)
{
    float walked = FXAA_SEARCH_STRIDES[0];
    float difference = 0.0;
    for (int i = 1; i < FXAA_SEARCH_ROUNDS; i++) {
        difference = FxaaLuma(FxaaBilinear(image, start + walked * along, pixel)) - edgeLuma;
        if (abs(difference) >= tolerance) {
            break;
        }
        walked += FXAA_SEARCH_STRIDES[i];
    }
    return vec2(walked, difference);
}

// `sides` are the lumas left, right, below and above; `corners` lower left, lower right, upper left and upper right.
bool FxaaIsHorizontal(in float center, in vec4 sides, in vec4 corners)
{
    float changeUpwards = abs(corners.x + corners.z - 2.0 * sides.x) + 2.0 * abs(sides.z + sides.w - 2.0 * center) +
                          abs(corners.y + corners.w - 2.0 * sides.y);
    float changeSideways = abs(corners.x + corners.y - 2.0 * sides.z) + 2.0 * abs(sides.x + sides.y - 2.0 * center) +
                           abs(corners.z + corners.w - 2.0 * sides.w);
    return changeUpwards >= changeSideways;
}

// Gathering reads the greens of 2 x 2 pixels at once. Round the pixel's lower left corner they are (left, the pixel,
// below, lower left), round its upper right one (above, upper right, right, the pixel).
#if defined(HAVE_ARB_gpu_shader5) && defined(HAVE_ARB_texture_gather)
#define FXAA_GATHER
#endif

// The lumas left, right, below and above. `diagonal` keeps what else was read on the way: lower left and upper right.
vec4 FxaaSideLumas(in sampler2D image, in vec2 position, in vec2 pixel, out vec2 diagonal)
{
#if defined(FXAA_GATHER)
    vec4 lowerLeft = textureGather(image, position - 0.5 * pixel, 1);
    vec4 upperRight = textureGather(image, position + 0.5 * pixel, 1);
    diagonal = vec2(lowerLeft.w, upperRight.y);
    return vec4(lowerLeft.x, upperRight.z, lowerLeft.z, upperRight.x);
#else
    diagonal = vec2(0.0);
    return vec4(FxaaLumaAt(image, position - vec2(pixel.x, 0.0)), FxaaLumaAt(image, position + vec2(pixel.x, 0.0)),
                FxaaLumaAt(image, position - vec2(0.0, pixel.y)), FxaaLumaAt(image, position + vec2(0.0, pixel.y)));
#endif
}

// The lumas lower left, lower right, upper left and upper right.
vec4 FxaaCornerLumas(in sampler2D image, in vec2 position, in vec2 pixel, in vec2 diagonal)
{
    float lowerRight = FxaaLumaAt(image, position + vec2(pixel.x, -pixel.y));
    float upperLeft = FxaaLumaAt(image, position + vec2(-pixel.x, pixel.y));
#if defined(FXAA_GATHER)
    return vec4(diagonal.x, lowerRight, upperLeft, diagonal.y);
#else
    return vec4(FxaaLumaAt(image, position - pixel), lowerRight, upperLeft, FxaaLumaAt(image, position + pixel));
#endif
}

// The blend for details smaller than a pixel, which have no ends to find: by how much the pixel stands out.
float FxaaSubpixelBlend(in float center, in vec4 sides, in vec4 corners, in float contrast)
{
    float surroundings = dot(2.0 * sides + corners, vec4(1.0 / 12.0));
    float blend = smoothstep(0.0, 1.0, abs(surroundings - center) / contrast);
    return blend * blend;
}

// `position` is the pixel's centre and `pixel` its size, both in texture coordinates. Pixels are left alone whose
// contrast is below edgeThreshold times the brightest luma, or below edgeThresholdMin.
vec4 FxaaPixelShader(in vec2 position, in sampler2D image, in vec2 pixel, in float subpixelQuality,
                     in float edgeThreshold, in float edgeThresholdMin)
{
    vec2 dx = vec2(pixel.x, 0.0);
    vec2 dy = vec2(0.0, pixel.y);
    vec4 color = texture2D(image, position);
    float center = FxaaLuma(color);
    vec2 diagonal;
    vec4 sides = FxaaSideLumas(image, position, pixel, diagonal);

    float brightest = max(center, max(max(sides.x, sides.y), max(sides.z, sides.w)));
    float contrast = brightest - min(center, min(min(sides.x, sides.y), min(sides.z, sides.w)));
    if (contrast < max(edgeThresholdMin, brightest * edgeThreshold)) {
        return color;
    }

    vec4 corners = FxaaCornerLumas(image, position, pixel, diagonal);
    bool horizontal = FxaaIsHorizontal(center, sides, corners);
    vec2 along = horizontal ? dx : dy;
    vec2 across = horizontal ? dy : dx;

    // The edge runs between the pixel and the neighbour that differs more from it.
    vec2 neighbours = horizontal ? sides.zw : sides.xy;
    float neighbour = neighbours.y;
    if (abs(neighbours.x - center) >= abs(neighbours.y - center)) {
        neighbour = neighbours.x;
        across = -across;
    }

    float edgeLuma = 0.5 * (center + neighbour);
    float tolerance = 0.25 * abs(neighbour - center);
    vec2 onEdge = position + 0.5 * across;
    vec2 backward = FxaaFindEnd(image, onEdge, -along, pixel, edgeLuma, tolerance);
    vec2 forward = FxaaFindEnd(image, onEdge, along, pixel, edgeLuma, tolerance);

    // The line cuts this row of pixels only if, at the nearer end, the neighbour's side takes the row over.
    vec2 nearer = backward.x < forward.x ? backward : forward;
    bool cut = (nearer.y < 0.0) != (center < edgeLuma);
    float edgeBlend = cut ? 0.5 - nearer.x / (backward.x + forward.x) : 0.0;

    float blend = max(edgeBlend, subpixelQuality * FxaaSubpixelBlend(center, sides, corners, contrast));
    return vec4(mix(color.rgb, texture2D(image, position + across).rgb, blend), color.a);
}
