// Keeps every image in a list and a name hash, and loads those that are asked for by name.
#include "renderer/tr_image/registry.h"

#include "core/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/builtins.h"
#include "renderer/tr_image/color_shift.h"
#include "renderer/tr_image/lookup.h"
#include "renderer/tr_image/upload.h"

#include <utility>

namespace {

// Creates, finds and frees the image records. A record stands in tr.images, which R_ShutdownImages
// walks to delete the textures, and, if that was asked for, in a hash chain that R_LookUpImage
// follows by name. R_FindImageFile looks there first and loads a file only on a miss, so a second
// request shares the first one's texture. R_InitImages has to come before the first registration,
// since it empties the hash.
constexpr size_t HASH_BUCKETS = 4096;
constexpr size_t HASH_FIRST_WEIGHT = 119;
constexpr int DEFAULT_MAP_OVERBRIGHT_BITS = 2;

// One chain for each bucket, newest first.
std::array<image_t*, HASH_BUCKETS> r_imageHashTable;

image_t*& BucketOf(std::string_view name)
{
    size_t sum = 0;
    for (size_t i = 0; i < name.size(); i++) {
        // Case is folded because R_LookUpImage compares without case; otherwise "Wall" and "wall"
        // would lie in different chains.
        const char c = name[i] == '\\' ? '/' : Str::ToLower(name[i]);
        // The weight grows with the position, so anagrams part: "ab" sums to 119 * 97 + 120 * 98 =
        // 23303, bucket 2823, and "ba" to 23302, bucket 2822.
        sum += (HASH_FIRST_WEIGHT + i) * static_cast<uint8_t>(c);
    }
    return r_imageHashTable[sum % HASH_BUCKETS];
}

void WarnAboutReuse(const image_t& image, std::string_view name, const imageParams_t& params)
{
    if ((image.bits ^ params.bits) & IMGBIT_NOPICMIP) {
        Log::Warn("reused image '%s' with mixed allowPicmip parm for shader", name);
    }
    if (image.wrapType != params.wrapType) {
        Log::Warn("reused image '%s' with mixed glWrapType parm for shader", name);
    }
}

} // namespace

void R_InitImages()
{
    Log::Debug("------- R_InitImages -------");
    r_imageHashTable = {};
    tr.identityLight = 1.0f;
    tr.overbrightBits = 0;
    tr.mapOverBrightBits = DEFAULT_MAP_OVERBRIGHT_BITS;
    R_CreateBuiltinImages();
}

void R_ShutdownImages()
{
    Log::Debug("------- R_ShutdownImages -------");
    for (const image_t* image : tr.images) {
        glDeleteTextures(1, &image->glTextureName);
    }
    // GL may hand out the deleted names again, so a remembered binding must not outlive the
    // textures.
    glState.boundTextures = {};
    r_imageHashTable = {};
    static_cast<trImages_t&>(tr) = {};
}

image_t* R_AllocImage(std::string_view name, bool linkIntoHash)
{
    if (name.size() >= IMAGE_NAME_SIZE) {
        Sys::Drop("R_AllocImage: \"%s\" image name is too long", name);
    }
    image_t* image = R_HunkRecord<image_t>();
    // No terminator is copied, so the record has to come zeroed; the length check above keeps a
    // byte for it.
    name.copy(image->name, name.size());
    glGenTextures(1, &image->glTextureName);
    tr.images.push_back(image);
    if (linkIntoHash) {
        image->next = std::exchange(BucketOf(name), image);
    }
    return image;
}

image_t* R_LookUpImage(std::string_view name)
{
    image_t* image = BucketOf(name);
    while (image && !Str::IsIEqual(image->name, name)) {
        image = image->next;
    }
    return image;
}

image_t* R_FindImageFile(std::string_view name, const imageParams_t& params)
{
    if (image_t* image = R_LookUpImage(name)) {
        // White looks the same under any parameters.
        if (image != tr.whiteImage) {
            WarnAboutReuse(*image, name, params);
        }
        return image;
    }

    const DecodedImage file = R_LoadImage(name);
    // A failure is not registered, so the next request for the name searches the files again.
    if (!file || file.layerCount > 0) {
        return nullptr;
    }
    if (params.bits & IMGBIT_LIGHTMAP) {
        R_ColorShiftLightmap({file.pixels[0], R_ImageLevelSize(file.bits, file.width, file.height)}, file.bits);
    }
    return R_CreateImage(name, file.pixels, file.width, file.height, file.mipCount, file.Describe(params));
}
