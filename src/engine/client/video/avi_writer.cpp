// The layout of an AVI file: nested chunks, each a tag, a size and a body.
#include "client/video/avi_writer.h"

#include "core/log/log.h"
#include "filesystem/home_path.h"

namespace {

// Writes a video in one pass, although its header needs totals that are known only at the end. The
// constructor writes a header with zero sizes; AddFrame then appends each frame to the video and
// its index entry to a second file. Finish, called once after the last frame, appends that index
// to the video and writes the header again over the first one. This works because the header's
// length does not depend on its values. The second file is deleted by the destructor.
constexpr uint32_t TAG_SIZE = 4;
constexpr uint32_t CHUNK_HEADER_SIZE = 8;
constexpr uint32_t INDEX_ENTRY_SIZE = 16;
// The sum of what Header puts before it: 12 for RIFF and its type, 12 for the "hdrl" list, 64 for
// "avih", 12 for "strl", 64 for "strh", 48 for "strf" and 8 for the last list's header.
constexpr uint32_t FRAMES_OFFSET = 220; // of the tag "movi"

constexpr std::string_view FRAME_TAG = "00dc";
// The first letter sits in the lowest byte, so a little-endian machine writes the letters in
// reading order.
constexpr uint32_t MJPG_TAG = 'M' | 'J' << 8 | 'P' << 16 | 'G' << 24;

constexpr uint32_t HAS_INDEX = 0x10;
constexpr uint32_t IS_INTERLEAVED = 0x100;
constexpr uint32_t KEY_FRAME = 0x10;
constexpr uint32_t BITS_PER_PIXEL = 24;

struct MainHeaderRecord {
    uint32_t microsecondsPerFrame = 0;
    uint32_t maxBytesPerSecond = 0;
    uint32_t paddingGranularity = 0;
    uint32_t flags = HAS_INDEX | IS_INTERLEAVED;
    uint32_t totalFrames = 0;
    uint32_t initialFrames = 0;
    uint32_t streams = 1;
    uint32_t suggestedBufferSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t reserved[4] = {};
};
// The records go to the file byte for byte, so padding or a changed field would shift all that
// follows.
static_assert(sizeof(MainHeaderRecord) == 56);

struct StreamHeaderRecord {
    char type[4] = {'v', 'i', 'd', 's'};
    uint32_t handler = 0;
    uint32_t flags = 0;
    uint32_t priorityAndLanguage = 0;
    uint32_t initialFrames = 0;
    uint32_t scale = 1;
    int32_t rate = 0;
    uint32_t start = 0;
    uint32_t length = 0;
    uint32_t suggestedBufferSize = 0;
    int32_t quality = -1;
    uint32_t sampleSize = 0;
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t right = 0;
    uint16_t bottom = 0;
};
static_assert(sizeof(StreamHeaderRecord) == 56);

struct BitmapRecord {
    uint32_t size = sizeof(BitmapRecord);
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitsPerPixel = BITS_PER_PIXEL;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t resolutionAndColors[4] = {};
};
static_assert(sizeof(BitmapRecord) == 40);

template <typename Record>
std::string BytesOf(const Record& record)
{
    return {reinterpret_cast<const char*>(&record), sizeof(record)};
}

std::string ChunkHeader(std::string_view tag, uint32_t size)
{
    // The size counts the body alone, without these 8 bytes.
    return std::string(tag) + BytesOf(size);
}

std::string Chunk(std::string_view tag, const std::string& body)
{
    return ChunkHeader(tag, static_cast<uint32_t>(body.size())) + body;
}

void Write(const FS::File& file, std::string_view bytes)
{
    file.Write(bytes.data(), bytes.size());
}

} // namespace

// The parameter has been moved from by the time the file is opened, hence this->path.
AviWriter::AviWriter(std::string path, const AviFormat& format)
    : path(std::move(path)), format(format), file(FS::HomePath::OpenMode(this->path, FS::openMode_t::MODE_WRITE)),
      moviSize(TAG_SIZE)
{
    Write(file, Header(0, 0));
    indexFile = FS::HomePath::OpenMode(IndexPath(), FS::openMode_t::MODE_WRITE);
    Write(indexFile, ChunkHeader("idx1", 0));
}

AviWriter::~AviWriter()
{
    std::error_code err;
    FS::HomePath::DeleteFile(IndexPath(), err);
    if (err) {
        Log::Notice("Failed to delete file '%s': %s\n", IndexPath(), err.message());
    }
}

int64_t AviWriter::SizeWith(size_t frameSize) const
{
    // An upper bound, with one byte for padding whether needed or not. A first frame of 1000 bytes
    // gives 220 + 4 + 1009 + 24 = 1257. The sum is 64 bits wide, so it can exceed what the file's
    // 32-bit sizes hold without wrapping.
    const int64_t chunk = CHUNK_HEADER_SIZE + static_cast<int64_t>(frameSize) + 1;
    const int64_t index = CHUNK_HEADER_SIZE + (int64_t{numVideoFrames} + 1) * INDEX_ENTRY_SIZE;
    return int64_t{FRAMES_OFFSET} + moviSize + chunk + index;
}

uint64_t AviWriter::FrameCost(size_t frameSize)
{
    // The index entry counts twice, because it is written to the index file and later copied into
    // the video: 1000 bytes cost 1041.
    return CHUNK_HEADER_SIZE + frameSize + 1 + 2 * INDEX_ENTRY_SIZE;
}

void AviWriter::AddFrame(Util::ByteSpan frame)
{
    const auto size = static_cast<uint32_t>(frame.size());
    // Chunks start at even offsets. A frame of 1001 bytes gets one zero byte after it, which the
    // stored size leaves out.
    const uint32_t padding = size % 2;
    Write(file, ChunkHeader(FRAME_TAG, size));
    Write(file, Util::AsText(frame));
    Write(file, {"\0", padding});

    // moviSize is still the value before this frame, which is the chunk's offset from the tag
    // "movi": 4 for the first frame.
    const uint32_t indexEntry[] = {KEY_FRAME, moviSize, size};
    Write(indexFile, FRAME_TAG);
    Write(indexFile, BytesOf(indexEntry));

    moviSize += CHUNK_HEADER_SIZE + size + padding;
    numVideoFrames++;
    maxRecordSize = std::max(maxRecordSize, size);
}

void AviWriter::Finish()
{
    indexFile.Seek(0, SEEK_SET);
    // Replaces the header with size 0 that the constructor wrote; the entries behind it stay in
    // place.
    Write(indexFile, ChunkHeader("idx1", numVideoFrames * INDEX_ENTRY_SIZE));
    // Closed before it is opened again for reading, so that buffered entries reach the file.
    indexFile.Close();
    FS::HomePath::OpenMode(IndexPath(), FS::openMode_t::MODE_READ).CopyTo(file);

    // The position is the end of the copied index, hence the whole file's size. It has to be read
    // before seeking back.
    const auto fileSize = static_cast<uint32_t>(file.Tell());
    file.Seek(0, SEEK_SET);
    Write(file, Header(fileSize - CHUNK_HEADER_SIZE, moviSize));
    file.Close();
}

std::string AviWriter::Header(uint32_t riffSize, uint32_t moviListSize) const
{
    const std::string stream = Chunk("LIST", "strl" + Chunk("strh", StreamHeader()) + Chunk("strf", StreamFormat()));
    return ChunkHeader("RIFF", riffSize) + "AVI " + Chunk("LIST", "hdrl" + Chunk("avih", MainHeader()) + stream) +
           ChunkHeader("LIST", moviListSize) + "movi";
}

std::string AviWriter::MainHeader() const
{
    return BytesOf(MainHeaderRecord{
        .microsecondsPerFrame = static_cast<uint32_t>(1e6f / static_cast<float>(format.frameRate)),
        .maxBytesPerSecond = maxRecordSize * static_cast<uint32_t>(format.frameRate),
        .totalFrames = numVideoFrames,
        .suggestedBufferSize = maxRecordSize,
        .width = format.width,
        .height = format.height,
    });
}

std::string AviWriter::StreamHeader() const
{
    // Rate divided by scale is the frames per second, so with scale 1 the rate is stored as it is.
    return BytesOf(StreamHeaderRecord{
        .handler = format.motionJpeg ? MJPG_TAG : 0,
        .rate = format.frameRate,
        .length = numVideoFrames,
        .suggestedBufferSize = maxRecordSize,
        .right = static_cast<uint16_t>(format.width),
        .bottom = static_cast<uint16_t>(format.height),
    });
}

std::string AviWriter::StreamFormat() const
{
    const auto pixels = static_cast<uint32_t>(format.width * format.height);
    // Raw frames take 3 bytes per pixel: 640 x 480 gives 921600.
    return BytesOf(BitmapRecord{
        .width = format.width,
        .height = format.height,
        .compression = format.motionJpeg ? MJPG_TAG : 0,
        .imageSize = format.motionJpeg ? pixels : pixels * (BITS_PER_PIXEL / 8),
    });
}
