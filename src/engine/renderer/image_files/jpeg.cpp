// JPEG decoding and encoding in memory, through libjpeg.
#include "renderer/image_files/formats.h"

#include "core/error.h"
#include "core/log/log.h"
#include "core/scope_guard.h"
#include "renderer/tr_init/ref_file.h"

#include <cstdio> // jpeglib.h uses FILE without including it

#include <jpeglib.h>

namespace {

constexpr int QUALITY = 90;
constexpr uint64_t MAX_TEXELS = 0x1FFFFFFF;

std::string LibraryMessage(j_common_ptr codec)
{
    char message[JMSG_LENGTH_MAX];
    codec->err->format_message(codec, message);
    return message;
}

[[noreturn]] void R_JPGErrorExit(j_common_ptr codec)
{
    const std::string message = LibraryMessage(codec);
    jpeg_destroy(codec);
    Sys::Error(message);
}

void R_JPGOutputMessage(j_common_ptr codec)
{
    Log::Notice("%s", LibraryMessage(codec));
}

jpeg_error_mgr* InitErrorManager(jpeg_error_mgr& manager)
{
    jpeg_std_error(&manager);
    manager.error_exit = R_JPGErrorExit;
    manager.output_message = R_JPGOutputMessage;
    return &manager;
}

// Before decompression starts, which allocates by these numbers.
void CheckFormat(const std::string& path, const jpeg_decompress_struct& codec)
{
    const uint64_t texels = uint64_t{codec.output_width} * codec.output_height;
    if (texels == 0 || texels > MAX_TEXELS || codec.output_components != RGB_TEXEL_SIZE) {
        Sys::Drop("JPG image '%s' has an invalid format: %dx%d*4=%d, components: %d", path, codec.output_width,
                  codec.output_height, texels * RGBA_TEXEL_SIZE, codec.output_components);
    }
}

void ReadRows(jpeg_decompress_struct& codec, uint8_t* out)
{
    const size_t rowSize = size_t{codec.output_width} * RGBA_TEXEL_SIZE;
    while (codec.output_scanline < codec.output_height) {
        JSAMPROW row = out + codec.output_scanline * rowSize;
        jpeg_read_scanlines(&codec, &row, 1);
    }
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
        const size_t capacity = static_cast<FixedDestination*>(codec->dest)->capacity;
        jpeg_destroy_compress(codec);
        Sys::Error("Output buffer for encoded JPEG image has insufficient size of %d bytes", capacity);
    }

    size_t capacity;
};

} // namespace

DecodedImage LoadJPG(const std::string& path, uint8_t)
{
    // An empty file has no data to decode; the library would take it for a damaged one, which is fatal.
    const RefFile file(path);
    if (!file || file.Bytes().empty()) {
        return {};
    }

    jpeg_error_mgr errors;
    jpeg_decompress_struct codec;
    codec.err = InitErrorManager(errors);
    jpeg_create_decompress(&codec);
    const Util::ScopeGuard destroy([&] { jpeg_destroy_decompress(&codec); });

    jpeg_mem_src(&codec, file.Bytes().data(), file.Bytes().size());
    jpeg_read_header(&codec, TRUE);
    codec.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&codec);
    CheckFormat(path, codec);

    DecodedImage image = DecodedImage::Allocate(path, codec.output_width, codec.output_height);
    if (image) {
        codec.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&codec);
        ReadRows(codec, image.pixels[0]);
        jpeg_finish_decompress(&codec);
    }
    return image;
}

size_t SaveJPGToBuffer(std::span<uint8_t> buffer, int width, int height, std::span<const uint8_t> pixels)
{
    jpeg_error_mgr errors;
    jpeg_compress_struct codec;
    codec.err = InitErrorManager(errors);
    jpeg_create_compress(&codec);
    const Util::ScopeGuard destroy([&] { jpeg_destroy_compress(&codec); });

    FixedDestination destination(buffer);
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
        JSAMPROW rows = const_cast<uint8_t*>(&pixels[size_t(row) * width * RGB_TEXEL_SIZE]);
        jpeg_write_scanlines(&codec, &rows, 1);
    }
    jpeg_finish_compress(&codec);
    return buffer.size() - destination.free_in_buffer;
}
