// Reads a map's file through the engine.
#include "shared/map_file.h"

#include "core/error.h"
#include "module/files.h"

namespace Game {
namespace {

std::string ReadMap(std::string_view mapName)
{
    const std::string path = Str::Format("maps/%s.bsp", mapName);
    std::optional<std::string> bytes = Module::ReadFile(path);
    // The dereference after this check relies on Drop not returning.
    if (!bytes) {
        Sys::Drop("Could not read %s", path);
    }
    return std::move(*bytes);
}

} // namespace

// The order of the members matters: bytes is declared before reader, so it is already filled when
// the reader is built over it.
MapFile::MapFile(std::string_view mapName) : bytes(ReadMap(mapName)), reader(Util::AsBytes(bytes), mapName)
{
    if (!reader.HasKnownVersion()) {
        reader.Refuse("unknown version");
    }
}

} // namespace Game
