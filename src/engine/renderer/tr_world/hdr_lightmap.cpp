// Reads a lightmap of floats.
#include "renderer/tr_world/hdr_lightmap.h"

#include "core/error.h"
#include "core/log/log.h"
#include "core/text/script_tokens.h"
#include "core/text/strings.h"
#include "renderer/tr_common/globals/ref_file.h"

#include <glm/vec3.hpp>

#include <cmath>

namespace {

// Reads a text header followed by raw floats, three to a pixel, and turns them into 8-bit texels.
// HeaderParser finds the format, the dimensions and the length of the header, which is where the
// pixels begin. R_LoadHdrLightmap checks all of these before it allocates or converts anything,
// and drops with an error when one does not hold.
constexpr float FULL_SCALE = 255;

struct Header {
    bool hasFormat = false;
    int width = 0;
    int height = 0;
    size_t size = 0; // bytes
};

// Works on com_token, which holds the token that COM_ParseExt2 read last. It keeps only a
// reference to the path, so it must not outlive it.
class HeaderParser {
public:
    // A zero byte follows the file.
    HeaderParser(std::string_view file, const std::string& path) : file(file), path(path), cursor(file.data()) {}

    Header Parse()
    {
        while (*COM_ParseExt2(&cursor, true)) {
            if (Str::IsIEqual(com_token, "FORMAT")) {
                // The tokenizer splits 32-bit_rle_rgbe into three tokens. The chain stops at the
                // first mismatch, and a format found earlier is not lost by a bad line.
                header.hasFormat |= Expect("=") && Expect("32") && Expect("-") && Expect("bit_rle_rgbe");
            }
            if (std::string_view(com_token) == "-" && ParseSize()) {
                break;
            }
        }
        // Pixels start right after the line break that ends the size line: with the break at
        // offset 60, size is 61. If the text ran out first, size is the whole file, which leaves
        // no pixels and fails the size check.
        const size_t lineEnd = cursor ? file.find('\n', cursor - file.data()) : std::string_view::npos;
        header.size = lineEnd == std::string_view::npos ? file.size() : lineEnd + 1;
        return header;
    }

private:
    bool Expect(std::string_view expected)
    {
        const char* found = COM_ParseExt2(&cursor, false);
        if (!Str::IsIEqual(found, expected)) {
            Log::Warn("RGBE image '%s' has expected '%s' but found '%s' instead", path, expected, found);
            return false;
        }
        return true;
    }

    // "-Y width +X height": the letters are the wrong way round, which square lightmaps do not show.
    bool ParseSize()
    {
        if (!Expect("Y")) {
            return false;
        }
        header.width = Str::ToInt(COM_ParseExt2(&cursor, false));
        if (!Expect("+") || !Expect("X")) {
            return false;
        }
        header.height = Str::ToInt(COM_ParseExt2(&cursor, false));
        return true;
    }

    std::string_view file;
    const std::string& path;
    const char* cursor;
    Header header;
};

float ChannelValue(float stored)
{
    // The detour over the unit scale decides how whole numbers are rounded.
    const float value = stored * (1 / FULL_SCALE) * FULL_SCALE;
    // NaN, infinities and negative numbers become 0, which keeps the later conversion to bytes in
    // range.
    return std::isfinite(value) && value > 0 ? value : 0;
}

glm::u8vec4 ToTexel(const glm::vec3& stored)
{
    glm::vec3 color(ChannelValue(stored.r), ChannelValue(stored.g), ChannelValue(stored.b));
    if (const float largest = std::max({color.r, color.g, color.b}); largest > FULL_SCALE) {
        // Scales all three channels alike, so that a bright texel keeps its hue instead of being
        // clipped. A colour of (510, 255, 0) is halved and stored as (255, 127, 0), as the
        // fraction is cut off.
        color *= FULL_SCALE / largest;
    }
    return glm::u8vec4(color, UINT8_MAX);
}

} // namespace

HdrLightmap R_LoadHdrLightmap(const std::string& path)
{
    const RefFile file(path);
    if (!file) {
        Sys::Drop("RGBE image '%s' is not found", path);
    }
    const Header header = HeaderParser(Util::AsText(file.Bytes()), path).Parse();
    if (!header.hasFormat) {
        Sys::Drop("RGBE image '%s' has no format", path);
    }

    Util::ByteReader pixels(file.Bytes().subspan(header.size));
    // Computed in 64 bits, because the product of two large dimensions does not fit an int.
    const int64_t count = int64_t{header.width} * header.height;
    // The signs are checked separately, since two negative dimensions would give a positive count.
    if (header.width <= 0 || header.height <= 0 || !pixels.Contains<glm::vec3>(0, count)) {
        Sys::Drop("RGBE image '%s' has an invalid image size", path);
    }

    HdrLightmap lightmap{header.width, header.height, std::vector<glm::u8vec4>(count)};
    for (glm::u8vec4& texel : lightmap.texels) {
        texel = ToTexel(pixels.Read<glm::vec3>());
    }
    return lightmap;
}
