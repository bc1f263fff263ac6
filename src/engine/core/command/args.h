// One command line as a list of arguments, and the way back from any text to an argument.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Cmd {

// Argument 0 is the command's name as typed.
class Args {
public:
    Args() = default;
    explicit Args(std::string_view text);
    explicit Args(std::vector<std::string> arguments) : arguments(std::move(arguments)) {}

    int Argc() const { return static_cast<int>(arguments.size()); }

    // The empty text when there is no such argument.
    const std::string& Argv(int index) const;

    // The arguments from `start` on, joined by blanks: as they are, or so that tokenising gives them back.
    std::string ConcatArgs(int start) const;
    std::string EscapedArgs(int start) const;

    // The arguments from `start` on, as a command line of their own.
    Args From(int start) const;

    auto begin() const { return arguments.begin(); }
    auto end() const { return arguments.end(); }

private:
    std::vector<std::string> arguments;
};

// Writes any text so that it passes the command buffer, cvar expansion and the tokeniser as one unchanged argument.
std::string Escape(std::string_view text);

// The position just after the ';' or line feed that ends the first command, or `end`.
const char* SplitCommand(const char* begin, const char* end);

// The commands of a text, without their separators. An empty text is one empty command.
std::vector<std::string_view> SplitCommands(std::string_view text);

// The same one at a time, for a text that may hold far more commands than are wanted.
class CommandSplitter {
public:
    explicit CommandSplitter(std::string_view text) : rest(text) {}

    // None once the text is used up.
    std::optional<std::string_view> Next();

private:
    std::string_view rest;
    bool finished = false;
};

} // namespace Cmd
