// Translates a module's message and fills its arguments in.
#include "server/game/translated_text.h"

#include "core/command/args.h"
#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "core/text/strings.h"
#include "core/translation/translation.h"

namespace {

// Turns a module's print command into lines in the server's log. SV_PrintTranslatedText splits the
// command and translates the message, whose characters are then copied one by one into a line. At
// each '$', TakeSubstitution consumes the placeholder from the same view, so copying resumes right
// after it.
constexpr size_t MAX_LINE_LENGTH = MAX_STRING_CHARS - 1;

// A full line is logged, and the text goes on in a new one.
void Append(std::string& line, std::string_view text)
{
    if (line.size() + text.size() > MAX_LINE_LENGTH) {
        Log::Notice(line);
        line.clear();
    }
    line += text.substr(0, MAX_LINE_LENGTH);
}

// Consumes what follows a '$' and returns what it stands for.
std::string TakeSubstitution(std::string_view& rest, const Cmd::Args& args, int messageIndex)
{
    // Without a character after the digits, the placeholder is unfinished: the rest is swallowed
    // and nothing is printed for it.
    const size_t digits = rest.find_first_not_of("0123456789");
    if (digits == std::string_view::npos) {
        rest = {};
        return "";
    }
    const std::optional<int> number = Str::ParseInt(rest.substr(0, digits));
    rest.remove_prefix(digits);
    // Drops the 't', so that "$1t$" and "$1$" look the same from here on.
    if (digits > 0 && rest.starts_with("t$")) {
        rest.remove_prefix(1);
    }
    const bool isArgument = digits > 0 && rest.front() == '$';
    // Removes the character after the digits in either case: the closing '$' of "$1$", or the
    // second one of "$$".
    rest.remove_prefix(1);

    if (!isArgument) {
        return "$";
    }
    return number && *number < args.Argc() ? Trans_GettextGame(args.Argv(messageIndex + *number)) : "";
}

// Returns the last line.
std::string TranslateText_Internal(std::string_view message, const Cmd::Args& args, int messageIndex)
{
    std::string line;
    while (!message.empty()) {
        const std::string_view character = message.substr(0, 1);
        message.remove_prefix(1);
        if (character == "$") {
            Append(line, TakeSubstitution(message, args, messageIndex));
        } else {
            Append(line, character);
        }
    }
    return line;
}

} // namespace

void SV_PrintTranslatedText(std::string_view text, bool broadcast, bool plural)
{
    const Cmd::Args args(text);
    // Arguments are counted from the message. With a count in front the message is token 2, so
    // "$1$" means token 3; otherwise it means token 2.
    const int messageIndex = plural ? 2 : 1;
    const std::string& original = args.Argv(messageIndex);
    const std::string message =
        plural ? Trans_GettextGamePlural(original, original, Str::ToInt(args.Argv(1))) : Trans_GettextGame(original);
    Log::Notice("%s%s", broadcast ? "Broadcast: " : "",
                TranslateText_Internal(message.substr(0, MAX_LINE_LENGTH), args, messageIndex));
}
