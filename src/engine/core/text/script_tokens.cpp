// The two script tokenisers.
#include "core/text/script_tokens.h"

#include "core/error.h"
#include "core/text/strings.h"

#include <algorithm>
#include <cstring>
#include <string_view>

// Cuts script text into tokens, one for each call, and hands them over in one shared buffer. Both
// parsers first let `SeekToken` empty the buffer and skip blanks and comments, then read either a
// quoted string or a bare token. The next call overwrites the buffer, so a caller that needs a
// token longer has to copy it. The line counter is only ever added to here.
char com_token[MAX_TOKEN_CHARS];
int com_lines;

namespace {

constexpr size_t MAX_TOKEN_LENGTH = MAX_TOKEN_CHARS - 1;

// Entries must be two bytes long, as `EndOfOperator` compares exactly two. A pair that is not
// listed, such as "<<", becomes two tokens.
constexpr std::string_view TWO_BYTE_OPERATORS[] = {"!=", "&&", "&=", "+=", "++", "--",
                                                   "-=", "<=", "==", ">=", "|=", "||"};

// The cast keeps bytes from 0x80 up as text; as signed values they would be negative and count as
// blank. The terminator counts as blank too, so loops over blanks must test for it themselves.
bool IsBlankOrEnd(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// Empties the token and moves the cursor to the start of the next one; false when there is none to read.
bool SeekToken(const char*& cursor, bool crossLines)
{
    com_token[0] = '\0';
    while (cursor) {
        bool passedLineEnd = false;
        for (; *cursor && IsBlankOrEnd(*cursor); cursor++) {
            passedLineEnd |= *cursor == '\n';
            com_lines += *cursor == '\n';
        }
        if (!*cursor) {
            cursor = nullptr;
        } else if (passedLineEnd && !crossLines) {
            return false;
        } else if (cursor[0] == '/' && cursor[1] == '/') {
            // Stops on the line feed instead of passing it, so that the next round counts it and
            // sees the line end.
            cursor += std::strcspn(cursor, "\n");
        } else if (cursor[0] == '/' && cursor[1] == '*') {
            const char* const end = std::strstr(cursor + 2, "*/");
            cursor = end ? end + 2 : nullptr;
        } else {
            return true;
        }
    }
    return false;
}

// Cuts a longer token to 1023 bytes. `copy_n` returns the position after the last byte copied,
// where the terminator goes.
void StoreToken(const char* begin, const char* end)
{
    *std::copy_n(begin, std::min<size_t>(end - begin, MAX_TOKEN_LENGTH), com_token) = '\0';
}

// With `nests`, plain quotes between a pair of escaped ones are ordinary bytes.
void ReadQuoted(const char*& cursor, bool nests)
{
    size_t length = 0;
    bool nested = false;
    for (cursor++; *cursor && (*cursor != '"' || nested); cursor++) {
        // An escaped quote is stored without its backslash. With `nests` it also switches the
        // nesting, so "x \"a "b" c\" y" is one token: x "a "b" c" y.
        if (cursor[0] == '\\' && cursor[1] == '"') {
            cursor++;
            nested = nests && !nested;
        }
        // Bytes that no longer fit are dropped, but the cursor still runs on to the closing quote,
        // so the next token starts in the right place.
        if (length < MAX_TOKEN_LENGTH) {
            com_token[length++] = *cursor;
        }
    }
    com_token[length] = '\0';
    // Steps over the closing quote, or stays on the terminator if the string was never closed.
    cursor += *cursor == '"';
}

// Each comparison adds 0 or 1, so a sign and a point are both optional: "-.5" starts a number,
// "-x" does not.
bool StartsNumber(const char* text)
{
    text += *text == '-';
    text += *text == '.';
    return Str::IsDigit(*text);
}

// The first byte may be a sign and is passed unseen. "-1.5e+3," ends before the comma. The form is
// not checked: "1.2.3" is a single token.
const char* EndOfNumber(const char* text)
{
    text += 1 + std::strspn(text + 1, "0123456789.");
    if (*text == 'e' || *text == 'E') {
        text++;
        text += *text == '+' || *text == '-';
        text += std::strspn(text, "0123456789");
    }
    return text;
}

bool StartsWord(char c)
{
    return Str::IsAlpha(c) || c == '_' || c == '$' || c == '*' || c == '\\' || c == '/';
}

// Digits and "-.:@" may continue a word but not start one, so "a-5" is one word, while "a -5" is a
// word and a number.
const char* EndOfWord(const char* text)
{
    while (StartsWord(*text) || Str::IsDigit(*text) || *text == '-' || *text == '.' || *text == ':' || *text == '@') {
        text++;
    }
    return text;
}

const char* EndOfOperator(const char* text)
{
    const auto startsText = [text](std::string_view op) { return text[0] == op[0] && text[1] == op[1]; };
    return text + (std::any_of(std::begin(TWO_BYTE_OPERATORS), std::end(TWO_BYTE_OPERATORS), startsText) ? 2 : 1);
}

} // namespace

const char* COM_ParseExt(const char** data_p, bool crossLines)
{
    const char*& cursor = *data_p;
    if (!SeekToken(cursor, crossLines)) {
        return com_token;
    }
    if (*cursor == '"') {
        ReadQuoted(cursor, true);
        return com_token;
    }

    const char* const begin = cursor;
    while (!IsBlankOrEnd(*cursor)) {
        cursor++;
    }
    // A word of 1024 bytes or more is not cut but dropped: the token stays empty, as `SeekToken`
    // left it, and the cursor is already past the word.
    if (cursor - begin < MAX_TOKEN_CHARS) {
        StoreToken(begin, cursor);
    }
    return com_token;
}

const char* COM_ParseExt2(const char** data_p, bool crossLines)
{
    if (!data_p) {
        Sys::Error("COM_ParseExt: NULL data_p");
    }
    const char*& cursor = *data_p;
    if (!SeekToken(cursor, crossLines)) {
        return com_token;
    }
    if (*cursor == '"') {
        ReadQuoted(cursor, false);
        return com_token;
    }

    const char* const begin = cursor;
    // Whatever starts neither a number nor a word is taken as an operator. Each branch moves on by
    // at least one byte, so repeated calls reach the end of the text.
    cursor = StartsNumber(begin) ? EndOfNumber(begin) : StartsWord(*begin) ? EndOfWord(begin) : EndOfOperator(begin);
    StoreToken(begin, cursor);
    return com_token;
}
