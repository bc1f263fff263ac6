// Writes an AVI file with one video stream.
#pragma once

#include "core/byte_reader.h"
#include "filesystem/file.h"

struct AviFormat {
    int width;
    int height;
    int frameRate;
    bool motionJpeg; // else 24-bit rows
};

// Frames go to the file as they come, and their index to a side file that Finish appends. Every failure throws
// std::system_error. It uses no shared state, so any one thread may drive it.
class AviWriter {
public:
    // `path` lies in the home path.
    AviWriter(std::string path, const AviFormat& format);
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Deletes the side file.
    ~AviWriter();

    // The size that the finished file would have with one more frame, at most.
    int64_t SizeWith(size_t frameSize) const;

    // What one frame adds on the disk, at most: its chunk, and its index entry, which is written twice (to the side
    // file, and when finishing).
    static uint64_t FrameCost(size_t frameSize);

    void AddFrame(Util::ByteSpan frame);

    // Appends the index and completes the header.
    void Finish();

    const std::string& Path() const { return path; }
    uint32_t FrameCount() const { return numVideoFrames; }

private:
    std::string IndexPath() const { return path + ".index.dat"; }
    std::string Header(uint32_t riffSize, uint32_t moviListSize) const;
    std::string MainHeader() const;
    std::string StreamHeader() const;
    std::string StreamFormat() const;

    std::string path;
    AviFormat format;
    FS::File file;
    FS::File indexFile;
    uint32_t moviSize; // of the list's tag and all frame chunks
    uint32_t numVideoFrames = 0;
    uint32_t maxRecordSize = 0;
};
