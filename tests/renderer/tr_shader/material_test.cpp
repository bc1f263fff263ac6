// The material system without a window: files come from memory, and the only images are the built-in ones.
#include "renderer/tr_shader/material_test.h"

#include "core/cvar/legacy_cvar.h"
#include "core/cvar/registry.h"
#include "renderer/tr_common/cvars/registration.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_skin/skin.h"

#include <memory>

namespace {

// Kept at file scope because the functions lent to ri are handed no fixture. ReadFile and
// ListFiles return pointers into these strings, which hold until Load assigns the next set.
std::vector<Support::PakFile> currentFiles;
std::vector<std::string> currentArguments;

// Blocks of their own, so that the address sanitizer sees every overrun.
std::vector<std::unique_ptr<std::byte[]>> hunkBlocks;

// make_unique zeroes the bytes, so records start out cleared. A block stays at its address when
// the vector grows, and lives until the fixture is destroyed.
void* AllocateBlock(int64_t size, ha_pref)
{
    return hunkBlocks.emplace_back(std::make_unique<std::byte[]>(size)).get();
}

// Hands out the stored text itself, not a copy, which is why FS_FreeFile has nothing to do. The
// path must match exactly, case included. An empty file gives 0, a missing one -1 and a null
// buffer.
int ReadFile(const char* path, void** buffer)
{
    for (Support::PakFile& file : currentFiles) {
        if (file.path == path) {
            *buffer = file.content.data();
            return static_cast<int>(file.content.size());
        }
    }
    *buffer = nullptr;
    return -1;
}

char** ListFiles(const char* directory, const char* extension, int* count)
{
    // The array is shared by all calls, so a second call overwrites the list that the first
    // returned.
    static std::vector<char*> names;
    names.clear();
    const std::string prefix = std::string(directory) + "/";
    for (Support::PakFile& file : currentFiles) {
        if (file.path.starts_with(prefix) && file.path.ends_with(extension)) {
            // Points past the directory: "scripts/a.shader" is listed as "a.shader".
            names.push_back(file.path.data() + prefix.size());
        }
    }
    *count = static_cast<int>(names.size());
    return names.data();
}

void LendServices()
{
    // Clears whatever an earlier test lent; a service not set below stays null.
    ri = {};
    ri.Hunk_Alloc = AllocateBlock;
    ri.Cvar_Get = Cvar_Get;
    ri.Cvar_Set = Cvar_Set;
    ri.Cmd_Argc = [] { return static_cast<int>(currentArguments.size()); };
    ri.Cmd_Argv = [](int index) { return currentArguments.at(index).c_str(); };
    ri.FS_ReadFile = ReadFile;
    ri.FS_FreeFile = [](void*) {};
    ri.FS_ListFiles = ListFiles;
    ri.FS_FreeFileList = [](char**) {};
}

} // namespace

MaterialTest::MaterialTest()
{
    // Comes first because the set-up calls after it may rely on ri.
    LendServices();
    R_RegisterCvars();
    R_InitWaveTables();
    tr.identityLight = 1;
    backEnd.scene.floatTime = 0;
    // Each image gets a record of its own, so tests can tell the images apart by address.
    for (image_t** image : {&tr.defaultImage, &tr.whiteImage, &tr.blackImage, &tr.flatImage, &tr.blackCubeImage}) {
        *image = R_HunkRecord<image_t>();
    }
}

MaterialTest::~MaterialTest()
{
    // Puts back the cvars that Set changed, so that the next test starts from the same settings.
    for (const auto& [name, value] : originalCvars) {
        Cvar_SetImmediately(name, value);
    }
    Cvar::SetLatchedValues();
    R_SetAltShaderTokens("");
    backEnd.activeEntity = nullptr;
    backEnd.activeLight = nullptr;
    // Comes last: the materials, skins and images reached through tr live in these blocks.
    hunkBlocks.clear();
}

std::string MaterialTest::Load(const std::vector<Support::PakFile>& files)
{
    currentFiles = files;
    // Drops older messages, so that the returned text covers this start only.
    log.Take();
    R_InitShaders();
    R_InitSkins();
    return log.Take();
}

const shader_t& MaterialTest::Parse(const std::string& body, shaderType_t type)
{
    // The result of Load is ignored, which leaves the log empty for the lookup. The newlines keep
    // the last keyword of the body apart from the closing brace.
    Load({{"scripts/test.shader", "m\n{\n" + body + "\n}\n"}});
    return *R_FindShader("m", type);
}

const shaderStage_t& MaterialTest::ParseOneStage(const std::string& body)
{
    // A 2D material has no depth companion to take its depth write.
    const shader_t& material = Parse("{\nmap $white\n" + body + "\n}", shaderType_t::Picture);
    if (material.defaulted || material.numStages != 1) {
        // Throws because the ASSERT macros of GoogleTest work only in functions that return void.
        throw std::runtime_error("no usable stage: " + log.Text());
    }
    return *material.stages[0];
}

void MaterialTest::Set(const std::string& name, const std::string& value)
{
    // try_emplace keeps the value from before the first Set, even if a test sets the same cvar
    // twice.
    originalCvars.try_emplace(name, Cvar_VariableString(name.c_str()));
    Cvar_SetImmediately(name, value);
    Cvar::SetLatchedValues();
}

std::string MaterialTest::Run(void (*command)(), std::vector<std::string> arguments)
{
    // The first argument is the command's own name, as index 0 of Cmd_Argv.
    currentArguments = std::move(arguments);
    log.Take();
    command();
    return log.Take();
}
