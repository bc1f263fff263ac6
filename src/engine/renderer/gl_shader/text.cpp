// Finds GLSL files, among the built-in texts or under shaderpath.

#include "renderer/gl_shader/text.h"

#include "core/cvar/flags.h"
#include "core/cvar/legacy_cvar.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "filesystem/path.h"
#include "filesystem/raw_path.h"
#include "renderer/gl_shader/base.h"
#include "renderer/shaders/builtin.h"
#include "renderer/tr_common/globals/globals.h"

namespace {

// A failure to open or to read throws with the path and the system's message, so a returned string
// is what a successful read delivered. It can still be empty, which GetExternalShader rejects.
std::string ReadShaderFile(const std::string& path)
{
    std::error_code error;
    const FS::File file = FS::RawPath::OpenRead(path, error);
    if (error) {
        ThrowShaderError(Str::Format("Cannot load shader from file %s: %s", path, error.message()));
    }
    std::string text = file.ReadAll(error);
    if (error) {
        ThrowShaderError(Str::Format("Failed to read shader from file %s: %s", path, error.message()));
    }
    return text;
}

std::string GetExternalShader(const std::string& name)
{
    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    const std::string path = FS::Path::Build(GetShaderPath(), name);
    log.Notice("Loading shader '%s'", path);

    std::string text = ReadShaderFile(path);
    // Must precede the comparison below, or a file saved with CR LF would count as different from
    // the built-in text.
    NormalizeShaderText(text);

    const char* builtIn = GetInternalShader(name);
    // A difference only warns; the file's text is still the one returned. A name without a
    // built-in text is compared with "", so its non-empty file warns too.
    if (text != (builtIn ? builtIn : "")) {
        log.Warn("Note shader file differs from built-in shader: %s", path);
    }
    if (text.empty()) {
        ThrowShaderError(Str::Format("Shader from file is empty: %s", path));
    }
    return text;
}

} // namespace

std::string GetShaderPath()
{
    return ri.Cvar_Get("shaderpath", "", Cvar::INIT)->string;
}

std::string GetShaderText(const std::string& name)
{
    if (shaderKind == ShaderKind::External) {
        return GetExternalShader(name);
    }
    // shaderKind starts as Unknown, so asking for a text before the start-up has set it ends here.
    if (shaderKind != ShaderKind::BuiltIn) {
        ThrowShaderError("Internal error. ShaderKind not set.");
    }
    const char* text = GetInternalShader(name);
    if (!text) {
        ThrowShaderError(Str::Format("No shader found for shader: %s", name));
    }
    return text;
}

void NormalizeShaderText(std::string& text)
{
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); i++) {
        // Drops a CR only when LF follows, so "a\r\nb" shrinks from 4 characters to 3 and a lone
        // CR stays. At the last character, i + 1 reads the string's terminating null, which
        // std::string permits.
        if (text[i] != '\r' || text[i + 1] != '\n') {
            text[kept++] = text[i];
        }
    }
    text.resize(kept);
}

// Not with the script tokeniser: its buffer is the main thread's, and the render thread builds permutations too.
std::vector<std::string_view> SplitShaderWords(std::string_view list)
{
    std::vector<std::string_view> words = Str::Split(list, ' ');
    // Neighbouring spaces yield empty words: "A  B" splits into "A", "" and "B", and only the two
    // names remain.
    std::erase(words, std::string_view());
    return words;
}
