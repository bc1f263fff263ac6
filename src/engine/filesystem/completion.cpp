// Completion of file names for console commands.

#include "filesystem/completion.h"

#include "filesystem/home_path.h"
#include "filesystem/pak_path.h"
#include "filesystem/path.h"

namespace FS {
namespace {

// Gathers the candidates for one typed prefix.
class Completer {
public:
    // A prefix that ends in a slash is itself the directory to list; otherwise its last part is an
    // unfinished name. The prefix is kept as a view, so the caller's text must outlive this
    // object.
    Completer(std::string_view prefix, bool allowSubdirs, bool stripExtension)
        : prefix(prefix), directory(prefix.ends_with('/') ? prefix : Path::DirName(prefix)), allowSubdirs(allowSubdirs),
          stripExtension(stripExtension)
    {
    }

    // Passes the directory to be listed to offerEntries. A directory that cannot be listed has no candidates.
    template <typename OfferEntries>
    Cmd::CompletionResult Run(std::string_view root, OfferEntries offerEntries)
    {
        // Without sub-directories, a prefix that already names one, such as "maps/a", can match
        // nothing.
        if (!allowSubdirs && !directory.empty()) {
            return {};
        }
        try {
            offerEntries(Path::Build(root, directory));
        } catch (const std::system_error&) {
            return {};
        }
        // A member is not moved by a plain return, so the move is spelled out. It empties the
        // list, which makes a Completer good for one run.
        return std::move(candidates);
    }

    void Offer(std::string_view name)
    {
        const bool strip = stripExtension && !name.ends_with('/');
        std::string candidate = Path::Build(directory, strip ? Path::StripExtension(name) : std::string(name));
        // The comparison covers the directory too: for the prefix "maps/pl", the entry "plain.bsp"
        // is compared as "maps/plain.bsp".
        if (candidate.starts_with(prefix)) {
            candidates.emplace_back(std::move(candidate), "");
        }
    }

private:
    std::string_view prefix;
    std::string_view directory;
    bool allowSubdirs;
    bool stripExtension;
    Cmd::CompletionResult candidates;
};

bool HasExtension(std::string_view name, std::string_view extension)
{
    return extension.empty() || Path::Extension(name) == extension;
}

} // namespace

Cmd::CompletionResult HomePath::CompleteFilename(std::string_view prefix, std::string_view root,
                                                 std::string_view extension, bool allowSubdirs, bool stripExtension)
{
    Completer completer(prefix, allowSubdirs, stripExtension);
    return completer.Run(root, [&](std::string_view directory) {
        for (const std::string& name : HomePath::ListFiles(directory)) {
            // This listing does not look into sub-directories, so they are offered whatever the
            // extension, even if nothing below them matches.
            if (HasExtension(name, extension) || (allowSubdirs && name.ends_with('/'))) {
                completer.Offer(name);
            }
        }
    });
}

Cmd::CompletionResult PakPath::CompleteFilename(std::string_view prefix, std::string_view root,
                                                std::string_view extension, bool allowSubdirs, bool stripExtension)
{
    Completer completer(prefix, allowSubdirs, stripExtension);
    return completer.Run(root, [&](std::string_view directory) {
        // The recursive listing yields paths of files at any depth, so a directory is offered only
        // on account of a matching file below it.
        for (const std::string_view path : PakPath::ListFilesRecursive(directory)) {
            const size_t slash = path.find('/');
            const bool inSubdir = slash != path.npos;
            if (HasExtension(path, extension) && (allowSubdirs || !inSubdir)) {
                // Only the first step is offered: "base/sub/a.cfg" has its slash at 4 and becomes
                // "base/".
                completer.Offer(inSubdir ? path.substr(0, slash + 1) : path);
            }
        }
    });
}

} // namespace FS
