// What the game modules tell the material system at run time: the tokens of alternatives, and material texts.
// Both outlast a restart of the renderer.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/log/log.h"
#include "core/text/script_tokens.h"
#include "core/text/strings.h"
#include "renderer/tr_shader/draft.h"

namespace {

// A longer list is cut after this many characters, even in the middle of a token.
constexpr size_t MAX_WHEN_LIST_LENGTH = 1022;
constexpr std::string_view LOAD_DYNAMIC = "RE_LoadDynamicShader";

std::vector<std::string> whenTokens; // of the alternatives from 1 on

// Only kept: no lookup of a material reads these.
std::vector<std::string> dshader;

// Compares only the first token of the text, ignoring case, so a stored text is known by the word
// it begins with.
bool DefinesName(const std::string& text, std::string_view name)
{
    const char* cursor = text.c_str();
    return Str::IsIEqual(COM_ParseExt(&cursor, true), name);
}

void AddDynamicText(const char* name, const char* text)
{
    try {
        dshader.emplace_back();
    } catch (const std::bad_alloc&) {
        Sys::Error("Couldn't allocate struct for dynamic shader %s", name);
    }
    try {
        // Only the text is stored, not `name`; later calls find the entry by the text's first
        // token.
        dshader.back() = text;
    } catch (const std::bad_alloc&) {
        Sys::Error("Couldn't allocate buffer for dynamic shader %s", name);
    }
}

bool ChangeDynamicText(const char* name, const char* text)
{
    const auto existing = std::ranges::find_if(dshader, [&](const auto& entry) { return DefinesName(entry, name); });
    if (existing != dshader.end()) {
        // A stored text is never replaced: the caller must first remove it with a null text. An
        // empty text counts as an attempt to add and is refused here too.
        if (text) {
            Log::Warn("%s shader %s already exists!", LOAD_DYNAMIC, name);
            return false;
        }
        dshader.erase(existing);
        return true;
    }

    // No entry has this name, so a null text asks to remove something that is not there. That
    // fails just as adding an empty text does.
    if (!text || !*text) {
        Log::Warn("%s new shader %s has NULL shadertext!", LOAD_DYNAMIC, name);
        return false;
    }
    AddDynamicText(name, text);
    return true;
}

} // namespace

void R_SetAltShaderTokens(const char* commaSeparatedTokens)
{
    // Null counts as an empty list, which leaves no tokens at all.
    const std::string_view list = commaSeparatedTokens ? commaSeparatedTokens : "";
    whenTokens.clear();
    for (const std::string_view token : Str::Split(list.substr(0, MAX_WHEN_LIST_LENGTH), ',')) {
        // An empty token ends the list, and whatever follows it is dropped. The size limit keeps
        // the numbers within 1 to 63, because 0 stands for the material itself.
        if (token.empty() || whenTokens.size() == MAX_ALT_SHADERS - 1) {
            break;
        }
        whenTokens.emplace_back(token);
    }
}

// Position plus one, or 0 for an unknown token. After "low,high", the token "HIGH" is found at
// position 1 and gives 2. Of equal tokens the first one counts.
int FindAltShaderToken(std::string_view token)
{
    const auto found = std::ranges::find_if(whenTokens, [&](const auto& name) { return Str::IsIEqual(name, token); });
    return found == whenTokens.end() ? 0 : static_cast<int>(found - whenTokens.begin()) + 1;
}

bool RE_LoadDynamicShader(const char* name, const char* text)
{
    Log::Warn("RE_LoadDynamicShader( name = '%s', text = '%s' )", name, text);

    if (!name && text) {
        Log::Warn("%s called with NULL shadername and non-NULL shadertext:\n%s", LOAD_DYNAMIC, text);
        return false;
    }
    // A null name with a text was turned away above, so here both are null and the whole list
    // goes.
    if (!name) {
        dshader.clear();
        return true;
    }
    if (std::strlen(name) >= MATERIAL_NAME_SIZE) {
        Log::Warn("%s shadername %s exceeds MAX_MVPATH", LOAD_DYNAMIC, name);
        return false;
    }
    return ChangeDynamicText(name, text);
}
