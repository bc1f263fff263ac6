// The console line: history, running and completion.
#include "core/console/field.h"

#include "core/command/command.h"
#include "core/console/history.h"
#include "core/log/log.h"
#include "core/text/utf8.h"

#include <algorithm>
#include <iterator>

namespace Console {
namespace {

bool IsSlash(char32_t c)
{
    return c == '/' || c == '\\';
}

bool IsBlank(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A separator at the very end starts an empty command; the added blank makes the splitter see it.
Cmd::Args LastCommand(const std::string& text)
{
    const std::string padded = text + " ";
    const std::string_view command = Cmd::SplitCommands(padded).back();
    return Cmd::Args(command.substr(0, command.size() - 1));
}

Cmd::CompletionResult SortedCandidates(const Cmd::Args& args, int argNum)
{
    Cmd::CompletionResult candidates = Cmd::CompleteArgument(args, argNum);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
}

std::string CommonBeginning(const Cmd::CompletionResult& candidates)
{
    std::string common = candidates.front().first;
    for (const auto& [text, description] : candidates) {
        common.resize(Str::LongestIPrefixSize(common, text));
    }
    return common;
}

// Unlike candidates that are all inserted as they are, only those that stay one plain argument of the line (which
// Cmd::Escape leaves as they are) may be; the others are listed. A module's completion, or the name of a package's
// delay, would otherwise put commands of theirs into the line, which then runs as the player's own and stays in the
// history.
Cmd::CompletionResult PlainWords(const Cmd::CompletionResult& candidates)
{
    Cmd::CompletionResult plain;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(plain),
                 [](const auto& candidate) { return Cmd::Escape(candidate.first) == candidate.first; });
    return plain;
}

void ListCandidates(std::string_view line, const Cmd::CompletionResult& candidates)
{
    size_t width = 0;
    for (const auto& [text, description] : candidates) {
        width = std::max(width, text.size());
    }
    Log::Dispatch({Str::Format("^3-> ^*%s", line)});
    for (const auto& [text, description] : candidates) {
        Log::Dispatch({Str::Format("   %s%s %s", text, std::string(width - text.size(), ' '), description)});
    }
}

} // namespace

void Field::HistoryPrev()
{
    const size_t count = History::Size();
    if (count == 0) {
        SetText(GetText());
        return;
    }
    const std::string typed = Str::UTF32To8(GetText());
    if (!typed.empty() && (historyIndex >= count || typed != History::Entry(historyIndex))) {
        savedLine = typed;
    }
    historyIndex = std::clamp<size_t>(historyIndex, 1, count) - 1;
    SetText(Str::UTF8To32(History::Entry(historyIndex)));
}

void Field::HistoryNext()
{
    const size_t count = History::Size();
    if (count == 0 || historyIndex >= count - 1) {
        SetText(Str::UTF8To32(std::exchange(savedLine, {})));
        historyIndex = count;
    } else {
        SetText(Str::UTF8To32(History::Entry(++historyIndex)));
    }
}

void Field::RunCommand(std::string_view defaultCommand)
{
    const std::string typed = Str::UTF32To8(GetText());
    if (typed.empty()) {
        return;
    }
    // What the player typed counts as the player's own, as a line of the command line does.
    if (IsSlash(GetText().front())) {
        Cmd::BufferPlayerCommands(typed.substr(1), true);
    } else if (!defaultCommand.empty()) {
        Cmd::BufferPlayerCommands(Str::Format("%s %s", defaultCommand, Cmd::Escape(typed)), true);
    } else {
        Cmd::BufferPlayerCommands(typed, true);
    }

    History::Add(typed);
    historyIndex = History::Size();
    savedLine.clear();
    Clear();
}

void Field::AutoComplete()
{
    if (GetText().empty() || !IsSlash(GetText().front())) {
        const int position = GetCursorPos();
        SetText(U'/' + GetText());
        SetCursor(position + 1);
    }
    if (GetCursorPos() <= 1) {
        return;
    }

    const Cmd::Args args = LastCommand(Str::UTF32To8(GetText().substr(1, GetCursorPos() - 1)));
    const int argNum = IsBlank(GetText()[GetCursorPos() - 1]) ? args.Argc() : args.Argc() - 1;
    const Cmd::CompletionResult candidates = SortedCandidates(args, argNum);
    if (candidates.empty()) {
        return;
    }

    const Cmd::CompletionResult insertable = PlainWords(candidates);
    if (!insertable.empty()) {
        std::string completion = CommonBeginning(insertable);
        if (insertable.size() == 1 && !IsBlank(GetText()[GetCursorPos()]) && !completion.ends_with('/')) {
            completion += ' ';
        }
        DeletePrev(static_cast<int>(Str::UTF8To32(args.Argv(argNum)).size()));
        Insert(Str::UTF8To32(completion));
    }
    if (candidates.size() > 1 || insertable.empty()) {
        ListCandidates(Str::UTF32To8(GetText()), candidates);
    }
}

} // namespace Console
