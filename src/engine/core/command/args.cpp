// The syntax of command text: where a command ends, how it falls into arguments, and how to escape one.
#include "core/command/args.h"

#include "core/command/completion.h"
#include "core/text/strings.h"

#include <algorithm>

namespace Cmd {
namespace {

constexpr std::string_view WHITE_SPACE = "\t\n\r ";
constexpr size_t npos = std::string_view::npos;

bool StartsComment(std::string_view text)
{
    return text.starts_with("//") || text.starts_with("/*");
}

bool StartsSeparator(std::string_view text)
{
    return WHITE_SPACE.find(text.front()) != npos || StartsComment(text);
}

// `text` starts with "/*". An unclosed comment runs to the end.
size_t BlockCommentSize(std::string_view text)
{
    const size_t close = text.find("*/", 2);
    return close == npos ? text.size() : close + 2;
}

void SkipSeparators(std::string_view& text)
{
    while (!text.empty() && StartsSeparator(text)) {
        text.remove_prefix(text.starts_with("//") ? text.size() : text.starts_with("/*") ? BlockCommentSize(text) : 1);
    }
}

std::string TakeArgument(std::string_view& text)
{
    std::string argument;
    for (bool quoted = false; !text.empty() && (quoted || !StartsSeparator(text)); text.remove_prefix(1)) {
        if (text.front() == '"') {
            quoted = !quoted;
            continue;
        }
        if (text.front() == '\\' && text.size() > 1) {
            text.remove_prefix(1);
        }
        argument += text.front();
    }
    return argument;
}

// The position of the separator that ends the first command, or npos.
size_t FindSeparator(std::string_view text)
{
    enum class State { Normal, Quoted, LineComment } state = State::Normal;
    for (size_t i = 0; i < text.size(); i++) {
        const std::string_view rest = text.substr(i);
        if (rest.front() == '\\') {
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

template <typename Transform>
std::string Join(const Args& args, int start, Transform transform)
{
    std::string text;
    for (int i = start; i < args.Argc(); i++) {
        if (i > start) {
            text += ' ';
        }
        text += transform(args.Argv(i));
    }
    return text;
}

} // namespace

Args::Args(std::string_view text)
{
    for (SkipSeparators(text); !text.empty(); SkipSeparators(text)) {
        arguments.push_back(TakeArgument(text));
    }
}

const std::string& Args::Argv(int index) const
{
    static const std::string none;
    return index >= 0 && index < Argc() ? arguments[index] : none;
}

std::string Args::ConcatArgs(int start) const
{
    return Join(*this, start, [](std::string_view argument) { return argument; });
}

std::string Args::EscapedArgs(int start) const
{
    return Join(*this, start, Escape);
}

Args Args::From(int start) const
{
    return Args(std::vector<std::string>(begin() + std::clamp(start, 0, Argc()), end()));
}

std::string Escape(std::string_view text)
{
    std::string escaped;
    bool needsQuotes = text.empty();
    for (; !text.empty(); text.remove_prefix(1)) {
        const char c = text.front();
        needsQuotes |= c == ';' || StartsSeparator(text);
        // The buffer cuts at a bare line feed even between quotes.
        if (c == '"' || c == '$' || c == '\\' || c == '\n') {
            escaped += '\\';
        }
        escaped += c;
    }
    return needsQuotes ? '"' + escaped + '"' : escaped;
}

const char* SplitCommand(const char* begin, const char* end)
{
    const size_t separator = FindSeparator(std::string_view(begin, end - begin));
    return separator == npos ? end : begin + separator + 1;
}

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
    if (finished) {
        return std::nullopt;
    }
    const size_t separator = FindSeparator(rest);
    const std::string_view command = rest.substr(0, separator);
    rest.remove_prefix(separator == npos ? rest.size() : separator + 1);
    finished = rest.empty();
    return command;
}

void AddToCompletion(CompletionResult& candidates, std::string_view prefix, std::initializer_list<CompletionItem> list)
{
    std::copy_if(list.begin(), list.end(), std::back_inserter(candidates),
                 [prefix](const CompletionItem& item) { return Str::IsIPrefix(prefix, item.first); });
}

} // namespace Cmd
