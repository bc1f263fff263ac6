// Creates images and uploads their levels and layers, scaled down as the settings and the GPU demand.
#include "renderer/tr_image/upload.h"

#include "core/error.h"
#include "core/text/strings.h"
#include "renderer/image_files/formats.h"
#include "renderer/tr_common/cvars/images.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_image/sampling.h"
#include "renderer/tr_image/texels.h"
#include "renderer/tr_image/texture_format.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Carries an image from supplied pixels to a finished GL texture. The R_Create functions wrap
// their pixels as Levels and meet in CreateImage, which registers a record, fills it and calls
// R_UploadImage. That drops levels the settings do not want, fits the size to the GPU, lets
// NegotiateFormat settle the format, and then uploads blocks level by level or texels as one
// level. The texture calls act on the bound texture, so they have to stay between
// GL_BindForEditing and GL_Unbind.
struct Extent {
    int width;
    int height;

    int LongerSide() const { return std::max(width, height); }
    Extent Halved() const { return {std::max(width / 2, 1), std::max(height / 2, 1)}; }
    size_t Bytes(int bits) const { return R_ImageLevelSize(bits, width, height); }
    bool operator==(const Extent&) const = default;
};

// The supplied levels that are still to be used, largest first.
struct Levels {
    // Holds layerCount pointers for each level, one level after another; empty when there is only
    // storage to create.
    imagePixels_t pixels;
    int layerCount;
    int count;
    Extent extent; // of the first

    void DropFirst()
    {
        // An empty span has no elements to skip. Callers make sure that count is above 1, so that
        // a level is left.
        pixels = pixels.empty() ? pixels : pixels.subspan(layerCount);
        count--;
        extent = extent.Halved();
    }
};

// How many of the largest levels the player's settings and the material's limits would do without.
int LevelsToSkip(const image_t& image, const imageParams_t& params)
{
    if (image.bits & IMGBIT_NOPICMIP) {
        return 0;
    }
    const bool hasMaximum = !r_ignoreMaterialMaxDimension->integer && params.maxDimension > 0;
    const int materialMaximum = hasMaximum ? params.maxDimension : std::numeric_limits<int>::max();
    int materialMinimum = 1;
    if (!r_ignoreMaterialMinDimension->integer && params.minDimension > 0) {
        const bool replaced = r_replaceMaterialMinDimensionIfPresentWithMaxDimension->integer;
        // Without a material maximum this is the largest int, so the first halving falls below it
        // and no level is skipped.
        materialMinimum = replaced ? materialMaximum : params.minDimension;
    }
    const int playerMaximum = r_imageMaxDimension->integer;
    const int limit = playerMaximum > 0 ? std::min(playerMaximum, materialMaximum) : materialMaximum;

    int skip = 0;
    // The size limit and r_picMip do not add up; the loop runs until both are met. A side of 1024
    // with a limit of 256 gives 2 skips, and with r_picMip at 1 still 2. A material minimum of 512
    // stops it after 1. Halving down to 0 also ends it, since the minimum is at least 1.
    for (int side = std::max(image.width, image.height); side > limit || skip < r_picMip->integer; skip++) {
        side /= 2;
        if (side < materialMinimum) {
            break;
        }
    }
    return skip;
}

Extent FitToGpu(const image_t& image, Extent extent)
{
    const int limit = image.type == GL_TEXTURE_CUBE_MAP ? glConfig2.cubeMapSizeMax : glConfig.textureSizeMax;
    // Halving stops at 1, so with a limit of 0 the loop would never end without the max.
    while (extent.LongerSide() > std::max(limit, 1)) {
        extent = extent.Halved();
    }
    return extent;
}

GLenum LayerTarget(const image_t& image, int layer)
{
    return image.type == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + layer : image.type;
}

bool NeedsNoAlpha(const image_t& image, const Levels& levels)
{
    if ((image.bits & IMGBIT_KEEPALPHA) || levels.pixels.empty()) {
        return false;
    }
    return (image.bits & IMGBIT_LIGHTMAP) || R_TexelsAreOpaque({levels.pixels[0], levels.extent.Bytes(0)});
}

// The texels to upload: the source itself when it will do, else a copy in scratch.
const uint8_t* PrepareTexels(const uint8_t* source, Extent from, Extent to, bool normalMap,
                             std::vector<uint8_t>& scratch)
{
    // A normal map gets a copy even at the right size, because renormalizing writes and the source
    // is const.
    if (from == to && !normalMap) {
        return source;
    }
    scratch.resize(to.Bytes(0));
    if (from == to) {
        std::copy_n(source, scratch.size(), scratch.begin());
    } else {
        ResampleTexture(source, from.width, from.height, scratch.data(), to.width, to.height, normalMap);
    }
    if (normalMap) {
        R_RenormalizeTexels(scratch);
    }
    // Valid until the next call with the same scratch; UploadTexels hands each layer to GL before
    // that.
    return scratch.data();
}

// Only the first level is uploaded; the GPU derives the others from it.
void UploadTexels(const image_t& image, const Levels& levels, const TextureFormat& format, Extent extent)
{
    std::vector<uint8_t> scratch;
    for (int layer = 0; layer < levels.layerCount; layer++) {
        const uint8_t* texels = nullptr;
        if (!levels.pixels.empty()) {
            texels = PrepareTexels(levels.pixels[layer], levels.extent, extent, image.bits & IMGBIT_NORMALMAP, scratch);
        }
        if (image.type != GL_TEXTURE_3D) {
            glTexImage2D(LayerTarget(image, layer), 0, format.internalFormat, extent.width, extent.height, 0,
                         format.pixelFormat, format.pixelType, texels);
        } else if (texels) {
            // R_UploadImage has already made storage for all slices, so a null source is left out
            // here. The 2D call above is needed even then, to allocate.
            glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, layer, extent.width, extent.height, 1, format.pixelFormat,
                            format.pixelType, texels);
        }
    }
    if (image.filterType == FILTER_MIPMAPPED) {
        // Comes after the loop, since a cube map needs all six faces before its mipmaps can be
        // derived.
        glGenerateMipmap(image.type);
    }
}

void UploadBlockLayer(const image_t& image, const TextureFormat& format, int level, int layer, Extent extent,
                      std::span<const uint8_t> blocks)
{
    std::vector<uint8_t> converted;
    if (format.convertBC5) {
        converted.assign(blocks.begin(), blocks.end());
        R_ConvertBC5ToBC3(converted);
        // From here blocks points into converted, which has to live until the GL call below.
        blocks = converted;
    }
    if (image.type == GL_TEXTURE_3D) {
        glCompressedTexSubImage3D(GL_TEXTURE_3D, level, 0, 0, layer, extent.width, extent.height, 1,
                                  format.internalFormat, blocks.size(), blocks.data());
    } else {
        glCompressedTexImage2D(LayerTarget(image, layer), level, format.internalFormat, extent.width, extent.height, 0,
                               blocks.size(), blocks.data());
    }
}

void UploadBlocks(const image_t& image, Levels levels, const TextureFormat& format)
{
    // Declared outside the loop because the last level uploaded becomes GL_TEXTURE_MAX_LEVEL: an
    // 8x8 image with four levels ends at 3.
    int level = 0;
    for (;; level++) {
        for (int layer = 0; layer < levels.layerCount; layer++) {
            UploadBlockLayer(image, format, level, layer, levels.extent,
                             {levels.pixels[layer], levels.extent.Bytes(image.bits)});
        }
        // A file may claim levels beyond the smallest possible one; a 3D texture has storage for one level only.
        if (levels.count == 1 || levels.extent.LongerSide() == 1 || image.type == GL_TEXTURE_3D) {
            break;
        }
        levels.DropFirst();
    }
    // Without this, a mipmapped texture whose chain stops early would be incomplete and draw black.
    glTexParameteri(image.type, GL_TEXTURE_MAX_LEVEL, level);
}

// Settles the format, and takes from the levels what cannot be uploaded in it.
TextureFormat NegotiateFormat(const image_t& image, Levels& levels, Extent extent)
{
    TextureFormat format = R_ChooseTextureFormat(image);
    if (format.IsCompressed()) {
        // Blocks cannot be resampled: only a smaller supplied level helps.
        while (levels.extent != extent && levels.count > 1) {
            // With a GPU limit of 2048, a 4096x4096 image drops one level and is used if it has a
            // second; otherwise it is refused below.
            levels.DropFirst();
        }
        if (levels.extent == extent && !levels.pixels.empty()) {
            return format;
        }
        format = R_RefuseCompressedImage(image);
    }
    if ((image.bits & IMGBITS_COMPRESSED) || format.pixelFormat == GL_DEPTH_STENCIL) {
        // Blocks left without a block format must not be read as RGBA texels, so only storage
        // without content is made.
        levels.pixels = {};
    }
    if (format.plain && NeedsNoAlpha(image, levels)) {
        format.internalFormat = GL_RGB8;
    }
    return format;
}

// All exports lie in one directory, under names that any file system takes.
std::string ExportPath(std::string name)
{
    // "textures/wall_1" becomes "textureszwallz1"; names that differ only in replaced characters
    // share a path.
    std::ranges::replace_if(
        name, [](char c) { return !Str::IsAlnum(c) && c != '-' && c != '.'; }, 'z');
    return Str::Format("texexp/%s.ktx", name);
}

image_t* CreateImage(std::string_view name, GLenum type, const Levels& levels, const imageParams_t& params)
{
    const auto [width, height] = levels.extent;
    // Checked before the casts to uint16_t, which would cut off larger values, and before the
    // record is listed. A side of zero passes and is handled in R_UploadImage.
    if (std::min(width, height) < 0 || levels.extent.LongerSide() > MAX_IMAGE_SIDE) {
        Sys::Drop("R_CreateImage: \"%s\" has an invalid size of %dx%d", name, width, height);
    }
    image_t* image = R_AllocImage(name, true);
    image->type = type;
    image->width = static_cast<uint16_t>(width);
    image->height = static_cast<uint16_t>(height);
    image->bits = params.bits;
    image->filterType = params.filterType;
    image->wrapType = params.wrapType;
    // Reads type, size, bits, filter and wrap from the record, so they have to be set first.
    R_UploadImage(levels.pixels, levels.layerCount, levels.count, image, params);

    if (r_exportTextures->integer) {
        SaveImageKTX(ExportPath(image->name), image);
    }
    return image;
}

} // namespace

void R_UploadImage(imagePixels_t pixels, int layerCount, int mipCount, image_t* image, const imageParams_t& params)
{
    Levels levels{pixels, layerCount, std::max(mipCount, 1), {image->width, image->height}};
    if (levels.extent.Bytes(0) == 0) {
        // An image without area becomes storage of at least 1x1, without pixels: 0x64 is made as
        // 1x64.
        levels = {{}, layerCount, 1, {std::max<int>(image->width, 1), std::max<int>(image->height, 1)}};
    }
    // The last level stays, so an image with a single level keeps its size here whatever the
    // settings say.
    for (int skip = LevelsToSkip(*image, params); skip > 0 && levels.count > 1; skip--) {
        levels.DropFirst();
    }
    const Extent extent = FitToGpu(*image, levels.extent);
    const TextureFormat format = NegotiateFormat(*image, levels, extent);

    image->uploadWidth = static_cast<uint16_t>(extent.width);
    image->uploadHeight = static_cast<uint16_t>(extent.height);
    image->internalFormat = format.internalFormat;
    if (R_FormatHasAlpha(format.internalFormat)) {
        image->bits |= IMGBIT_HASALPHA;
    }

    GL_BindForEditing(*image);
    if (image->type == GL_TEXTURE_3D) {
        // Reserves all slices at once, for the sub-image calls to fill. GL_NONE is no valid pixel
        // format even with null data, hence GL_RGBA for blocks.
        glTexImage3D(GL_TEXTURE_3D, 0, format.internalFormat, extent.width, extent.height, layerCount, 0,
                     format.IsCompressed() ? GL_RGBA : format.pixelFormat, format.pixelType, nullptr);
    }
    if (format.IsCompressed()) {
        UploadBlocks(*image, levels, format);
    } else {
        UploadTexels(*image, levels, format, extent);
    }
    GL_CheckErrors();

    R_ApplyImageFilter(*image);
    R_ApplyImageWrap(*image);
    GL_CheckErrors();
    GL_Unbind(image);
}

image_t* R_CreateImage(std::string_view name, imagePixels_t pixels, int width, int height, int mipCount,
                       const imageParams_t& params)
{
    return CreateImage(name, GL_TEXTURE_2D, {pixels, 1, mipCount, {width, height}}, params);
}

image_t* R_CreateImage(std::string_view name, const uint8_t* pixels, int width, int height, const imageParams_t& params)
{
    // The span refers to the parameter itself, which lives until the upload is done. Null pixels
    // give an empty span, and so storage without content.
    return R_CreateImage(name, imagePixels_t(&pixels, pixels ? 1 : 0), width, height, 1, params);
}

image_t* R_CreateCubeImage(std::string_view name, imagePixels_t faces, int width, int height,
                           const imageParams_t& params)
{
    return CreateImage(name, GL_TEXTURE_CUBE_MAP, {faces, CUBE_FACES, 1, {width, height}}, params);
}

image_t* R_Create3DImage(std::string_view name, const uint8_t* pixels, int width, int height, int depth,
                         const imageParams_t& params)
{
    std::vector<const uint8_t*> slices;
    for (int slice = 0; pixels && slice < depth; slice++) {
        slices.push_back(pixels + slice * R_ImageLevelSize(params.bits, width, height));
    }
    return CreateImage(name, GL_TEXTURE_3D, {slices, depth, 1, {width, height}}, params);
}
