// Reads the definition of one material: its tokens, and the values that keywords of every level share.
#include "renderer/tr_shader/parse/reader.h"

#include <cstring>

#include "core/text/script_tokens.h"

namespace {

// The spellings that NameToGenFunc accepts, in any case. An unlisted one becomes a sine there, so
// a new function needs a row here to be usable.
constexpr NamedValue<genFunc_t> waveFunctions[] = {
    {"sin", genFunc_t::Sin},
    {"square", genFunc_t::Square},
    {"triangle", genFunc_t::Triangle},
    {"sawtooth", genFunc_t::Sawtooth},
    {"inversesawtooth", genFunc_t::InverseSawtooth},
    {"noise", genFunc_t::Noise},
};

// A missing argument reads as empty and so differs from the parenthesis; the end of the line gives
// the same warning as a wrong token.
bool ExpectParenthesis(MaterialReader& reader, std::string_view parenthesis)
{
    if (reader.Argument() != parenthesis) {
        reader.Warn("missing parenthesis in shader '%s'");
        return false;
    }
    return true;
}

} // namespace

// Opens a new line for arguments and may cross line feeds to find the token. The result is a
// string of its own, because the keyword is still needed after its arguments have replaced the
// token.
std::string MaterialReader::Keyword()
{
    lineEnded = false;
    return COM_ParseExt2(&cursor, true);
}

std::string_view MaterialReader::ReadOnLine(const char* (*tokeniser)(const char**, bool))
{
    if (lineEnded) {
        return {};
    }
    const std::string_view token = tokeniser(&cursor, false);
    // The first empty token closes the line. Later reads return at once without calling the
    // tokeniser, until Keyword clears the mark.
    lineEnded = token.empty();
    return token;
}

std::string_view MaterialReader::Argument()
{
    return ReadOnLine(COM_ParseExt2);
}

std::string_view MaterialReader::PlainArgument()
{
    return ReadOnLine(COM_ParseExt);
}

// Only a missing token gives nothing. Any other is converted, even a word, so a default such as
// that of ParsePortal does not apply to it.
std::optional<float> MaterialReader::Number()
{
    const std::string_view token = Argument();
    if (token.empty()) {
        return std::nullopt;
    }
    return Str::ToFloat(token);
}

bool MaterialReader::Numbers(std::initializer_list<float*> targets)
{
    for (float* target : targets) {
        const std::optional<float> number = Number();
        if (!number) {
            return false;
        }
        *target = *number;
    }
    return true;
}

void MaterialReader::Expression(expression_t& expression)
{
    if (!lineEnded) {
        // Only a comma leaves the line open. Otherwise ParseExpression has already passed the line
        // feed, and without the mark the next argument would come from the following line. When
        // the line had ended before, the expression is not touched at all.
        lineEnded = !ParseExpression(&cursor, &expression, materialName);
    }
}

void MaterialReader::SkipLine()
{
    // On an ended line the cursor may already be on the next one, which must not be skipped. It
    // may also be null at the end of the text, which strcspn cannot take.
    if (!lineEnded && cursor) {
        // The line feed stays, for the tokeniser to count.
        cursor += std::strcspn(cursor, "\n");
    }
    lineEnded = true;
}

genFunc_t NameToGenFunc(const MaterialReader& reader, std::string_view name)
{
    if (const auto* function = FindWord(waveFunctions, name)) {
        return function->value;
    }
    reader.Warn("invalid genfunc name '%s' in shader '%s'", name);
    return genFunc_t::Sin;
}

// For "sin 0 1", the base becomes 0 and the amplitude 1, the phase and the frequency keep their
// values, and one warning follows. With no arguments at all the function stays too, and again
// there is just one warning.
void ParseWaveForm(MaterialReader& reader, waveForm_t& wave)
{
    if (const std::string_view function = reader.Argument(); !function.empty()) {
        wave.func = NameToGenFunc(reader, function);
    }
    if (!reader.Numbers({&wave.base, &wave.amplitude, &wave.phase, &wave.frequency})) {
        reader.Warn("missing waveform parm in shader '%s'");
    }
}

// A result of false leaves the consequence to the caller; ParseFogParms, for one, fails the
// material. Each fault warns once, as the first one ends the reading.
bool ParseVector(MaterialReader& reader, glm::vec3& vector)
{
    if (!ExpectParenthesis(reader, "(")) {
        return false;
    }
    if (!reader.Numbers({&vector.x, &vector.y, &vector.z})) {
        reader.Warn("missing vector element in shader '%s'");
        return false;
    }
    return ExpectParenthesis(reader, ")");
}
