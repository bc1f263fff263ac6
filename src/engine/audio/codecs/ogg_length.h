// How long an Ogg file says its sound is, read from its pages without decoding them.
#pragma once

#include <cstdint>
#include <string_view>

namespace Audio {

// The frames that the first logical stream spans from its first page of sound to its last page, at the rate of its
// granule positions (48 kHz for Opus, the stream's rate for Vorbis). At most what a valid file decodes to, short of a
// page; 0 when the file does not tell. Hostile files may lie, so the decoded bytes must still be counted.
int64_t OggStreamFrames(std::string_view file);

// The frames that an Opus decoder plays from the start of the file: those of its chained Opus streams, up to the first
// whose channel count is not `channels`, each from its first page of sound to its last page, at 48 kHz. At most what a
// valid file decodes to, short of a page per stream; the whole file is read. Hostile files may lie, so the decoded
// bytes must still be counted.
int64_t OpusChainFrames(std::string_view file, int channels);

} // namespace Audio
