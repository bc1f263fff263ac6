// The cache of linked programs in the home path.

#include "renderer/gl_shader/binary_cache.h"

#include "core/byte_reader.h"
#include "core/log/log.h"
#include "filesystem/free_space.h"
#include "filesystem/home_path.h"
#include "network/digest.h"
#include "renderer/gl_shader/base.h"
#include "renderer/gl_shader/compiler.h"
#include "renderer/gl_shader/text.h"
#include "renderer/tr_common/globals/globals.h"

#include <GL/glew.h>

#include <array>

namespace {

// Stores linked programs as files and loads them back, which spares a later start their
// compilation. Start has to run first: it decides whether the cache is in use and hashes the
// driver strings that go into each header. Save writes a CacheHeader followed by the driver's
// binary; Load reads the same layout and gives the binary to the driver only when the header
// agrees with the one HeaderFor makes for the shader. A wrong version or driver makes Load miss
// until the next Start, while Save goes on writing.
constexpr uint32_t CACHE_VERSION = 4;

// The driver's binary follows.
struct CacheHeader {
    uint32_t version;
    uint32_t checksum;
    uint32_t driverVersionHash;
    std::array<uint32_t, MAX_SHADER_MACROS> macroTypes;
    uint32_t numMacros;
    uint32_t binaryFormat;
    uint32_t binaryLength;
};
// The header goes to and from the file as raw bytes, so its layout is the file format: 12 bytes, 9
// macro types of 4 bytes, and 12 more make 60. Changing MAX_SHADER_MACROS or a field stops the
// build here.
static_assert(sizeof(CacheHeader) == 60);
static_assert(offsetof(CacheHeader, numMacros) == 48);

std::string CachePath(const GLShader& shader, int macroIndex)
{
    return Str::Format("glsl/%s/%s_%u.bin", shader.ProgramName(), shader.ProgramName(), macroIndex);
}

// All but the two fields that describe the binary.
CacheHeader HeaderFor(const GLShader& shader, uint32_t driverVersionHash)
{
    // Zeroing starts numMacros at 0 for the loop below and gives the unused macro slots a fixed
    // content in the file.
    CacheHeader header{};
    header.version = CACHE_VERSION;
    header.checksum = shader.Checksum();
    header.driverVersionHash = driverVersionHash;
    for (const GLCompileMacro* macro : shader.CompileMacros()) {
        header.macroTypes[header.numMacros++] = static_cast<uint32_t>(macro->GetType());
    }
    return header;
}

bool IsSameProgram(const CacheHeader& stored, const CacheHeader& wanted)
{
    // Order counts as well as content: a macro's place gives its bit, so the same macros in
    // another order would make the macro index mean another permutation.
    return stored.numMacros == wanted.numMacros && stored.checksum == wanted.checksum &&
           std::equal(wanted.macroTypes.begin(), wanted.macroTypes.begin() + wanted.numMacros,
                      stored.macroTypes.begin());
}

// Handing the driver any other format is a GL error, not just a failed link.
bool IsKnownFormat(uint32_t format)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &count);
    std::vector<GLint> formats(static_cast<size_t>(count));
    glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, formats.data());
    return std::find(formats.begin(), formats.end(), static_cast<GLint>(format)) != formats.end();
}

// Empty when the file cannot be read.
std::string ReadCacheFile(const std::string& path)
{
    std::error_code error;
    const FS::File file = FS::HomePath::OpenMode(path, FS::openMode_t::MODE_READ, error);
    return error ? std::string() : file.ReadAll(error);
}

} // namespace

void ProgramBinaryCache::Start()
{
    const std::string driver = std::string(glConfig.rendererText) + glConfig.versionText;
    driverVersionHash = static_cast<uint32_t>(Com_BlockChecksum(driver.data(), driver.size()));
    // When either condition fails, Load and Save both return at once and every program is
    // compiled.
    enabled = glConfig2.programBinaries && GetShaderPath().empty();
    binaryCacheInvalidated = false;
}

bool ProgramBinaryCache::Load(const GLShader& shader, int macroIndex, uint32_t program)
{
    if (!enabled || binaryCacheInvalidated) {
        return false;
    }

    const std::string content = ReadCacheFile(CachePath(shader, macroIndex));
    Util::ByteReader file(content);
    // An unreadable file arrives as an empty string and ends here as well.
    if (!file.Contains<CacheHeader>(0, 1)) {
        return false;
    }
    const auto header = file.Read<CacheHeader>();
    // The length comes from the file, so it is checked before ReadBytes uses it; a file that was
    // cut short is a miss.
    if (header.binaryLength > file.Remaining()) {
        return false;
    }

    if (header.version != CACHE_VERSION || header.driverVersionHash != driverVersionHash) {
        Log::Notice("Invalidating shader binary cache");
        binaryCacheInvalidated = true;
        return false;
    }
    // A mismatch here concerns this one program, so the cache stays valid for the others.
    if (!IsSameProgram(header, HeaderFor(shader, driverVersionHash)) || !IsKnownFormat(header.binaryFormat)) {
        return false;
    }

    const Util::ByteSpan binary = file.ReadBytes(header.binaryLength);
    glProgramBinary(program, header.binaryFormat, binary.data(), static_cast<GLsizei>(binary.size()));
    // The driver may still refuse a binary of its own, and reports that only through the link
    // status.
    return IsProgramLinked(program);
}

void ProgramBinaryCache::Save(const GLShader& shader, int macroIndex, uint32_t program) const
{
    if (!enabled) {
        return;
    }
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // A binary left unwritten only costs the next start a compile.
    const std::string path = CachePath(shader, macroIndex);
    if (length <= 0 || !FS::FreeSpace::AllowsFile(FS::bulk_t::PROGRAM_BINARY, path,
                                                  sizeof(CacheHeader) + static_cast<size_t>(length))) {
        return;
    }

    // On the heap, because the render thread builds permutations too.
    std::vector<uint8_t> file(sizeof(CacheHeader) + static_cast<size_t>(length));
    CacheHeader header = HeaderFor(shader, driverVersionHash);
    // This call fills in binaryFormat, so the header is copied to the front of the buffer only
    // afterwards.
    glGetProgramBinary(program, length, nullptr, &header.binaryFormat, file.data() + sizeof(CacheHeader));
    header.binaryLength = static_cast<uint32_t>(length);
    std::memcpy(file.data(), &header, sizeof(header));

    ri.FS_WriteFile(path.c_str(), file.data(), static_cast<int>(file.size()));
}
