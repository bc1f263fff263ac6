// Reads ".po" files: lines are joined into keyword statements, and statements into entries.
#include "core/translation/po_reader.h"

#include "core/text/strings.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

namespace Translation {
namespace {

// Turns the text of a catalogue into entries and errors in two passes. ReadStatements joins
// continued strings and carries fuzzy marks from comments to the next statement; ReadPoFile then
// cuts the statements into groups with EntrySize and lets ReadEntry check each group. A bad string
// is only flagged in the first pass, so that the second can reject its entry and carry on with the
// next. Keywords are views into the caller's text, which must therefore outlive the statements.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// ReadEntry makes room for every form up to the index it is given, so this bounds what a single
// "msgstr[...]" can allocate.
constexpr size_t MAX_FORM_INDEX = 100;

// A keyword and the strings that follow it.
struct Statement {
    // The line of the keyword, counted from 1; an error in a continuation line is reported here
    // too.
    int line;
    std::string_view keyword;
    bool afterFuzzyMark;
    std::string text = {};
    bool malformed = false;
};

// Reads digits of a base for as long as there are some, up to a count.
std::optional<char> TakeNumber(std::string_view& text, int base, size_t maxDigits)
{
    unsigned value = 0;
    size_t digits = 0;
    for (; digits < std::min(maxDigits, text.size()); digits++) {
        const int digit = Str::HexDigitValue(text[digits]);
        if (digit < 0 || digit >= base) {
            break;
        }
        value = value * base + digit;
    }
    text.remove_prefix(digits);
    // Only the low byte survives: "\x141" gives 0x41, the same as "\x41".
    return digits > 0 ? std::optional(static_cast<char>(value)) : std::nullopt;
}

// `text` starts after the backslash.
std::optional<char> TakeEscape(std::string_view& text)
{
    // The two strings run in parallel: the byte for an escape letter stands at the letter's index,
    // so a new escape must go into both at the same place.
    constexpr std::string_view LETTERS = "abfnrtv\\\"'?";
    constexpr std::string_view BYTES = "\a\b\f\n\r\t\v\\\"'?";
    if (text.starts_with('x')) {
        text.remove_prefix(1);
        return TakeNumber(text, 16, SIZE_MAX);
    }
    if (const size_t index = text.empty() ? LETTERS.npos : LETTERS.find(text.front()); index != LETTERS.npos) {
        text.remove_prefix(1);
        return BYTES[index];
    }
    // What is left must be octal, such as "\101" for 65. Any other character yields no digits, and
    // with that no value, which makes the string malformed.
    return TakeNumber(text, 8, 3);
}

// Appends the one or more quoted strings that make up the text; false when it holds anything else.
bool AppendStrings(std::string_view text, std::string& output)
{
    bool quoted = false;
    while (!text.empty()) {
        const char c = text.front();
        text.remove_prefix(1);
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            const std::optional<char> byte = c == '\\' ? TakeEscape(text) : c;
            if (!byte) {
                return false;
            }
            output += *byte;
        } else if (c != ' ' && c != '\t') {
            return false;
        }
    }
    // A quote still open at the end is an error, as strings do not run over lines. Output appended
    // before a failure stays, but the caller's malformed flag keeps it from being used.
    return !quoted;
}

std::vector<Statement> ReadStatements(std::string_view text)
{
    std::vector<Statement> statements;
    bool fuzzy = false;
    int lineNumber = 0;
    for (const std::string_view rawLine : Str::Split(text, '\n')) {
        lineNumber++;
        const std::string_view line = Str::Trim(rawLine);
        if (line.starts_with("#~")) {
            fuzzy = false; // the mark belonged to this obsolete entry
        } else if (line.starts_with("#,")) {
            fuzzy |= line.find("fuzzy") != std::string_view::npos;
        } else if (!line.empty() && !line.starts_with('#')) {
            const std::string_view keyword = line.substr(0, line.find_first_of("\" \t"));
            // A line that starts with a quote has an empty keyword and continues the statement
            // before it. If there is none, a statement with an empty keyword is made, so that
            // back() is valid; ReadEntry later rejects it.
            if (!keyword.empty() || statements.empty()) {
                // The exchange clears the mark, so it applies to one statement only.
                statements.push_back({lineNumber, keyword, std::exchange(fuzzy, false)});
            }
            statements.back().malformed |= !AppendStrings(line.substr(keyword.size()), statements.back().text);
        }
    }
    return statements;
}

// The statements up to the start of the next entry.
size_t EntrySize(std::span<Statement> statements)
{
    // A context and the msgid after it open an entry together; otherwise the loop would stop at
    // that msgid. The size is at least 1, which keeps ReadPoFile's loop moving.
    size_t size =
        statements.size() > 1 && statements[0].keyword == "msgctxt" && statements[1].keyword == "msgid" ? 2 : 1;
    while (size < statements.size() && statements[size].keyword != "msgctxt" && statements[size].keyword != "msgid") {
        size++;
    }
    return size;
}

std::optional<size_t> FormIndex(std::string_view keyword)
{
    constexpr std::string_view OPENING = "msgstr[";
    if (!keyword.starts_with(OPENING) || !keyword.ends_with(']')) {
        return std::nullopt;
    }
    // A failed parse becomes -1 and, like any negative number, turns into a huge size_t that the
    // limit below refuses.
    const size_t index =
        Str::ParseInt(keyword.substr(OPENING.size(), keyword.size() - OPENING.size() - 1)).value_or(-1);
    return index <= MAX_FORM_INDEX ? std::optional(index) : std::nullopt;
}

std::optional<PoError> ReadEntry(std::span<Statement> statements, PoEntry& entry)
{
    for (const Statement& statement : statements) {
        if (statement.malformed) {
            return PoError{statement.line, "malformed string"};
        }
    }
    const int firstLine = statements.front().line;
    // Takes the text of the first statement and drops it from the span if it has the keyword;
    // otherwise leaves the span alone. The calls below thus fix the order: msgctxt, msgid,
    // msgid_plural.
    const auto take = [&statements](std::string_view keyword) -> std::optional<std::string> {
        if (statements.empty() || statements.front().keyword != keyword) {
            return std::nullopt;
        }
        return std::move(std::exchange(statements, statements.subspan(1)).front().text);
    };

    entry.fuzzy = statements.front().afterFuzzyMark;
    entry.context = take("msgctxt");
    std::optional<std::string> id = take("msgid");
    if (!id) {
        return PoError{firstLine, "expected msgid"};
    }
    entry.id = std::move(*id);
    // Only the presence of the plural text is kept, not the text itself.
    entry.hasPlurals = take("msgid_plural").has_value();

    for (Statement& statement : statements) {
        const std::optional<size_t> index = entry.hasPlurals ? FormIndex(statement.keyword) : 0;
        if (!index || (!entry.hasPlurals && (statement.keyword != "msgstr" || !entry.forms.empty()))) {
            return PoError{statement.line, "unexpected keyword"};
        }
        // Indices may come in any order. Skipped ones stay empty: a lone "msgstr[2]" gives three
        // forms, the first two empty. A repeated index replaces the earlier text.
        entry.forms.resize(std::max(entry.forms.size(), *index + 1));
        entry.forms[*index] = std::move(statement.text);
    }
    return entry.forms.empty() ? std::optional(PoError{firstLine, "expected msgstr"}) : std::nullopt;
}

} // namespace

PoFile ReadPoFile(std::string_view text)
{
    // Left in place, these bytes would become part of the first keyword, which would then match
    // nothing.
    text.remove_prefix(text.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0);
    std::vector<Statement> statements = ReadStatements(text);

    PoFile file;
    for (std::span<Statement> rest = statements; !rest.empty();) {
        const size_t size = EntrySize(rest);
        PoEntry entry;
        if (const std::optional<PoError> error = ReadEntry(rest.first(size), entry)) {
            file.errors.push_back(*error);
        } else {
            file.entries.push_back(std::move(entry));
        }
        // The group's size was settled before ReadEntry ran, so a rejected entry is skipped whole.
        rest = rest.subspan(size);
    }
    return file;
}

} // namespace Translation
