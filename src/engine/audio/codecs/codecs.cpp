// Chooses the file and the codec for a sample's name.
#include "audio/codecs/codecs.h"

#include "audio/state.h"
#include "filesystem/pak_path.h"
#include "filesystem/path.h"

#include <system_error>

namespace Audio {
namespace {

struct SoundLoader {
    const char* extension;
    AudioData (*decode)(std::string_view path, std::string_view file, int64_t maxSize);
};

// In order of preference within one package.
constexpr SoundLoader soundLoaders[] = {{".wav", LoadWavCodec}, {".opus", LoadOpusCodec}, {".ogg", LoadOggCodec}};

// The format of the earliest loaded package that has the sound in any format; null when none has.
const SoundLoader* FindSoundLoader(const std::string& base)
{
    const SoundLoader* best = nullptr;
    const FS::LoadedPakInfo* bestPak = nullptr;
    for (const SoundLoader& loader : soundLoaders) {
        // The records lie in one array, in load order.
        const FS::LoadedPakInfo* pak = FS::PakPath::LocateFile(base + loader.extension);
        if (pak && (!bestPak || pak < bestPak)) {
            best = &loader;
            bestPak = pak;
        }
    }
    return best;
}

AudioData Decode(std::string_view path, const SoundLoader& loader)
{
    std::error_code error;
    const std::string file = FS::PakPath::ReadFile(path, error);
    if (error) {
        audioLogs.Warn("Failed to open %s: %s", path, error.message());
        return {};
    }
    return loader.decode(path, file, AudioData::MAX_SIZE);
}

} // namespace

AudioData RejectFile(std::string_view format, std::string_view path)
{
    audioLogs.Warn(format, path);
    return {};
}

AudioData LoadSoundCodec(std::string_view name)
{
    const std::string_view extension = FS::Path::Extension(name);
    for (const SoundLoader& loader : soundLoaders) {
        if (extension == loader.extension && FS::PakPath::FileExists(name)) {
            return Decode(name, loader);
        }
    }

    std::string base(name);
    const SoundLoader* loader = FindSoundLoader(base);
    if (!loader && !extension.empty()) {
        base = FS::Path::StripExtension(name);
        loader = FindSoundLoader(base);
    }
    if (loader) {
        return Decode(base + loader->extension, *loader);
    }
    if (FS::PakPath::FileExists(base)) {
        return RejectFile("No codec available for opening %s.", base);
    }
    audioLogs.Notice("Sound file '%s' not found.", base);
    return {};
}

} // namespace Audio
