// The tokens of MD5 files.
#include "renderer/tr_animation/md5_text.h"

#include "core/text/script_tokens.h"
#include "core/text/strings.h"
#include "renderer/tr_animation/loading.h"
#include "renderer/tr_common/shares/model_globals.h"

#include <climits>
#include <cmath>
#include <cstdlib>

// Hands out the tokens of the text from one cursor that all readers move, so calls must come in
// the order of the file. Expect and what builds on it throw on a wrong token, while Integer,
// Number and Name take whatever comes.
const char* Md5Text::Token(Line line)
{
    return COM_ParseExt2(&cursor, line);
}

int Md5Text::Version()
{
    Token(SAME_LINE);
    return Integer();
}

void Md5Text::SkipCommandLine()
{
    // The command line is a quoted string and counts as one token after its keyword.
    Token(ANY_LINE);
    Token(ANY_LINE);
}

void Md5Text::Expect(std::string_view expected, Line line)
{
    const char* const token = Token(line);
    RequireOfModel(Str::IsIEqual(token, expected), "%s: expected '%s' found '%s' in model '%s'", function, expected,
                   token, fileName);
}

void Md5Text::OpenBlock(std::string_view keyword)
{
    Expect(keyword, ANY_LINE);
    Expect("{");
}

int Md5Text::Setting(std::string_view keyword)
{
    Expect(keyword, ANY_LINE);
    return Integer();
}

glm::vec3 Md5Text::Vector(Line line)
{
    Expect("(", line);
    // Braces fix the order of the three reads as x, y, z; parentheses would leave it open.
    const glm::vec3 vector{Number(), Number(), Number()};
    Expect(")");
    return vector;
}

std::string Md5Text::Name(Line line)
{
    return std::string(Token(line)).substr(0, MODEL_NAME_SIZE - 1);
}

int Md5Text::Integer()
{
    // Read as 64 bits first, so that 3000000000 becomes INT_MAX instead of wrapping round.
    return static_cast<int>(std::clamp<long long>(std::strtoll(Token(SAME_LINE), nullptr, 10), INT_MIN, INT_MAX));
}

float Md5Text::Number(Line line)
{
    return Str::ToFloat(Token(line));
}

glm::quat Md5Rotation(const glm::vec3& stored)
{
    // A unit quaternion has squares that add up to 1: for (0.6, 0, 0) this is 0.64 and w is -0.8.
    // Rounding in the file can make it negative, and the root would then be NaN.
    const float square = 1 - glm::dot(stored, stored);
    return {square < 0 ? 0 : -std::sqrt(square), stored};
}
