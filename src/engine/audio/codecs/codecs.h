// From a sample's name to a file of the packages, and from its bytes to PCM.
#pragma once

#include "audio/codecs/audio_data.h"

#include <string_view>

namespace Audio {

// The name may lack its extension, or have that of another format than the file's.
AudioData LoadSoundCodec(std::string_view name);

// `file` is the content, which may be hostile. A failure is one warning that names `path`, and an empty result. A sound
// that would decode to more than `maxSize` bytes is refused, without decoding it where the file tells its length.
AudioData LoadWavCodec(std::string_view path, std::string_view file, int64_t maxSize = AudioData::MAX_SIZE);
AudioData LoadOggCodec(std::string_view path, std::string_view file, int64_t maxSize = AudioData::MAX_SIZE);
AudioData LoadOpusCodec(std::string_view path, std::string_view file, int64_t maxSize = AudioData::MAX_SIZE);

constexpr std::string_view DECODED_TOO_LARGE = "%s is too large once decoded.";

// For the codecs: logs the warning, whose format takes the path, and returns the empty result.
AudioData RejectFile(std::string_view format, std::string_view path);

} // namespace Audio
