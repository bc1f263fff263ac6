// The syntax of command text: where a command ends, how it falls into arguments, and how to escape one.
#include "core/command/args.h"

#include "core/command/completion.h"
#include "core/command/scan.h"
#include "core/text/strings.h"

#include <algorithm>

namespace Cmd {
namespace {

using Scan::BACKSLASH;
using Scan::BLANK;
using Scan::DOLLAR;
using Scan::LINE_FEED;
using Scan::QUOTE;
using Scan::SEMICOLON;
using Scan::SLASH;

constexpr size_t npos = std::string_view::npos;

bool StartsComment(std::string_view text, size_t at)
{
    // The length is checked before the second byte is read, so a slash that ends the text is an
    // ordinary character.
    return text[at] == '/' && at + 1 < text.size() && (text[at + 1] == '/' || text[at + 1] == '*');
}

// Just after the "*/" that closes the block comment at `at`; an unclosed comment runs to the end.
size_t BlockCommentEnd(std::string_view text, size_t at)
{
    const size_t close = text.find("*/", at + 2);
    return close == npos ? text.size() : close + 2;
}

size_t SkipSeparators(std::string_view text, size_t at)
{
    while (at < text.size()) {
        if (Scan::Has(text[at], BLANK)) {
            at++;
        } else if (StartsComment(text, at)) {
            // A line comment swallows all the remaining text here, line feeds included, whereas
            // FindSeparator ends it at an unescaped line feed.
            at = text[at + 1] == '/' ? text.size() : BlockCommentEnd(text, at);
        } else {
            break;
        }
    }
    return at;
}

// Appends the byte that the backslash at `at` escapes, or the backslash itself when it is the last byte.
size_t TakeEscaped(std::string_view text, size_t at, std::string& argument)
{
    const bool last = at + 1 == text.size();
    argument += text[last ? at : at + 1];
    return at + (last ? 1 : 2);
}

// Ends at a separator outside quotes, or at the end of the text.
size_t TakeArgument(std::string_view text, size_t at, std::string& argument)
{
    // Quotes switch this on and off inside an argument and are not kept: a"b c"d is the one
    // argument ab cd.
    bool quoted = false;
    while (at < text.size()) {
        // Between quotes, blanks and slashes are plain text, so only a quote or a backslash stops
        // the search there.
        const size_t stop =
            quoted ? Scan::Find<QUOTE | BACKSLASH>(text, at) : Scan::Find<BLANK | SLASH | QUOTE | BACKSLASH>(text, at);
        argument.append(text.substr(at, stop - at));
        at = stop;
        if (at == text.size()) {
            break;
        }
        const char c = text[at];
        if (c == '"') {
            quoted = !quoted;
            at++;
        } else if (c == '\\') {
            at = TakeEscaped(text, at, argument);
        } else if (Scan::Has(c, BLANK) || StartsComment(text, at)) {
            break;
        } else {
            // Only a slash that starts no comment gets here, as in maps/a.
            argument += c;
            at++;
        }
    }
    return at;
}

// The position of the separator that ends the first command, or npos.
size_t FindSeparator(std::string_view text)
{
    enum State { NORMAL, QUOTED, LINE_COMMENT } state = NORMAL;
    for (size_t i = 0;; i++) {
        switch (state) {
        case NORMAL:
            i = Scan::Find<BACKSLASH | LINE_FEED | SEMICOLON | QUOTE | SLASH>(text, i);
            break;
        case QUOTED:
            i = Scan::Find<BACKSLASH | LINE_FEED | QUOTE>(text, i);
            break;
        case LINE_COMMENT:
            i = Scan::Find<BACKSLASH | LINE_FEED>(text, i);
            break;
        }
        // A backslash as the last byte moves `i` beyond the end, so this must not test for
        // equality alone.
        if (i >= text.size()) {
            return npos;
        }
        const char c = text[i];
        // Skips the escaped byte in every state, so an escaped line feed doesn't end a command,
        // nor a line comment.
        if (c == '\\') {
            i++;
        } else if (c == '\n' || c == ';') {
            // A ';' is searched for only in the NORMAL state, but a line feed in all three, so an
            // unclosed quote can't run into the next line's command.
            return i;
        } else if (c == '"') {
            state = state == QUOTED ? NORMAL : QUOTED;
        } else if (StartsComment(text, i)) {
            if (text[i + 1] == '/') {
                state = LINE_COMMENT;
            } else {
                i = BlockCommentEnd(text, i) - 1;
            }
        }
    }
}

// White space, a ';' or the start of a comment would end the argument, or the command.
bool NeedsQuotes(std::string_view text)
{
    // Without quotes an empty argument would vanish when the line is tokenised.
    if (text.empty()) {
        return true;
    }
    // Quotes and backslashes aren't looked for, since AppendEscaped escapes them with or without
    // surrounding quotes. A lone slash needs none either: a/b stays bare, a//b is quoted.
    for (size_t i = 0; (i = Scan::Find<BLANK | SEMICOLON | SLASH>(text, i)) < text.size(); i++) {
        if (text[i] != '/' || StartsComment(text, i)) {
            return true;
        }
    }
    return false;
}

// For example, a b"c is written as "a b\"c", which TakeArgument reads back as the same text.
void AppendEscaped(std::string& output, std::string_view text)
{
    const bool quoted = NeedsQuotes(text);
    if (quoted) {
        output += '"';
    }
    // The buffer cuts at a bare line feed even between quotes.
    Scan::AppendBackslashed<QUOTE | DOLLAR | BACKSLASH | LINE_FEED>(output, text);
    if (quoted) {
        output += '"';
    }
}

void AppendRaw(std::string& output, std::string_view text)
{
    output.append(text);
}

// A `start` at or past Argc() gives an empty text.
std::string Join(const Args& args, int start, void (*append)(std::string&, std::string_view))
{
    std::string text;
    for (int i = start; i < args.Argc(); i++) {
        if (i > start) {
            text += ' ';
        }
        append(text, args.Argv(i));
    }
    return text;
}

} // namespace

Args::Args(std::string_view text)
{
    // Skipping before each argument, the first included, means that trailing blanks or comments
    // add no empty one, while "" does. TakeArgument then starts on a byte that is no separator, so
    // each round moves on.
    for (size_t at = SkipSeparators(text, 0); at < text.size(); at = SkipSeparators(text, at)) {
        at = TakeArgument(text, at, arguments.emplace_back());
    }
}

const std::string& Args::Argv(int index) const
{
    // Static, because the caller gets a reference that must outlive the call.
    static const std::string none;
    return index >= 0 && index < Argc() ? arguments[index] : none;
}

std::string Args::ConcatArgs(int start) const
{
    return Join(*this, start, AppendRaw);
}

std::string Args::EscapedArgs(int start) const
{
    return Join(*this, start, AppendEscaped);
}

Args Args::From(int start) const
{
    // The clamp keeps the iterator in range: a negative `start` copies all arguments, one past the
    // end gives an empty list.
    return Args(std::vector<std::string>(begin() + std::clamp(start, 0, Argc()), end()));
}

std::string Escape(std::string_view text)
{
    std::string escaped;
    // Leaves room for the two quotes; added backslashes may still make the text grow.
    escaped.reserve(text.size() + 2);
    AppendEscaped(escaped, text);
    return escaped;
}

const char* SplitCommand(const char* begin, const char* end)
{
    const size_t separator = FindSeparator(std::string_view(begin, end - begin));
    // The separator stays with the first command: for "a;b" the result points at b.
    return separator == npos ? end : begin + separator + 1;
}

// The views point into `text`, which must outlive them. "a;;b" gives a, an empty command and b,
// but "a;" gives only a.
std::vector<std::string_view> SplitCommands(std::string_view text)
{
    std::vector<std::string_view> commands;
    CommandSplitter splitter(text);
    while (const std::optional<std::string_view> command = splitter.Next()) {
        commands.push_back(*command);
    }
    return commands;
}

std::optional<std::string_view> CommandSplitter::Next()
{
    // A flag rather than a test of `rest`, so that an empty text still yields its one empty
    // command.
    if (finished) {
        return std::nullopt;
    }
    const size_t separator = FindSeparator(rest);
    // With no separator the count is npos, and substr takes all that is left.
    const std::string_view command = rest.substr(0, separator);
    rest.remove_prefix(separator == npos ? rest.size() : separator + 1);
    finished = rest.empty();
    return command;
}

void AddToCompletion(CompletionResult& candidates, std::string_view prefix, std::initializer_list<CompletionItem> list)
{
    // Matches are added behind what `candidates` already holds, in the order of `list`.
    std::copy_if(list.begin(), list.end(), std::back_inserter(candidates),
                 [prefix](const CompletionItem& item) { return Str::IsIPrefix(prefix, item.first); });
}

} // namespace Cmd
