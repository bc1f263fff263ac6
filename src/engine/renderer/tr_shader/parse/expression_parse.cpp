// Turns the infix text of a material expression into its postfix operations.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/text/script_tokens.h"
#include "renderer/tr_shader/expression.h"
#include "renderer/tr_shader/parse/reader.h"
#include "renderer/tr_shader/scripts.h"

namespace {

using enum opcode_t;

// Each row gives the spelling and the binding strength of one opcode. A precedence of 0 marks what
// ConvertToPostfix does not treat as an operator: operands, parentheses and brackets.
struct OpString {
    std::string_view name;
    opcode_t opcode;
    int precedence = 0; // of an operator; higher binds tighter
};

// In the order of the opcodes.
constexpr OpString opStrings[] = {
    {"bad", Bad},
    {"&&", And, 2},
    {"||", Or, 1},
    {">=", GreaterEqual, 4},
    {"<=", LessEqual, 4},
    {"==", Equal, 3},
    {"!=", NotEqual, 3},
    {"+", Add, 5},
    {"-", Subtract, 5},
    {"/", Divide, 6},
    {"%", Remainder, 6},
    {"*", Multiply, 6},
    {"neg", Negate, 7},
    {"<", Less, 4},
    {">", Greater, 4},
    {"(", OpenParenthesis},
    {")", CloseParenthesis},
    {"[", OpenBracket},
    {"]", CloseBracket},
    {"c", Constant},
    {"time", Time},
    {"parm0", Parm0},
    {"parm1", Parm1},
    {"parm2", Parm2},
    {"parm3", Parm3},
    {"parm4", Parm4},
    {"parm5", Parm5},
    {"parm6", Parm6},
    {"parm7", Parm7},
    {"parm8", Parm8},
    {"parm9", Parm9},
    {"parm10", Parm10},
    {"parm11", Parm11},
    {"global0", Global0},
    {"global1", Global1},
    {"global2", Global2},
    {"global3", Global3},
    {"global4", Global4},
    {"global5", Global5},
    {"global6", Global6},
    {"global7", Global7},
    {"fragmentShaders", FragmentShaders},
    {"frameBufferObjects", FrameBufferObjects},
    {"sound", Sound},
    {"distance", Distance},
    {"table", Table, 8},
};
// Precedence and OpcodeText use the opcode itself as an index into the table. A new opcode
// therefore needs its row at the matching place, and this size has to follow when Table is no
// longer the last one.
static_assert(std::size(opStrings) == static_cast<size_t>(Table) + 1);
static_assert(std::ranges::is_sorted(opStrings, {}, &OpString::opcode));

// Without this list "<=" would be split into "<" and "=". A lone "&" or "=" becomes a token of one
// character, which AddWord reports as unknown.
constexpr std::string_view twoCharacterOperators[] = {"!=", "&&", "<=", "==", ">=", "||"};

using Operations = std::vector<expOperation_t>;

int Precedence(opcode_t opcode)
{
    return opStrings[static_cast<size_t>(opcode)].precedence;
}

// A dot needs a digit behind it, so ".5" is a number and "." alone is not. A sign is not part of a
// number: "-5" is read as "-" and "5", and AddWord decides what the minus means.
bool StartsNumber(const char* text)
{
    return Str::IsDigit(text[0]) || (text[0] == '.' && Str::IsDigit(text[1]));
}

// Stops at a token, a line feed or the terminator.
const char* SkipBlanksAndComments(const char* text)
{
    // The line feed has to be tested first, because it would also pass the test for blanks below,
    // and the expression would run on into the next line.
    while (*text != '\0' && *text != '\n') {
        // As signed values, bytes from 128 up are negative and so are skipped like blanks,
        // whatever the signedness of plain char on the platform.
        if (static_cast<signed char>(*text) <= ' ') {
            ++text;
        } else if (text[0] == '/' && text[1] == '/') {
            // This stops in front of the line feed, so a line comment still lets the expression
            // end with its line.
            text += std::strcspn(text, "\n");
        } else if (text[0] == '/' && text[1] == '*') {
            // A block comment may span lines, and the expression then continues behind it. Without
            // a closing mark, the rest of the text counts as comment.
            const char* end = std::strstr(text + 2, "*/");
            text = end ? end + 2 : text + std::strlen(text);
        } else {
            break;
        }
    }
    return text;
}

// Takes in every digit and dot in a row, then an optional exponent. "2e-3*time" gives "2e-3",
// while "2-3" stops at the minus and gives "2".
const char* EndOfNumber(const char* text)
{
    text += std::strspn(text, "0123456789.");
    if (Str::ToLower(*text) == 'e') {
        text += text[1] == '+' || text[1] == '-' ? 2 : 1;
        text += std::strspn(text, "0123456789");
    }
    return text;
}

const char* EndOfUnquotedToken(const char* text)
{
    if (StartsNumber(text)) {
        return EndOfNumber(text);
    }
    // Digits may follow the first character, so "parm10" stays one token. Any other character,
    // such as a dot or a bracket, ends the word.
    if (Str::IsAlpha(*text) || *text == '_') {
        while (Str::IsAlnum(*text) || *text == '_') {
            ++text;
        }
        return text;
    }
    // The text has a character and so at least a terminator behind it.
    const std::string_view pair(text, 2);
    return text + (std::ranges::count(twoCharacterOperators, pair) > 0 ? 2 : 1);
}

// Takes the cursor on the opening quote and leaves it behind the closing one. Without a closing
// quote, everything up to the end of the text is taken, line feeds included.
std::string ReadQuoted(const char*& text)
{
    std::string token;
    for (++text; *text != '\0' && *text != '"'; ++text) {
        token += *text;
        if (text[0] == '\\' && text[1] == '"') {
            ++text;
        }
    }
    if (*text == '"') {
        ++text;
    }
    return token;
}

// Unlike the script tokenisers, this one never joins '-', '*' or '/' to a neighbour. Empty at a line feed, which it
// consumes, and at the end of the text, where the cursor becomes null.
std::string ParseExpressionElement(const char** data_p)
{
    if (!data_p) {
        Sys::Error("ParseExpressionElement: NULL data_p");
    }
    // A reference to the caller's own cursor, so each step below, and the null at the end, is seen
    // by the caller.
    const char*& text = *data_p;
    // A call after the end of the text just gives another empty token.
    if (!text) {
        return {};
    }

    std::string token;
    text = SkipBlanksAndComments(text);
    if (*text == '\0') {
        text = nullptr;
    } else if (*text == '\n') {
        ++text;
    } else if (*text == '"') {
        token = ReadQuoted(text);
    } else {
        // The end is found before the cursor moves, and exchange hands back the old position as
        // the start of the token.
        const char* start = std::exchange(text, EndOfUnquotedToken(text));
        token.assign(start, text);
    }
    // An overlong token is cut, but the cursor already stands behind all of it, so its tail does
    // not turn up as the next token.
    return token.substr(0, MAX_TOKEN_CHARS - 1);
}

// The tokens of an expression as operations, inside one pair of parentheses.
class InfixList {
public:
    explicit InfixList(std::string_view materialName) : materialName(materialName) {}

    // False when the token does not fit.
    bool Add(const std::string& token)
    {
        const size_t needed = token == "[" || token == "]" ? 2 : 1;
        // A bracket adds two entries and any other token at most one. The strict limit keeps a
        // place for the parenthesis of Close, so the finished list has at most MAX_EXPRESSION_OPS
        // entries.
        if (entries.size() + needed >= MAX_EXPRESSION_OPS) {
            return false;
        }
        // Numbers come first, then tables, then the fixed words, so a shader table named like one
        // of those words hides it.
        if (StartsNumber(token.c_str())) {
            lastValue = Str::ToFloat(token);
            entries.push_back({Constant, lastValue});
        } else if (const shaderTable_t* table = R_FindShaderTable(token)) {
            lastValue = table->index;
            entries.push_back({Table, lastValue});
        } else {
            AddWord(token);
        }
        return true;
    }

    // To be called once, after the last token. The parenthesis added here matches the one the list
    // starts with, and when ConvertToPostfix meets it, the operators still waiting are written
    // out.
    const Operations& Close()
    {
        entries.push_back({CloseParenthesis});
        return entries;
    }

private:
    // An unknown word gives a warning and no entry, and the expression goes on without it. The
    // brackets and "table" return early, so that they keep lastValue; other words reset it.
    void AddWord(std::string_view token)
    {
        const OpString* word = FindWord(opStrings, token);
        switch (const opcode_t opcode = word ? word->opcode : Bad) {
        case OpenBracket:
            // The added parentheses make the index an expression of its own. "[ time + 1 ]"
            // becomes "[ ( time + 1 ) ]", so the sum is complete before the waiting table lookup
            // is written out.
            entries.insert(entries.end(), {{OpenBracket}, {OpenParenthesis}});
            return;
        case CloseBracket:
            entries.insert(entries.end(), {{CloseParenthesis}, {CloseBracket}});
            return;
        case Table:
            entries.push_back({Table, lastValue});
            return;
        case Bad:
            Log::Warn("unknown token '%s' for arithmetic expression in shader '%s'", token, materialName);
            break;
        // A minus subtracts only behind something that has a value: "time - 1" gives Subtract,
        // while "- 1" and "2 * - 1" give Negate. At the start of the text, the list's own open
        // parenthesis makes it a negation.
        case Subtract:
            entries.push_back({EndsInValue() ? Subtract : Negate});
            break;
        default:
            entries.push_back({opcode});
            break;
        }
        lastValue = 0;
    }

    bool EndsInValue() const
    {
        // The list is never empty, since it starts with a parenthesis, so back() is valid even for
        // the first token.
        const opcode_t last = entries.back().type;
        return IsOperand(last) || last == CloseParenthesis || last == CloseBracket || last == Table;
    }

    std::string_view materialName;
    Operations entries = {{OpenParenthesis}};
    float lastValue = 0; // the table that the word "table" refers to
};

// The shunting-yard conversion. False when the parentheses do not match.
bool ConvertToPostfix(const Operations& infix, expression_t& expression)
{
    // Operators and open parentheses wait here until their operands are written. For "1 + 2 *
    // time", "*" (6) does not push out "+" (5), which gives 1 2 time * +. For "1 - 2 - 3", the
    // second minus pushes out the first, as equal precedence is enough, which gives 1 2 - 3 -.
    Operations waiting;

    // False when no open parenthesis is left to stop at.
    const auto outputWaiting = [&](int lowestPrecedence) {
        while (!waiting.empty() && waiting.back().type != OpenParenthesis &&
               Precedence(waiting.back().type) >= lowestPrecedence) {
            // Each infix entry is written at most once, so the limit kept by InfixList::Add also
            // bounds numOps.
            expression.ops[expression.numOps++] = waiting.back();
            waiting.pop_back();
        }
        return !waiting.empty();
    };

    for (const expOperation_t& entry : infix) {
        if (IsOperand(entry.type)) {
            expression.ops[expression.numOps++] = entry;
        } else if (entry.type == OpenParenthesis) {
            waiting.push_back(entry);
        } else if (entry.type == CloseParenthesis) {
            // No precedence is below 0, so this writes out everything back to the open
            // parenthesis. With a surplus ")", as in "1 )", the outer parenthesis is already gone
            // when the last one arrives, and the conversion fails.
            if (!outputWaiting(0)) {
                return false;
            }
            // Drops the open parenthesis itself; grouping leaves no trace in the postfix
            // operations.
            waiting.pop_back();
        } else if (const int precedence = Precedence(entry.type); precedence > 0) {
            // Brackets have precedence 0 and do not get here. A table does, with the highest
            // precedence, and waits until its index is written: a table indexed by time gives
            // time, then the table.
            if (!outputWaiting(precedence)) {
                return false;
            }
            waiting.push_back(entry);
        }
    }
    return true;
}

// Needs a cursor that is not null. ParseExpression calls it only after a token with text, and the
// cursor becomes null only along with an empty one. The line feed is consumed, as at the normal
// end of an expression.
void SkipRestOfLine(const char*& text)
{
    text += std::strcspn(text, "\n");
    if (*text == '\n') {
        ++text;
    }
}

} // namespace

// The view points into the constant table, so it stays valid for the whole run of the program.
std::string_view OpcodeText(opcode_t opcode)
{
    return opStrings[static_cast<size_t>(opcode)].name;
}

// The result tells whether a comma ended the expression, so that more may follow on the line; it
// does not tell whether the expression is usable. That is in `active`, which an invalid expression
// before a comma leaves false while the result is true.
bool ParseExpression(const char** text, expression_t* expression, std::string_view materialName)
{
    *expression = {};

    InfixList infix(materialName);
    std::string token = ParseExpressionElement(text);
    for (; !token.empty() && token != ","; token = ParseExpressionElement(text)) {
        if (!infix.Add(token)) {
            Log::Warn("too many arithmetic expression operations in shader '%s'", materialName);
            SkipRestOfLine(*text);
            return false;
        }
    }

    // The operations are written while converting, so after a failure some may be left in the
    // expression. Go by `active`, not by numOps.
    expression->active = ConvertToPostfix(infix.Close(), *expression);
    if (!expression->active) {
        Log::Warn("invalid infix expression in shader '%s'", materialName);
    }
    return token == ",";
}
