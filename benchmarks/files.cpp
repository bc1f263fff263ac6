// Reading a large package and reading images, against the bare tool and libraries.
#include "filesystem/game_paks.h"
#include "filesystem/pak_path.h"
#include "renderer/image_files/formats.h"
#include "support/renderer_test.h"
#include "support/shell.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

#include <cstring>
#include <random>

namespace {

// Times reading a generated package of many small files against unzip testing the same archive,
// and the renderer's image readers against direct calls of libpng, libjpeg and libwebp. ManyFiles
// and ImageFile make their data from fixed seeds at first use and keep it in function statics, so
// both sides of a pair work on the same bytes. The direct decoders write into a buffer of SIDE
// rows of ROW_SIZE bytes, so the generated images have to stay 1024 by 1024.
constexpr int FILE_COUNT = 10000;
constexpr size_t MAX_FILE_SIZE = 8192;
constexpr int SIDE = 1024;
constexpr int ROW_SIZE = SIDE * 4;

const std::vector<Support::PakFile>& ManyFiles()
{
    static const auto files = [] {
        std::mt19937 random(1);
        std::vector<Support::PakFile> made;
        for (int number = 0; number < FILE_COUNT; number++) {
            std::string text;
            // The size is drawn once per file, from 0 to 8191. Whole lines are added until it is
            // reached, so a text may run up to ten bytes over, and a size of 0 leaves the file
            // empty.
            for (const size_t size = random() % MAX_FILE_SIZE; text.size() < size;) {
                text += "vertex " + std::to_string(random() % 1000) + '\n';
            }
            // A hundred files share a directory: number 1234 becomes models/12/file1234.
            made.push_back({"models/" + std::to_string(number / 100) + "/file" + std::to_string(number), text});
        }
        return made;
    }();
    return files;
}

void PackageRead(benchmark::State& state)
{
    const Support::LogCapture log;
    const Support::ScratchFileSystem fs;
    fs.AddPak("many_1.hpk", ManyFiles());
    for (auto _ : state) {
        // Clearing and loading stand inside the loop, so that opening the package is timed along
        // with the reading, as it is for unzip.
        FS::PakPath::ClearPaks();
        FS_LoadPak("many");
        for (const Support::PakFile& file : ManyFiles()) {
            FS::PakPath::ReadFile(file.path);
        }
    }
}

void Unzip(benchmark::State& state)
{
    const Support::ScratchFileSystem fs;
    const std::string path = fs.AddPak("many_1.hpk", ManyFiles());
    for (auto _ : state) {
        // -t inflates each entry in memory and checks its CRC without writing files. The time
        // includes starting the process.
        Support::Shell("unzip -tq " + path);
    }
}

const std::string& ImageFile(const std::string& format)
{
    static std::map<std::string, std::string> files;
    // convert runs only at the first request for a format. A std::map keeps its elements in place
    // when others are added, so references returned earlier stay valid.
    if (!files.contains(format)) {
        files[format] = Support::Shell("convert -seed 1 -size 1024x1024 plasma: -depth 8 -strip " + format + ":-");
    }
    return files[format];
}

const uint8_t* BytesOf(const std::string& file)
{
    return reinterpret_cast<const uint8_t*>(file.data());
}

// From a directory package, so that no inflating of a zip is counted.
struct ImagePackage : Support::RendererTest {
    explicit ImagePackage(const std::string& file)
    {
        fs.AddPak("image_1.hpkdir/", {{"image", file}});
        FS_LoadPak("image");
        Start();
    }
    void TestBody() override {}
};

void ImageRead(benchmark::State& state, const char* format, imageReader_t read)
{
    const ImagePackage package(ImageFile(format));
    for (auto _ : state) {
        if (!read("image", OPAQUE_ALPHA)) {
            state.SkipWithError("unreadable");
        }
    }
}

void DecodePng(const std::string& file, uint8_t* pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    // The begin call fills in the file's own format, so RGBA has to be asked for after it and
    // before the finish call, which then converts to the four bytes a pixel that ROW_SIZE counts
    // on.
    image.format = PNG_FORMAT_RGBA;
    png_image_finish_read(&image, nullptr, pixels, ROW_SIZE, nullptr);
}

void DecodeJpeg(const std::string& file, uint8_t* pixels)
{
    jpeg_error_mgr errors;
    jpeg_decompress_struct codec;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&codec);
    jpeg_mem_src(&codec, BytesOf(file), file.size());
    jpeg_read_header(&codec, TRUE);
    // jpeg_read_header sets a default output colour space, so this choice has to follow it and
    // precede jpeg_start_decompress.
    codec.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&codec);
    // libjpeg advances output_scanline with each row it delivers, which ends the loop, while `row`
    // steps 4096 bytes through the buffer.
    for (JSAMPROW row = pixels; codec.output_scanline < codec.output_height; row += ROW_SIZE) {
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_destroy_decompress(&codec);
}

void DecodeWebp(const std::string& file, uint8_t* pixels)
{
    WebPDecodeRGBAInto(BytesOf(file), file.size(), pixels, SIDE * ROW_SIZE, ROW_SIZE);
}

void ImageLibrary(benchmark::State& state, const char* format, void (*decode)(const std::string&, uint8_t*))
{
    const std::string& file = ImageFile(format);
    for (auto _ : state) {
        // The 4 MiB buffer is left uninitialised, so no time goes into zeroing it. The temporary
        // lives to the end of the full expression, hence past the decoding.
        decode(file, std::make_unique_for_overwrite<uint8_t[]>(SIDE * ROW_SIZE).get());
    }
}

BENCHMARK(PackageRead)->Iterations(1);
BENCHMARK(Unzip)->Iterations(1);
BENCHMARK_CAPTURE(ImageRead, png, "png", LoadPNG)->Iterations(20);
BENCHMARK_CAPTURE(ImageLibrary, png, "png", DecodePng)->Iterations(20);
BENCHMARK_CAPTURE(ImageRead, jpeg, "jpeg", LoadJPG)->Iterations(40);
BENCHMARK_CAPTURE(ImageLibrary, jpeg, "jpeg", DecodeJpeg)->Iterations(40);
BENCHMARK_CAPTURE(ImageRead, webp, "webp", LoadWEBP)->Iterations(40);
BENCHMARK_CAPTURE(ImageLibrary, webp, "webp", DecodeWebp)->Iterations(40);

} // namespace
