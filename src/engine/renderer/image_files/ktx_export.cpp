// Writes a texture, as the GPU holds it, to a KTX file.
#include "renderer/image_files/formats.h"

#include "core/log/log.h"
#include "core/scope_guard.h"
#include "filesystem/free_space.h"
#include "renderer/image_files/ktx.h"
#include "renderer/image_files/ktx_formats.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/globals.h"

#include <algorithm>
#include <bit>

namespace {

// Reads a texture back from OpenGL into one string and writes that string as a KTX file in a
// single call. SaveImageKTX binds the image, looks up how its internal format is read, then
// appends the identifier, the byte-order word, the header and each mipmap level. The helpers query
// the bound texture, so the binding must come first, and the header's sizes and counts then steer
// AppendLevel. This alignment makes OpenGL pad rows exactly as KtxPadded does.
constexpr GLint ROW_ALIGNMENT = 4;

// These ask about the bound texture.

GLenum FaceTarget(const image_t& image, uint32_t face = 0)
{
    // A cube map is queried and read one face at a time. The face targets are consecutive, so face
    // 2 is GL_TEXTURE_CUBE_MAP_POSITIVE_Y.
    return image.type == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : image.type;
}

uint32_t LevelParameter(const image_t& image, GLint level, GLenum name)
{
    // Stays 0 if OpenGL rejects the query; as an internal format, 0 is then refused by
    // R_KtxPixelFormat.
    GLint value = 0;
    glGetTexLevelParameteriv(FaceTarget(image), level, name, &value);
    return value;
}

// A texture filtered without mipmaps counts as one level. Otherwise 256 × 64 gives bit_width(256)
// = 9 levels, or fewer if the texture's maximum level is lower.
uint32_t LevelCount(const image_t& image, const KtxHeader& header)
{
    GLint filter = GL_LINEAR;
    GLint maxLevel = 0;
    glGetTexParameteriv(image.type, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameteriv(image.type, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    if (filter == GL_LINEAR || filter == GL_NEAREST) {
        return 1;
    }
    const uint32_t fullChain = std::bit_width(std::max({header.pixelWidth, header.pixelHeight, header.pixelDepth}));
    // The maximum level is an index: 3 allows the four levels 0 to 3.
    return std::min<uint32_t>(fullChain, maxLevel + 1);
}

KtxHeader Describe(const image_t& image, GLenum internalFormat, const KtxPixelFormat& format)
{
    KtxHeader header{};
    header.glType = format.type;
    header.glTypeSize = format.typeSize;
    header.glFormat = format.format;
    header.glInternalFormat = internalFormat;
    header.glBaseInternalFormat = format.baseFormat;
    header.pixelWidth = LevelParameter(image, 0, GL_TEXTURE_WIDTH);
    // KTX marks a dimension that the texture lacks with 0.
    header.pixelHeight = image.type == GL_TEXTURE_1D ? 0 : LevelParameter(image, 0, GL_TEXTURE_HEIGHT);
    header.pixelDepth = image.type == GL_TEXTURE_3D ? LevelParameter(image, 0, GL_TEXTURE_DEPTH) : 0;
    header.numberOfFaces = image.type == GL_TEXTURE_CUBE_MAP ? CUBE_FACES : 1;
    // Set last, because LevelCount reads the pixel sizes stored above.
    header.numberOfMipmapLevels = LevelCount(image, header);
    return header;
}

template <typename Record>
void Append(std::string& file, const Record& record)
{
    file.append(reinterpret_cast<const char*>(&record), sizeof(record));
}

void AppendLevel(std::string& file, const image_t& image, const KtxHeader& header, const KtxPixelFormat& format,
                 GLint level)
{
    // Level 3 of 256 × 4 is 32 × 1, since 4 >> 3 is raised from 0 to 1. The same rule turns a
    // missing dimension into a factor of 1.
    const auto side = [level](uint32_t size) { return int64_t{std::max(size >> level, 1u)}; };
    const bool isCompressed = format.texelSize == 0;
    // Only OpenGL knows a compressed size. Otherwise each row is padded before multiplying: 5
    // texels of 3 bytes take 16 bytes, not 15.
    const int64_t size = isCompressed ? KtxPadded(LevelParameter(image, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE))
                                      : KtxPadded(side(header.pixelWidth) * format.texelSize) *
                                            side(header.pixelHeight) * side(header.pixelDepth);

    // The size of one face, even for a cube map.
    Append(file, static_cast<uint32_t>(size));
    for (uint32_t face = 0; face < header.numberOfFaces; face++) {
        const size_t start = file.size();
        // Grows before the address is taken, since growing can move the buffer that OpenGL writes
        // into.
        file.resize(start + size);
        if (isCompressed) {
            glGetCompressedTexImage(FaceTarget(image, face), level, &file[start]);
        } else {
            glGetTexImage(FaceTarget(image, face), level, format.format, format.type, &file[start]);
        }
    }
}

} // namespace

void SaveImageKTX(const std::string& path, image_t* image)
{
    GL_BindForEditing(*image);
    const GLenum internalFormat = LevelParameter(*image, 0, GL_TEXTURE_INTERNAL_FORMAT);
    const std::optional<KtxPixelFormat> format = R_KtxPixelFormat(internalFormat);
    if (!format) {
        Log::Warn("KTX image '%s' format '%x' is not supported", path, internalFormat);
        return;
    }

    GLint previousAlignment = ROW_ALIGNMENT;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    // Puts the caller's alignment back on leaving the function, also when an exception unwinds it.
    const Util::ScopeGuard restore([previousAlignment] { glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment); });
    glPixelStorei(GL_PACK_ALIGNMENT, ROW_ALIGNMENT);

    const KtxHeader header = Describe(*image, internalFormat, *format);
    std::string file;
    Append(file, KTX_IDENTIFIER);
    Append(file, KTX_NATIVE_ORDER);
    Append(file, header);
    for (uint32_t level = 0; level < header.numberOfMipmapLevels; level++) {
        AppendLevel(file, *image, header, *format, static_cast<GLint>(level));
    }
    // A texture left unexported is only missing from the export; the refusal has warned.
    if (FS::FreeSpace::AllowsFile(FS::bulk_t::EXPORTED_TEXTURE, path, file.size())) {
        ri.FS_WriteFile(path.c_str(), file.data(), static_cast<int>(file.size()));
    }
}
