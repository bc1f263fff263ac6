// Loads a cube map from one file, or assembles it from six that follow one of the naming conventions.
#include "renderer/tr_image/registry.h"

#include "core/log/log.h"
#include "filesystem/pak_path.h"
#include "renderer/image_files/formats.h"
#include "renderer/tr_image/lookup.h"
#include "renderer/tr_image/texels.h"
#include "renderer/tr_image/upload.h"

#include <algorithm>
#include <optional>

namespace {

struct CubeMapLoader {
    const char* extension;
    imageReader_t read;
};

// Tried in this order, so a usable crn file hides a ktx file of the same name.
constexpr CubeMapLoader cubeMapLoaders[] = {{"crn", LoadCRN}, {"ktx", LoadKTX}};

// Directions as seen with row 0 at the top.
enum class Turn { None, CounterClockwise, Clockwise };

// What brings a file's face into GL's orientation: first the flips, then the quarter turn.
struct FaceOrientation {
    bool flipX = false;
    bool flipY = false;
    Turn turn = Turn::None;

    // Lets Orient recognise a face that needs no change.
    bool operator==(const FaceOrientation&) const = default;
};

using CubeOrientation = std::array<FaceOrientation, CUBE_FACES>;

constexpr CubeOrientation AS_STORED{};

// For the pictures that a viewer inside the cube takes, in a world whose up is Z.
constexpr CubeOrientation FROM_VIEWS = {{
    {.flipX = true, .turn = Turn::CounterClockwise},
    {.flipX = true, .turn = Turn::Clockwise},
    {.flipY = true},
    {.flipX = true},
    {.flipX = true, .turn = Turn::CounterClockwise},
    {.flipY = true, .turn = Turn::Clockwise},
}};

// suffixes and orientation share one index, the face number in GL's order: +X, -X, +Y, -Y, +Z, -Z.
struct MultifileFormat {
    const char* name;
    const char* separator;
    std::array<const char*, CUBE_FACES> suffixes;
    CubeOrientation orientation;

    std::string FacePath(std::string_view cube, int face) const
    {
        // Face 0 of "env/sky" is "env/sky_px" with the separator "_", and "env/skypx" with an
        // empty one. No extension is added.
        return Str::Format("%s%s%s", cube, separator, suffixes[face]);
    }
};

// The order is the order of the search: the first convention for which all six faces load wins.
constexpr MultifileFormat multifileCubeMapFormats[] = {
    {"OpenGL", "_", {"px", "nx", "py", "ny", "pz", "nz"}, AS_STORED},
    {"Morva", "_", {"rt", "lf", "bk", "ft", "up", "dn"}, FROM_VIEWS},
    {"DuskPort", "", {"px", "nx", "py", "ny", "pz", "nz"}, AS_STORED},
    {"Tolvar 3", "_", {"forward", "back", "left", "right", "up", "down"}, FROM_VIEWS},
};

using Faces = std::array<DecodedImage, CUBE_FACES>;

image_t* LoadSingleFile(std::string_view name, const imageParams_t& params)
{
    // Cuts the name to what fits an image name with its terminating zero, before the extension is
    // replaced.
    const std::string_view baseName = R_ImageBaseName(name.substr(0, IMAGE_NAME_SIZE - 1));
    for (const CubeMapLoader& loader : cubeMapLoaders) {
        const std::string path = Str::Format("%s.%s", baseName, loader.extension);
        if (!FS::PakPath::FileExists(path)) {
            continue;
        }
        Log::Debug("found %s cube map '%s'", loader.extension, baseName);
        const DecodedImage file = loader.read(path, 0);
        // A file that fails to decode, or has other than six layers, is passed over without a
        // warning, and the next loader gets its turn.
        if (!file || file.layerCount != CUBE_FACES) {
            continue;
        }
        if (file.width != file.height) {
            Log::Warn("cube map '%s' is not a square with %d×%d dimension, cube map unusable", path, file.width,
                      file.height);
            continue;
        }
        return R_CreateCubeImage(name, file.pixels, file.width, file.height, file.Describe(params));
    }
    return nullptr;
}

// Returns an empty image for a face that cannot be used, which makes LoadFaces give up this
// convention. Compressed faces are refused because Resized and Orient work on plain RGBA texels.
DecodedImage LoadFace(const MultifileFormat& format, const std::string& path)
{
    Log::Debug("looking for %s cube map face '%s'", format.name, path);
    DecodedImage face = R_LoadImage(path);
    // The face's own bits, not the caller's: a compressed face rules out its convention, not the ones after it.
    if (face.bits & IMGBITS_COMPRESSED) {
        Log::Warn("cube map face '%s' has DXTn compression, cube map unusable", path);
        return {};
    }
    if (face.layerCount > 0) {
        Log::Warn("cubemap face '%s' is a multilayer image with %d layer(s), cube map unusable", path, face.layerCount);
        return {};
    }
    return face;
}

DecodedImage Resized(const std::string& path, DecodedImage face, int edge)
{
    // edge is the largest side among all six faces, so a face is only ever enlarged, never
    // reduced.
    if (face.width == edge && face.height == edge) {
        return face;
    }
    if (face.width != face.height) {
        Log::Warn("cubemap face '%s' is not a square with %d×%d dimension, resizing to %d×%d", path, face.width,
                  face.height, edge, edge);
    }
    Log::Warn("cubemap face '%s' is too small with %d×%d dimension, resizing to %d×%d", path, face.width, face.height,
              edge, edge);
    // Can come back empty; the caller tests the result.
    DecodedImage resized = DecodedImage::Allocate(path, edge, edge);
    if (resized) {
        ResampleTexture(face.pixels[0], face.width, face.height, resized.pixels[0], edge, edge, false);
    }
    return resized;
}

// The place, in texels from the start, to which a texel of a square face moves.
size_t OrientedIndex(const FaceOrientation& orientation, size_t edge, size_t row, size_t column)
{
    // The arguments are a position in the source, the result is one in the target. With an edge of
    // 4, flipX and a counterclockwise turn, row 0 and column 3 first become column 0, then (3 - 0)
    // * 4 + 0 = 12, the lower left corner. Swapping the flips and the turn would give other
    // results.
    const size_t last = edge - 1;
    row = orientation.flipY ? last - row : row;
    column = orientation.flipX ? last - column : column;
    switch (orientation.turn) {
    case Turn::CounterClockwise:
        return (last - column) * edge + row;
    case Turn::Clockwise:
        return column * edge + last - row;
    default:
        return row * edge + column;
    }
}

void Orient(DecodedImage& face, const FaceOrientation& orientation)
{
    // Saves the copy below for faces that are stored as GL wants them.
    if (orientation == FaceOrientation{}) {
        return;
    }
    // The width serves as the height too, so the face must be square by now, which Resized has
    // seen to.
    const size_t edge = face.width;
    uint8_t* texels = face.pixels[0];
    // The texels are written back into the same buffer in another order, so they are read from a
    // copy; otherwise some would be overwritten before they had moved.
    const std::vector<uint8_t> source(texels, texels + R_ImageLevelSize(0, edge, edge));
    for (size_t row = 0; row < edge; row++) {
        for (size_t column = 0; column < edge; column++) {
            std::copy_n(&source[(row * edge + column) * RGBA_TEXEL_SIZE], RGBA_TEXEL_SIZE,
                        texels + OrientedIndex(orientation, edge, row, column) * RGBA_TEXEL_SIZE);
        }
    }
}

// Six square faces of one size, ready for upload.
std::optional<Faces> LoadFaces(std::string_view name, const MultifileFormat& format)
{
    Faces faces;
    int edge = 0;
    // All six faces are loaded before one is resized, because the common edge is known only after
    // the last. A single missing face discards those already decoded.
    for (int i = 0; i < CUBE_FACES; i++) {
        faces[i] = LoadFace(format, format.FacePath(name, i));
        if (!faces[i]) {
            return std::nullopt;
        }
        edge = std::max({edge, faces[i].width, faces[i].height});
    }
    for (int i = 0; i < CUBE_FACES; i++) {
        faces[i] = Resized(format.FacePath(name, i), std::move(faces[i]), edge);
        if (!faces[i]) {
            return std::nullopt;
        }
        // Comes after the resizing, since a quarter turn in place needs a square.
        Orient(faces[i], format.orientation[i]);
    }
    return faces;
}

image_t* LoadSixFiles(std::string_view name, const imageParams_t& params)
{
    for (const MultifileFormat& format : multifileCubeMapFormats) {
        const std::optional<Faces> faces = LoadFaces(name, format);
        if (!faces) {
            continue;
        }
        Log::Debug("found %s multifile cube map '%s'", format.name, name);
        // Only borrows the texels, so faces has to live until the image has been created.
        std::array<const uint8_t*, CUBE_FACES> pixels;
        std::ranges::transform(*faces, pixels.begin(), [](const DecodedImage& face) { return face.pixels[0]; });
        // The first face can speak for the size of all six, because LoadFaces has made them equal.
        const DecodedImage& first = faces->front();
        return R_CreateCubeImage(name, pixels, first.width, first.height, first.Describe(params));
    }
    return nullptr;
}

} // namespace

image_t* R_FindCubeImage(std::string_view name, const imageParams_t& params)
{
    // An image that is already registered under the name is returned as it is, and params are not
    // compared with its own.
    if (image_t* image = R_LookUpImage(name)) {
        return image;
    }
    if (image_t* image = LoadSingleFile(name, params)) {
        return image;
    }
    // Null if no convention matches either.
    return LoadSixFiles(name, params);
}
