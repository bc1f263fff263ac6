// Chooses among the files that an image name may stand for.
#include "renderer/tr_image/lookup.h"

#include "core/log/log.h"
#include "core/text/strings.h"
#include "filesystem/home_path.h"
#include "filesystem/pak_path.h"
#include "renderer/image_files/formats.h"

#include <algorithm>

namespace {

// Turns an image name into decoded texels. R_LoadImage cuts the name out of the text and first
// tries the file with the name's own extension through LoadByExtension. If that gives nothing,
// R_FindImageLoader searches the packages for the name with the extensions of the reader table,
// and the row it returns supplies the reader. That number is an index into imageLoaders, so the
// table's order is also a priority.
struct ImageLoader {
    std::string_view extension;
    imageReader_t read;
    const char* folder = nullptr; // where its files may also lie, for a name that no earlier row has found
};

// Within one package, the earlier row wins.
constexpr ImageLoader imageLoaders[] = {
    {"webp", LoadWEBP}, {"png", LoadPNG},         {"tga", LoadTGA}, {"jpg", LoadJPG},
    {"jpeg", LoadJPG},  {"dds", LoadDDS, "dds/"}, {"crn", LoadCRN}, {"ktx", LoadKTX},
};

std::string FilePath(std::string_view prefix, std::string_view baseName, const ImageLoader& loader)
{
    return Str::Format("%s%s.%s", prefix, baseName, loader.extension);
}

std::string_view FirstWord(std::string_view text)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and a UTF-8
    // name would end at its first such byte.
    const auto isBlank = [](char c) { return static_cast<uint8_t>(c) <= ' '; };
    const auto start = std::ranges::find_if_not(text, isBlank);
    return {start, std::find_if(start, text.end(), isBlank)};
}

DecodedImage LoadByExtension(const std::string& name, std::string_view extension)
{
    const auto loader = std::ranges::find_if(
        imageLoaders, [&](const ImageLoader& row) { return Str::IsIEqual(row.extension, extension); });
    // A file in the home path counts only here; R_FindImageLoader looks in the packages alone.
    if (loader == std::end(imageLoaders) || !(FS::PakPath::FileExists(name) || FS::HomePath::FileExists(name))) {
        return {};
    }
    return loader->read(name, OPAQUE_ALPHA);
}

} // namespace

std::string_view R_ImageBaseName(std::string_view name)
{
    // Searching for both characters stops at the last component: "a.b/wall" finds the slash and
    // stays whole, while "a/wall.tga" gives "a/wall".
    const size_t last = name.find_last_of("./");
    return last != name.npos && last > 0 && name[last] == '.' ? name.substr(0, last) : name;
}

int R_FindImageLoader(std::string_view baseName, const char** prefix)
{
    int chosenRow = -1;
    const char* chosenPrefix = "";
    const FS::LoadedPakInfo* chosenPak = nullptr;

    const auto consider = [&](int row, const char* folder) {
        // The records of the packages lie in load order.
        const FS::LoadedPakInfo* pak = FS::PakPath::LocateFile(FilePath(folder, baseName, imageLoaders[row]));
        // The strict comparison leaves a tie with the earlier row: png and tga in one package give
        // png, but a tga in an earlier package beats both.
        if (pak && (!chosenPak || pak < chosenPak)) {
            chosenRow = row;
            chosenPrefix = folder;
            chosenPak = pak;
        }
    };
    for (int row = 0; row < std::ssize(imageLoaders); row++) {
        consider(row, "");
        if (!chosenPak && imageLoaders[row].folder) {
            consider(row, imageLoaders[row].folder);
        }
    }

    if (prefix) {
        *prefix = chosenPrefix;
    }
    return chosenRow;
}

DecodedImage R_LoadImage(std::string_view text)
{
    const std::string name(FirstWord(text).substr(0, IMAGE_NAME_SIZE - 1));
    if (name.empty()) {
        Log::Warn("NULL parameter for R_LoadImage");
        return {};
    }

    const std::string_view baseName = R_ImageBaseName(name);
    if (baseName.size() < name.size()) {
        if (DecodedImage image = LoadByExtension(name, name.substr(baseName.size() + 1))) {
            return image;
        }
    }

    // What looks like an extension may be part of the name, as in "wall.old".
    for (const std::string_view stem : {std::string_view(name), baseName}) {
        const char* prefix = nullptr;
        // The second stem is reached only when no package has a file for the first; a failed read
        // is returned as it is.
        if (const int row = R_FindImageLoader(stem, &prefix); row >= 0) {
            return imageLoaders[row].read(FilePath(prefix, stem, imageLoaders[row]), OPAQUE_ALPHA);
        }
    }
    return {};
}
