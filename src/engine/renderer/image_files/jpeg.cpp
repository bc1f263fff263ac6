// JPEG decoding and encoding in memory, through libjpeg.
//
// The library reports an error by a long jump back to the recovery point of the function that called it. Each function
// that sets one owns nothing, so that the jump passes no destructor; its caller owns the codec and destroys it.
#include "renderer/image_files/formats.h"

#include "core/log/log.h"
#include "core/scope_guard.h"
#include "renderer/tr_common/globals/ref_file.h"

#include <climits>
#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE without including it

#include <jpeglib.h>

namespace {

constexpr int QUALITY = 90;
constexpr uint64_t MAX_TEXELS = 0x1FFFFFFF;

// Sequential Huffman coding spends a code of at least a bit on each block's DC difference, and another on its end of
// block (or, when its last coefficient is not zero, on that coefficient).
constexpr uint64_t LEAST_SEQUENTIAL_BITS_PER_BLOCK = 2;
// Progressive Huffman coding may end the AC bands of 32767 blocks in one code, but sends the DC coefficients first, in
// scans of their own, and codes each block's DC difference with a code of at least a bit; runs of ended bands exist
// only in AC scans. A whole image thus holds a bit per block of each component. A file that lacks a component's DC
// scan is no whole image, even if the library fills the gap with grey.
constexpr uint64_t LEAST_PROGRESSIVE_BITS_PER_BLOCK = 1;

struct ErrorManager : jpeg_error_mgr {
    std::jmp_buf recovery;
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void R_JPGErrorExit(j_common_ptr codec)
{
    auto& errors = *static_cast<ErrorManager*>(codec->err);
    errors.format_message(codec, errors.message);
    std::longjmp(errors.recovery, 1);
}

void R_JPGOutputMessage(j_common_ptr codec)
{
    char message[JMSG_LENGTH_MAX];
    codec->err->format_message(codec, message);
    Log::Notice("%s", message);
}

jpeg_error_mgr* InitErrorManager(ErrorManager& manager)
{
    jpeg_std_error(&manager);
    manager.error_exit = R_JPGErrorExit;
    manager.output_message = R_JPGOutputMessage;
    return &manager;
}

// Before decompression starts, which allocates by these numbers. A refusal, not a drop: a texture that a server's
// package brings must not end the game.
bool CheckFormat(const std::string& path, const jpeg_decompress_struct& codec)
{
    const uint64_t texels = uint64_t{codec.output_width} * codec.output_height;
    if (texels == 0 || texels > MAX_TEXELS || codec.output_components != RGB_TEXEL_SIZE) {
        Log::Warn("JPG image '%s' has an invalid format: %dx%d*4=%d, components: %d", path, codec.output_width,
                  codec.output_height, texels * RGBA_TEXEL_SIZE, codec.output_components);
        return false;
    }
    return true;
}

// The fewest bytes that hold the coded blocks of every component; 0 where the coding cannot tell.
uint64_t LeastFileSize(const jpeg_decompress_struct& codec)
{
    // Arithmetic coding spends far less than a bit on a likely decision, such as "this DC difference is zero", so
    // there the file's size tells too little and only the cap on texels holds.
    if (codec.arith_code) {
        return 0;
    }
    // An interleaved scan also codes the blocks that pad its last MCUs; these counts leave them out.
    uint64_t blocks = 0;
    for (int i = 0; i < codec.num_components; i++) {
        blocks += uint64_t{codec.comp_info[i].width_in_blocks} * codec.comp_info[i].height_in_blocks;
    }
    const uint64_t bitsPerBlock =
        codec.progressive_mode ? LEAST_PROGRESSIVE_BITS_PER_BLOCK : LEAST_SEQUENTIAL_BITS_PER_BLOCK;
    return (blocks * bitsPerBlock + CHAR_BIT - 1) / CHAR_BIT;
}

// False after an error of the library, whose message is then in errors.message.
bool ReadHeader(jpeg_decompress_struct& codec, ErrorManager& errors, Util::ByteSpan file)
{
    if (setjmp(errors.recovery)) {
        return false;
    }
    jpeg_create_decompress(&codec);
    jpeg_mem_src(&codec, file.data(), file.size());
    jpeg_read_header(&codec, TRUE);
    codec.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&codec);
    return true;
}

bool ReadPixels(jpeg_decompress_struct& codec, ErrorManager& errors, uint8_t* out)
{
    if (setjmp(errors.recovery)) {
        return false;
    }
    const size_t rowSize = size_t{codec.output_width} * RGBA_TEXEL_SIZE;
    codec.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&codec);
    while (codec.output_scanline < codec.output_height) {
        JSAMPROW row = out + codec.output_scanline * rowSize;
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_finish_decompress(&codec);
    return true;
}

// Writes into the caller's buffer, which cannot grow.
struct FixedDestination : jpeg_destination_mgr {
    explicit FixedDestination(std::span<uint8_t> buffer) : jpeg_destination_mgr{}, capacity(buffer.size())
    {
        next_output_byte = buffer.data();
        free_in_buffer = buffer.size();
        init_destination = term_destination = [](j_compress_ptr) {};
        empty_output_buffer = Overflow;
    }

    [[noreturn]] static boolean Overflow(j_compress_ptr codec)
    {
        auto& errors = *static_cast<ErrorManager*>(codec->err);
        std::snprintf(errors.message, sizeof(errors.message),
                      "Output buffer for encoded JPEG image has insufficient size of %zu bytes",
                      static_cast<FixedDestination*>(codec->dest)->capacity);
        std::longjmp(errors.recovery, 1);
    }

    size_t capacity;
};

bool Encode(jpeg_compress_struct& codec, ErrorManager& errors, FixedDestination& destination, int width, int height,
            const uint8_t* pixels)
{
    if (setjmp(errors.recovery)) {
        return false;
    }
    jpeg_create_compress(&codec);
    codec.dest = &destination;
    codec.image_width = width;
    codec.image_height = height;
    codec.input_components = RGB_TEXEL_SIZE;
    codec.in_color_space = JCS_RGB;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, QUALITY, TRUE);
    // No chroma subsampling, which would smear coloured text.
    codec.comp_info[0].h_samp_factor = 1;
    codec.comp_info[0].v_samp_factor = 1;

    jpeg_start_compress(&codec, TRUE);
    for (int row = height - 1; row >= 0; row--) {
        JSAMPROW rows = const_cast<uint8_t*>(pixels + size_t(row) * width * RGB_TEXEL_SIZE);
        jpeg_write_scanlines(&codec, &rows, 1);
    }
    jpeg_finish_compress(&codec);
    return true;
}

} // namespace

DecodedImage LoadJPG(const std::string& path, uint8_t)
{
    const RefFile file(path);
    if (!file || file.Bytes().empty()) {
        return {};
    }

    ErrorManager errors;
    jpeg_decompress_struct codec{};
    codec.err = InitErrorManager(errors);
    const Util::ScopeGuard destroy([&] { jpeg_destroy_decompress(&codec); });
    const auto fail = [&] {
        Log::Warn("JPG image '%s' could not be decoded: %s", path, errors.message);
        return DecodedImage{};
    };

    if (!ReadHeader(codec, errors, file.Bytes())) {
        return fail();
    }
    // The library fills in the rows that a short file lacks, and calls that a warning. Both checks come before
    // jpeg_start_decompress, where the library allocates a progressive file's buffer of all its coefficients.
    if (!CheckFormat(path, codec) || !DecodedImage::CheckFileHolds(path, codec.output_width, codec.output_height,
                                                                   file.Bytes().size(), LeastFileSize(codec))) {
        return {};
    }
    DecodedImage image = DecodedImage::Allocate(path, codec.output_width, codec.output_height);
    if (image && !ReadPixels(codec, errors, image.pixels[0])) {
        return fail();
    }
    return image;
}

size_t SaveJPGToBuffer(std::span<uint8_t> buffer, int width, int height, std::span<const uint8_t> pixels)
{
    ErrorManager errors;
    jpeg_compress_struct codec{};
    codec.err = InitErrorManager(errors);
    const Util::ScopeGuard destroy([&] { jpeg_destroy_compress(&codec); });

    FixedDestination destination(buffer);
    if (!Encode(codec, errors, destination, width, height, pixels.data())) {
        Log::Warn("JPEG image could not be encoded: %s", errors.message);
        return 0;
    }
    return buffer.size() - destination.free_in_buffer;
}
