// Fuzzes the files that need no renderer: packages, sounds and message catalogues.
#include "audio/codecs/codecs.h"
#include "content/sound/wav.h"
#include "core/translation/dictionary.h"
#include "filesystem/pak_path.h"
#include "fuzz/fuzz.h"
#include "support/scratch_file_system.h"
#include "support/shell.h"

#include <gtest/gtest.h>

// Feeds mutated packages, sounds and message catalogues to the engine's own loaders. The seeds are
// valid files, made by test helpers or by command-line tools such as zip and oggenc, and Fuzz::Run
// calls the target once for each input. What a loader returns is ignored, since only a crash or a
// sanitizer's report matters. Packages go through the scratch home directory, while sounds and
// catalogues are passed in memory.
TEST(FileFuzz, Packages)
{
    const Support::ScratchFileSystem fs;
    const std::string path = "pkg/fuzz_1.hpk";
    fs.AddPak("other_1.hpk", {{"other.txt", "other"}});
    fs.AddPak("fuzz_1.hpk",
              {{"a/text.txt", std::string(300, 'x')}, {"a/link", "../a/text.txt", true}, {"DEPS", "other 1\n"}});
    // The -fz option forces Zip64 records even for this tiny file, so mutations also reach the
    // reader's 64-bit fields.
    Support::Shell("cd " + fs.Home().Path() + " && echo text > t && zip -q -0 -fz large.zip t");

    Fuzz::Run({fs.Home().Read(path), fs.Home().Read("large.zip")}, [&](std::string_view input) {
        fs.Home().Write(path, input);
        // Without this, fileMap would still hold the entries of the previous input's package.
        FS::PakPath::ClearPaks();
        std::error_code refused;
        FS::PakPath::InternalLoadPak(*FS::FindPak("fuzz", "1"), std::nullopt, "", refused);
        for (const auto& [name, location] : FS::PakPath::fileMap) {
            FS::PakPath::ReadFile(name, refused);
        }
    });
}

namespace {

// A mutation would otherwise end at the checksum of its page.
std::string WithOggChecksums(std::string file)
{
    constexpr size_t CHECKSUM = 22, SEGMENT_COUNT = 26, HEADER_SIZE = 27;
    constexpr uint32_t POLYNOMIAL = 0x04C11DB7;
    // Reads as 0 beyond the end, so a page cut short in its segment table still gets a length. The
    // cast keeps bytes above 127 from being sign-extended.
    const auto byte = [&](size_t at) -> uint32_t { return at < file.size() ? static_cast<uint8_t>(file[at]) : 0; };

    for (size_t page = file.find("OggS"); page < file.size() && page + HEADER_SIZE <= file.size();) {
        // A page is its header, a table of segment lengths and the segments: with two segments of
        // 255 and 10 bytes it ends 27 + 2 + 265 = 294 bytes after its start.
        size_t end = page + HEADER_SIZE + byte(page + SEGMENT_COUNT);
        for (size_t segment = 0; segment < byte(page + SEGMENT_COUNT); segment++) {
            end += byte(page + HEADER_SIZE + segment);
        }
        uint32_t sum = 0;
        // The checksum is taken over the page with its own field zeroed. Both replacements keep
        // the size, so no offset moves.
        file.replace(page + CHECKSUM, sizeof(sum), Fuzz::BytesOf(sum));
        for (size_t at = page; at < std::min(end, file.size()); at++) {
            sum ^= byte(at) << 24;
            for (int bit = 0; bit < 8; bit++) {
                // sum >> 31 is the bit about to be shifted out, so the polynomial is applied just
                // when that bit is 1.
                sum = sum << 1 ^ (sum >> 31) * POLYNOMIAL;
            }
        }
        file.replace(page + CHECKSUM, sizeof(sum), Fuzz::BytesOf(sum));
        // When a mutated length puts end beyond the file, find returns npos and the loop stops.
        page = file.find("OggS", end);
    }
    return file;
}

} // namespace

TEST(FileFuzz, Sounds)
{
    const Support::ScratchDirectory directory;
    directory.Write("a.wav", Content::WavFile(std::vector(200, 0.5f), 8000));
    Support::Shell("cd " + directory.Path() + " && oggenc -Q a.wav && opusenc --quiet --padding 0 a.wav a.opus");

    Fuzz::Run({directory.Read("a.wav"), directory.Read("a.ogg"), directory.Read("a.opus")}, [](std::string_view input) {
        const std::string sealed = WithOggChecksums(std::string(input));
        Audio::LoadWavCodec("fuzz", input);
        Audio::LoadOggCodec("fuzz", sealed);
        Audio::LoadOpusCodec("fuzz", sealed);
    });
}

TEST(FileFuzz, Catalogues)
{
    const std::string plurals = R"(msgid ""
msgstr "Content-Type: text/plain; charset=ISO-8859-2\n"
"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && (n/100<10 || !n) ? 1 : 2);\n"

#, fuzzy
msgctxt "menu"
msgid "a"
msgstr "\x41\101"

msgid "file"
msgid_plural "files"
msgstr[0] "plik"
msgstr[1] "pliki"
)";
    Fuzz::Run({plurals, Fuzz::SourceFile("game/data/translation/game/de.po")}, [](std::string_view input) {
        const Translation::Dictionary dictionary(Translation::ReadPoFile(input).entries);
        // The seed's rule gives form 2 for 0, form 0 for 1, form 1 for 22 and form 2 for
        // UINT64_MAX. Its entry has no msgstr for form 2.
        for (const uint64_t count : {uint64_t{0}, uint64_t{1}, uint64_t{22}, UINT64_MAX}) {
            dictionary.FindPlural("file", count);
        }
    });
}
