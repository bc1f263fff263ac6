// Reads the definition of one material, keyword by keyword.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/log/log.h"
#include "core/text/strings.h"
#include "renderer/tr_common/batch/deform.h"
#include "renderer/tr_shader/expression.h"

// A keyword's arguments stand on its line. Once that line has ended, they all read as missing until the next keyword
// is asked for, so no mistake in a script can swallow the following line.
//
// A returned token is valid until the next one is read.
class MaterialReader {
public:
    MaterialReader(const char* text, std::string_view materialName) : cursor(text), materialName(materialName) {}

    // The next token on any line; empty at the end of the text.
    std::string Keyword();

    // Each is empty when it is missing. A plain argument ends only at white space.
    std::string_view Argument();
    std::string_view PlainArgument();
    std::optional<float> Number();

    // Stores numbers until one is missing; false then.
    bool Numbers(std::initializer_list<float*> targets);

    // Reads up to a comma or the line end.
    void Expression(expression_t& expression);

    void SkipLine();

    // The last conversion of `format` is for the material's name.
    template <typename... Args>
    void Warn(std::string_view format, const Args&... args) const
    {
        Log::Warn(format, args..., materialName);
    }

private:
    std::string_view ReadOnLine(const char* (*tokeniser)(const char**, bool));

    const char* cursor;
    std::string_view materialName;
    bool lineEnded = false;
};

// The row of a table whose `name` is the word, in any case; null when there is none.
template <typename Row, size_t Count>
const Row* FindWord(const Row (&table)[Count], std::string_view word)
{
    for (const Row& row : table) {
        if (Str::IsIEqual(row.name, word)) {
            return &row;
        }
    }
    return nullptr;
}

template <typename T>
struct NamedValue {
    std::string_view name;
    T value;
};

// Warns and gives the sine for an unknown name.
genFunc_t NameToGenFunc(const MaterialReader& reader, std::string_view name);

// function base amplitude phase frequency. What is missing gives a warning and stays as it was.
void ParseWaveForm(MaterialReader& reader, waveForm_t& wave);

// ( x y z ). Warns and returns false when it is malformed; the elements read until then are stored.
bool ParseVector(MaterialReader& reader, glm::vec3& vector);
