// Writes the generated files of the stand-in game's packages: make_content DIRECTORY FONT
#include "content/base_package.h"
#include "content/model/game_models.h"
#include "content/proving/proving.h"
#include "content/world/compile.h"
#include "core/error.h"

#include <filesystem>
#include <fstream>
#include <future>

namespace {

using Content::Files;

// Replaces the base and proving directories with newly generated files. The map is compiled on a
// second thread while the main thread makes and writes the others; its bytes are collected last.
void Write(const std::filesystem::path& directory, const Files& files)
{
    for (const auto& [name, contents] : files) {
        const std::filesystem::path path = directory / name;
        // Names contain directories, which an output stream does not create.
        std::filesystem::create_directories(path.parent_path());
        // Flushing before the test brings out errors that would otherwise pass unseen in the
        // destructor.
        if (!(std::ofstream(path, std::ios::binary) << contents << std::flush)) {
            Sys::Error("Could not write %s", path.string());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        Sys::Error("usage: make_content DIRECTORY FONT");
    }
    const std::filesystem::path base = std::filesystem::path(argv[1]) / "base";
    const std::filesystem::path proving = std::filesystem::path(argv[1]) / "proving";
    // Files that are no longer generated would otherwise linger. Whatever else lies in these two
    // directories goes too.
    std::filesystem::remove_all(base);
    std::filesystem::remove_all(proving);

    // Baking the light takes about as long as all the rest.
    auto map = std::async(std::launch::async, [] { return Content::Compile(Content::ProvingWorld()).Bytes(); });
    Write(base, Content::BasePackageFiles(argv[2]));
    Write(base, Content::GameModelFiles());
    Write(proving, Content::ProvingTextures());
    Write(proving, Content::ProvingSky());
    // get() waits for the compilation.
    Write(proving, {{"maps/proving.bsp", map.get()}});
}
