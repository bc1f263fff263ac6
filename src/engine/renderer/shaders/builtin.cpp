// The table of the embedded GLSL files.

#include "renderer/shaders/builtin.h"

#include <iterator>
#include <utility>

namespace {

#include "shader_texts.inc"

} // namespace

// Finds embedded shader texts by name in a map that is filled once from SHADER_TEXTS.
const std::unordered_map<std::string_view, const char*>& BuiltInShaders()
{
    // Filled on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static const std::unordered_map<std::string_view, const char*> shadermap(std::begin(SHADER_TEXTS),
                                                                             std::end(SHADER_TEXTS));
    return shadermap;
}

const char* GetInternalShader(std::string_view name)
{
    const auto found = BuiltInShaders().find(name);
    return found == BuiltInShaders().end() ? nullptr : found->second;
}
