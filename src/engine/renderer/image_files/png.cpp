// PNG decoding and encoding in memory, through libpng.
//
// The library reports an error by a long jump, so each function that sets a recovery point owns nothing.
#include "renderer/image_files/formats.h"

#include "core/log/log.h"
#include "core/scope_guard.h"
#include "renderer/tr_common/globals/ref_file.h"

#include <png.h>

#include <climits>
#include <cstring>

namespace {

constexpr int SAMPLE_BITS = 8;
constexpr int ADAM7_PASSES = 7;

// Deflate's best ratio, 1032:1. Its longest match costs at least two bits, a length code and a distance code of one
// bit each: the length alphabet always holds the end-of-block code besides, and a lone distance code still takes a
// bit. A literal gives one byte for at least a bit.
constexpr uint64_t LONGEST_DEFLATE_MATCH = 258;
constexpr uint64_t LEAST_MATCH_BITS = 2;
constexpr uint64_t DEFLATE_BEST_RATIO = LONGEST_DEFLATE_MATCH * CHAR_BIT / LEAST_MATCH_BITS;

[[noreturn]] void png_user_error_fn(png_structp png, png_const_charp message)
{
    Log::Warn("libpng error: %s", message);
    png_longjmp(png, 1);
}

void png_user_warning_fn(png_structp, png_const_charp message)
{
    Log::Warn("libpng warning: %s", message);
}

void png_read_data(png_structp png, png_bytep data, size_t length)
{
    auto& reader = *static_cast<Util::ByteReader*>(png_get_io_ptr(png));
    if (length > static_cast<size_t>(reader.Remaining())) {
        png_error(png, "unexpected end of file");
    }
    // At once: libpng asks for whole chunks of compressed data, and a loop over their bytes was a measurable part of
    // the reading.
    std::memcpy(data, reader.ReadBytes(static_cast<int64_t>(length)).data(), length);
}

void png_write_data(png_structp png, png_bytep data, size_t length)
{
    auto& encoded = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    encoded.insert(encoded.end(), data, data + length);
}

void png_flush_data(png_structp) {}

// Each transformation does nothing to a file that does not need it.
void RequestRgba(png_structp png, png_infop info, uint8_t alphaByte)
{
    png_set_strip_16(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    if (!(png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA)) {
        png_set_filler(png, alphaByte, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t{png_get_image_width(png, info)} * RGBA_TEXEL_SIZE) {
        png_error(png, "rows cannot be converted to RGBA");
    }
}

// The bytes that the file's compressed stream inflates to, in the file's own sample format: each row of each pass
// starts with its filter byte, and a pass without columns or rows has no rows at all.
uint64_t InflatedSize(png_structp png, png_infop info)
{
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    const uint64_t pixelBits = uint64_t{png_get_bit_depth(png, info)} * png_get_channels(png, info);
    const auto passSize = [&](uint64_t columns, uint64_t rows) {
        return columns == 0 ? 0 : rows * (1 + (columns * pixelBits + CHAR_BIT - 1) / CHAR_BIT);
    };
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_ADAM7) {
        return passSize(width, height);
    }
    uint64_t size = 0;
    for (int pass = 0; pass < ADAM7_PASSES; pass++) {
        size += passSize(PNG_PASS_COLS(uint64_t{width}, pass), PNG_PASS_ROWS(uint64_t{height}, pass));
    }
    return size;
}

// Also gives the least size of a file that holds this image, taken before the transformations change the format.
bool ReadHeader(png_structp png, png_infop info, uint8_t alphaByte, uint64_t& leastFileSize)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    leastFileSize = (InflatedSize(png, info) + DEFLATE_BEST_RATIO - 1) / DEFLATE_BEST_RATIO;
    RequestRgba(png, info, alphaByte);
    return true;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

bool WriteRows(png_structp png, png_infop info, png_bytepp rows, int width, int height)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, width, height, SAMPLE_BITS, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

std::vector<png_bytep> RowPointers(uint8_t* pixels, size_t rowSize, int height)
{
    std::vector<png_bytep> rows(height);
    for (int row = 0; row < height; row++) {
        rows[row] = pixels + row * rowSize;
    }
    return rows;
}

} // namespace

DecodedImage LoadPNG(const std::string& path, uint8_t alphaByte)
{
    const RefFile file(path);
    if (!file) {
        return {};
    }
    const auto warn = [&](const char* format) { Log::Warn(format, path, PNG_LIBPNG_VER_STRING); };

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_user_error_fn, png_user_warning_fn);
    png_infop info = png_create_info_struct(png);
    const Util::ScopeGuard destroy([&] { png_destroy_read_struct(&png, &info, nullptr); });
    if (!info) {
        warn(png ? "PNG image '%s' has failed png_create_info_struct() [libpng v.'%s']"
                 : "PNG image '%s' has failed png_create_read_struct() [libpng v.'%s']");
        return {};
    }

    Util::ByteReader reader(file.Bytes());
    png_set_read_fn(png, &reader, png_read_data);
    uint64_t leastFileSize = 0;
    if (!ReadHeader(png, info, alphaByte, leastFileSize)) {
        warn("PNG image '%s' has first exception handler called [libpng v.'%s']");
        return {};
    }

    // A file that breaks off keeps the rows decoded so far, so a short one would become a whole image of its size.
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    if (!DecodedImage::CheckFileHolds(path, width, height, file.Bytes().size(), leastFileSize)) {
        return {};
    }
    DecodedImage image = DecodedImage::Allocate(path, width, height);
    if (!image) {
        return {};
    }
    std::vector<png_bytep> rows = RowPointers(image.pixels[0], png_get_rowbytes(png, info), image.height);
    if (!ReadRows(png, info, rows.data())) {
        warn("PNG image '%s' has second exception handler called [libpng v.'%s']");
    }
    return image;
}

void SavePNG(const std::string& path, std::span<const uint8_t> pixels, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const Util::ScopeGuard destroy([&] { png_destroy_write_struct(&png, &info); });
    if (!info) {
        return;
    }

    std::vector<uint8_t> encoded;
    png_set_write_fn(png, &encoded, png_write_data, png_flush_data);
    std::vector<png_bytep> rows = RowPointers(const_cast<uint8_t*>(pixels.data()), width * RGB_TEXEL_SIZE, height);
    std::ranges::reverse(rows);
    if (WriteRows(png, info, rows.data(), width, height)) {
        ri.FS_WriteFile(path.c_str(), encoded.data(), static_cast<int>(encoded.size()));
    }
}
