// The reader of command text against the byte-at-a-time reader that it replaced, over random text: every result must
// be the same, byte for byte.
#include "core/command/args.h"
#include "core/command/internal.h"
#include "core/cvar/cvar.h"
#include "core/cvar/flags.h"
#include "core/cvar/registry.h"
#include "core/text/strings.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

namespace {

using namespace std::literals;

// The reader as it was, one byte at a time, kept as written.
namespace Before {

constexpr std::string_view WHITE_SPACE = "\t\n\r ";
constexpr size_t npos = std::string_view::npos;

bool StartsComment(std::string_view text)
{
    return text.starts_with("//") || text.starts_with("/*");
}

bool StartsSeparator(std::string_view text)
{
    // Reads the first byte, so the text must not be empty. The callers check that first.
    return WHITE_SPACE.find(text.front()) != npos || StartsComment(text);
}

size_t BlockCommentSize(std::string_view text)
{
    const size_t close = text.find("*/", 2);
    return close == npos ? text.size() : close + 2;
}

void SkipSeparators(std::string_view& text)
{
    while (!text.empty() && StartsSeparator(text)) {
        // A line comment takes all that is left, not just its line: "a // b\nc" has the one
        // argument "a". Stopping at newlines is the work of FindSeparator.
        text.remove_prefix(text.starts_with("//") ? text.size() : text.starts_with("/*") ? BlockCommentSize(text) : 1);
    }
}

std::string TakeArgument(std::string_view& text)
{
    std::string argument;
    // Quotes may open and close inside an argument, so a"b c"d reads as "ab cd", and a pair of
    // quotes alone gives an empty argument. Tokenise skips separators first, so at least one byte
    // is taken each time and its loop ends.
    for (bool quoted = false; !text.empty() && (quoted || !StartsSeparator(text)); text.remove_prefix(1)) {
        if (text.front() == '"') {
            quoted = !quoted;
            continue;
        }
        // The byte after a backslash is taken as it is, be it a quote or a space. A backslash at
        // the very end stands for itself.
        if (text.front() == '\\' && text.size() > 1) {
            text.remove_prefix(1);
        }
        argument += text.front();
    }
    return argument;
}

// Finds where the first command ends. A newline ends it even within quotes or a line comment, a
// semicolon only outside both, and neither does within a block comment.
size_t FindSeparator(std::string_view text)
{
    enum class State { Normal, Quoted, LineComment } state = State::Normal;
    for (size_t i = 0; i < text.size(); i++) {
        const std::string_view rest = text.substr(i);
        if (rest.front() == '\\') {
            // Skips the escaped byte, in every state.
            i++;
        } else if (rest.front() == '\n' || (rest.front() == ';' && state == State::Normal)) {
            return i;
        } else if (rest.front() == '"' && state != State::LineComment) {
            state = state == State::Quoted ? State::Normal : State::Quoted;
        } else if (state == State::Normal && rest.starts_with("//")) {
            state = State::LineComment;
        } else if (state == State::Normal && rest.starts_with("/*")) {
            i += BlockCommentSize(rest) - 1;
        }
    }
    return npos;
}

std::vector<std::string> Tokenise(std::string_view text)
{
    std::vector<std::string> arguments;
    for (SkipSeparators(text); !text.empty(); SkipSeparators(text)) {
        arguments.push_back(TakeArgument(text));
    }
    return arguments;
}

std::string Escape(std::string_view text)
{
    std::string escaped;
    // Empty text needs quotes, or it would vanish as an argument when read back.
    bool needsQuotes = text.empty();
    for (; !text.empty(); text.remove_prefix(1)) {
        const char c = text.front();
        // Looks at the rest of the text, not at c alone, since a comment mark is two bytes long.
        needsQuotes |= c == ';' || StartsSeparator(text);
        // A newline is escaped even though quotes are added, because FindSeparator splits at a
        // bare one within quotes. So a;b only gets quotes, while a"b becomes a\"b without any.
        if (c == '"' || c == '$' || c == '\\' || c == '\n') {
            escaped += '\\';
        }
        escaped += c;
    }
    return needsQuotes ? '"' + escaped + '"' : escaped;
}

template <typename Transform>
std::string Join(const std::vector<std::string>& args, int start, Transform transform)
{
    static const std::string none;
    std::string text;
    // The start may be negative, and each place below 0 counts as an empty argument: from -1, the
    // arguments a and b give " a b". The size is cast to int so that -1 is not compared as a huge
    // unsigned number.
    for (int i = start; i < static_cast<int>(args.size()); i++) {
        if (i > start) {
            text += ' ';
        }
        text += transform(i >= 0 ? args[i] : none);
    }
    return text;
}

std::vector<std::string_view> SplitCommands(std::string_view rest)
{
    std::vector<std::string_view> commands;
    // Runs at least once, so empty text gives one empty command. "a;;b" gives three, the middle
    // one empty, but a separator at the very end adds none.
    for (bool finished = false; !finished;) {
        const size_t separator = FindSeparator(rest);
        commands.push_back(rest.substr(0, separator));
        rest.remove_prefix(separator == npos ? rest.size() : separator + 1);
        finished = rest.empty();
    }
    return commands;
}

void AppendEscaped(std::string& output, std::string_view value, bool inQuotes)
{
    // Within quotes, a slash or semicolon has no meaning and needs no backslash. Spaces are never
    // escaped, so a value "a b" outside quotes is later read as two arguments.
    const std::string_view special = inQuotes ? "\"\\$" : "\"\\$/;";
    for (const char c : value) {
        if (special.find(c) != std::string_view::npos) {
            output += '\\';
        }
        output += c;
    }
}

size_t ReferenceSize(std::string_view text)
{
    if (!text.starts_with('$')) {
        return 0;
    }
    const auto nameEnd = std::find_if_not(text.begin() + 1, text.end(), Str::IsNameChar);
    // The size counts both dollar signs: "$ab$" gives 4, and "$$" gives 2 with an empty name. A
    // name that is not closed gives 0, and its dollar sign is then copied as plain text.
    return nameEnd != text.end() && *nameEnd == '$' ? nameEnd - text.begin() + 1 : 0;
}

// How much to copy untouched. A block comment goes whole, so no reference within it is expanded,
// and a backslash goes with its next byte, so an escaped dollar sign starts no reference and an
// escaped quote does not switch inQuotes.
size_t LiteralSize(std::string_view text, bool inQuotes)
{
    if (!inQuotes && text.starts_with("/*")) {
        const size_t close = text.find("*/", 2);
        return close == std::string_view::npos ? text.size() : close + 2;
    }
    return text.starts_with('\\') && text.size() > 1 ? 2 : 1;
}

std::optional<Cmd::Expansion> ExpandCvars(std::string_view text, size_t limit)
{
    Cmd::Expansion expansion;
    std::string& output = expansion.text;
    bool inQuotes = false;
    while (!text.empty()) {
        // Checked before each step and once more at the end, so the output can pass the limit by
        // one piece before it is refused. A result of exactly the limit is accepted.
        if (output.size() > limit) {
            return std::nullopt;
        }
        size_t size = ReferenceSize(text);
        if (size > 0) {
            const std::string_view name = text.substr(1, size - 2);
            // Only the first secret cvar that the text names is kept.
            if (expansion.secret.empty() && (Cvar::GetFlags(name).value_or(0) & Cvar::SECRET)) {
                expansion.secret = name;
            }
            // The value goes straight to the output and is not scanned again, so references within
            // it stay unexpanded, and its quotes do not change inQuotes.
            AppendEscaped(output, Cvar::GetValue(name), inQuotes);
        } else {
            size = LiteralSize(text, inQuotes);
            output += text.substr(0, size);
            inQuotes ^= text.front() == '"';
        }
        text.remove_prefix(size);
    }
    return output.size() > limit ? std::nullopt : std::optional(std::move(expansion));
}

} // namespace Before

Cvar::Cvar<std::string> secret("t.reader.secret", "a secret that text names", Cvar::SECRET, "se\"c/*r;e$t");

// Bytes that mean something to one reader or another, the likelier twice, and some that mean nothing: control bytes,
// white space that is none, and bytes of UTF-8 whole and broken.
constexpr std::string_view BYTES = "\"\"\\\\$$;//**\n\n  \t\r\x01\x0b\x0c\x7f\xc3\xa9\x80\xff\0ab.v_"sv;
// Longer pieces: references, runs long enough to fill whole blocks, comment marks and command names.
constexpr std::string_view PIECES[] = {"$t.reader.a$",
                                       "$t.reader.b$",
                                       "$t.reader.secret$",
                                       "$none$",
                                       "$$",
                                       "$t.reader",
                                       "vvvvvvvvvvvvvvvvvvvvvvv",
                                       "*/",
                                       "/*",
                                       "//",
                                       "echo",
                                       "bind F7 ",
                                       "\xe4\xb8\xad"};

std::string RandomText(std::mt19937& random, size_t pieces)
{
    std::string text;
    for (size_t i = 0; i < pieces; i++) {
        // One draw covers both tables: numbers below BYTES.size() pick a byte, the rest a piece.
        // BYTES is an sv literal, so its size also counts the zero byte and what follows it.
        const size_t piece = random() % (BYTES.size() + std::size(PIECES));
        if (piece < BYTES.size()) {
            text += BYTES[piece];
        } else {
            text += PIECES[piece - BYTES.size()];
        }
    }
    return text;
}

// One time in eight the size goes up to 399 pieces, otherwise up to 23. Zero is possible, so empty
// text is read as well.
size_t RandomSize(std::mt19937& random)
{
    // Mostly short, as commands are, now and then long enough for many blocks.
    return random() % 8 == 0 ? random() % 400 : random() % 24;
}

std::vector<std::string> Arguments(const Cmd::Args& args)
{
    return {args.begin(), args.end()};
}

void ExpectSameExpansion(std::string_view text, size_t limit)
{
    const std::optional<Cmd::Expansion> before = Before::ExpandCvars(text, limit);
    const std::optional<Cmd::Expansion> now = Cmd::ExpandCvars(text, limit);
    // Both readers must agree on refusing the text before the contents can be compared. The
    // failure message prints the text with its control bytes escaped.
    ASSERT_EQ(before.has_value(), now.has_value()) << testing::PrintToString(text) << " within " << limit;
    if (before) {
        ASSERT_EQ(before->text, now->text) << testing::PrintToString(text);
        ASSERT_EQ(before->secret, now->secret) << testing::PrintToString(text);
    }
}

void ExpectSameReading(std::string_view text)
{
    const Cmd::Args args(text);
    const std::vector<std::string> before = Before::Tokenise(text);
    ASSERT_EQ(Arguments(args), before) << testing::PrintToString(text);
    ASSERT_EQ(Cmd::Escape(text), Before::Escape(text)) << testing::PrintToString(text);
    // -1 lies before the first argument and Argc() behind the last, where the joined text is
    // empty.
    for (const int start : {-1, 0, 1, 2, args.Argc()}) {
        ASSERT_EQ(args.ConcatArgs(start), Before::Join(before, start, [](const std::string& a) { return a; }))
            << testing::PrintToString(text) << " from " << start;
        ASSERT_EQ(args.EscapedArgs(start), Before::Join(before, start, Before::Escape))
            << testing::PrintToString(text) << " from " << start;
    }
    ASSERT_EQ(Cmd::SplitCommands(text), Before::SplitCommands(text)) << testing::PrintToString(text);
    const char* const end = text.data() + text.size();
    const size_t separator = Before::FindSeparator(text);
    // SplitCommand gives the start of the next command, one byte past the separator, or the end if
    // there is none.
    ASSERT_EQ(Cmd::SplitCommand(text.data(), end), separator == Before::npos ? end : text.data() + separator + 1)
        << testing::PrintToString(text);
}

// The parameter seeds the generator. The standard fixes the numbers of mt19937, and they are
// reduced with % instead of a library distribution, so a seed gives the same texts on every run.
class Reader : public testing::TestWithParam<uint32_t> {};

TEST_P(Reader, ReadsRandomTextAsTheByteAtATimeReaderDid)
{
    std::mt19937 random(GetParam());
    for (int i = 0; i < 4000; i++) {
        if (i % 100 == 0) {
            // The values are random text too, so they bring quotes, comment marks and references
            // into the expansion. They change every 100 rounds.
            Cvar::SetValue("t.reader.a", RandomText(random, RandomSize(random)));
            Cvar::SetValue("t.reader.b", RandomText(random, 2));
        }
        const std::string text = RandomText(random, RandomSize(random));
        ExpectSameReading(text);
        ExpectSameExpansion(text, std::string::npos);
        // A limit from 0 to twice the text's size makes some expansions pass and others be
        // refused. The + 1 keeps the divisor above zero for empty text.
        ExpectSameExpansion(text, random() % (text.size() * 2 + 1));
        // What the expansion gives is read next.
        if (const std::optional<Cmd::Expansion> expanded = Cmd::ExpandCvars(text, std::string::npos)) {
            ExpectSameReading(expanded->text);
        }
        // A failed ASSERT leaves only the helper that it stands in, so the loop has to stop itself
        // at the first difference.
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Reader, testing::Values(1u, 2u, 3u, 20261230u));

} // namespace
