// The console's own commands.
#include "client/client.h"
#include "client/console/console.h"
#include "client/console/cvars.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/log/log.h"
#include "core/text/color.h"
#include "filesystem/free_space.h"

#include <algorithm>
#include <ctime>

namespace {

void Con_Clear_f()
{
    consoleState.lines.clear();
    consoleState.scrollTarget = consoleState.LastLine();
    consoleState.shownBottom = static_cast<float>(consoleState.scrollTarget);
}

std::string TimeStampedName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    char name[64];
    return {name, std::strftime(name, sizeof(name), "%Y%m%d-%H%M%S%z.txt", &local)};
}

void Con_Dump_f()
{
    if (Cmd_Argc() > 2) {
        Cmd_PrintUsage("[<filename>]");
        return;
    }
    const std::string path = "condump/" + (Cmd_Argc() == 2 ? Cmd_Argv(1) : TimeStampedName());
    const fileHandle_t file = FS_FOpenFileWrite(path, FS::bulk_t::CONSOLE_DUMP);
    if (!file) {
        Log::Warn("couldn't open.");
        return;
    }
    bool written = true;
    for (const std::string& line : consoleState.lines) {
        const std::string text = Color::StripColors(line) + '\n';
        if (FS_Write(text.data(), static_cast<int>(text.size()), file) != std::ssize(text)) {
            written = false;
            break;
        }
    }
    // Announced once every line is written and the file closed, so that a dump that lost lines is not reported as done.
    if (FS_FCloseFile(file) == 0 && written) {
        Log::Notice("Dumped console text to %s.\n", path);
    } else {
        Log::Warn("Couldn't write %s.", path);
    }
}

bool ContainsAny(std::string_view line, const Cmd::Args& terms)
{
    const std::string text = Color::StripColors(line);
    return std::any_of(terms.begin(), terms.end(),
                       [&](const std::string& term) { return text.find(term) != text.npos; });
}

void Con_Search_f()
{
    if (Cmd_Argc() < 2) {
        Cmd_PrintUsage("<string>…");
        return;
    }
    console_t& con = consoleState;
    const Cmd::Args terms = Cmd::GetCurrentArgs().From(1);
    const int step = Cmd::GetCurrentArgs().Argv(0) == "searchDown" ? 1 : -1;
    for (int index = con.scrollTarget + step; index >= 0 && index <= con.LastLine(); index += step) {
        if (ContainsAny(con.lines[index], terms)) {
            con.scrollTarget = index;
            return;
        }
    }
}

// A log message holds at most this many bytes, so "grep" repeats a longer line in pieces.
constexpr size_t GREP_PIECE_BYTES = 4095;

// Cut where no UTF-8 sequence is split, unless the piece is one long sequence of continuation bytes.
size_t PieceLength(std::string_view rest)
{
    if (rest.size() <= GREP_PIECE_BYTES) {
        return rest.size();
    }
    size_t length = GREP_PIECE_BYTES;
    while (length > 0 && (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80) {
        --length;
    }
    return length > 0 ? length : GREP_PIECE_BYTES;
}

void LogInPieces(std::string_view line)
{
    do {
        const size_t length = PieceLength(line);
        Log::defaultLogger.WithoutSuppression().Notice("%s", std::string(line.substr(0, length)));
        line.remove_prefix(length);
    } while (!line.empty());
}

void Con_Grep_f()
{
    if (Cmd_Argc() != 2) {
        Cmd_PrintUsage("<string>");
        return;
    }
    const Cmd::Args term = Cmd::GetCurrentArgs().From(1);
    for (const std::string& line : consoleState.lines) {
        if (ContainsAny(line, term)) {
            LogInPieces(line);
        }
    }
}

} // namespace

void Con_ToggleConsole_f()
{
    if (con_autoclear->integer) {
        g_consoleField.Clear();
    }
    Con_SetFieldWidth(g_console_field_width);
    // The key catcher, not the state of the last frame, so that two toggles in one frame cancel out.
    cls.keyCatchers ^= KEYCATCH_CONSOLE;
}

void Con_Prepare()
{
    Con_CreateCvars();
    g_consoleField.Clear();
    Con_SetFieldWidth(g_console_field_width);

    Cmd_AddCommand("toggleConsole", Con_ToggleConsole_f);
    Cmd_AddCommand("clear", Con_Clear_f);
    Cmd_AddCommand("condump", Con_Dump_f);
    Cmd_AddCommand("search", Con_Search_f);
    Cmd_AddCommand("searchDown", Con_Search_f);
    Cmd_AddCommand("grep", Con_Grep_f);
}
