// The terminal console.
#include "sys/terminal.h"

#include "core/console/field.h"
#include "core/cvar/cvar.h"
#include "core/immortal.h"
#include "core/log/target.h"
#include "core/text/utf8.h"
#include "sys/ansi_color.h"
#include "sys/descriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <mutex>

namespace {

constexpr std::string_view PROMPT = "]";
constexpr std::string_view ERASE_CHARACTER = "\b \b";
constexpr int KEY_CTRL_U = 21;
constexpr int KEY_DELETE = 127;
constexpr int NO_BYTE = -1;

constinit std::atomic<bool> ansiColor = true;
Cvar::Callback<Cvar::Cvar<bool>> com_ansiColor("com_ansiColor", "", Cvar::NONE, true, [](bool on) { ansiColor = on; });
// Unlike an ordinary setting, the text put in front of each line typed at the terminal changes only at the player's
// hand: it runs as the player's own, so a package that set it would run its text with the player's rights.
Cvar::Cvar<std::string> com_consoleCommand("com_consoleCommand", "", Cvar::PLAYER_ONLY, "");

// These are read by the signal handler as well.
constinit std::atomic<bool> ttycon_on = false;
termios TTY_tc; // as found
termios rawAttributes;

// Only the main thread reads input.
Console::Field TTY_field;
bool stdin_active = false;
std::string partialLine;

// Any thread may log, and has to take the input line off the screen for that; so the screen has its own copy of the
// line. Editing, which may itself log, never happens under this lock.
struct Screen {
    std::recursive_mutex mutex;
    std::u32string line;
    int ttycon_hide = 0; // the line is on screen while this is 0
};

Screen& GetScreen()
{
    return Util::Immortal<Screen>();
}

void WriteToStdout(std::string_view text)
{
    if (const std::error_code err = Sys::WriteAll(STDOUT_FILENO, text)) {
        Log::Dispatch({Str::Format("Error writing to the terminal: %d", err.value())},
                      Log::TO_GRAPHICAL_CONSOLE | Log::TO_LOG_FILE);
    }
}

void CON_Hide(Screen& screen)
{
    if (screen.ttycon_hide++ == 0) {
        std::string erasure;
        for (size_t i = 0; i < PROMPT.size() + screen.line.size(); i++) {
            erasure += ERASE_CHARACTER;
        }
        WriteToStdout(erasure);
    }
}

void CON_Show(Screen& screen)
{
    if (--screen.ttycon_hide == 0) {
        WriteToStdout(std::string(PROMPT) + Str::UTF32To8(screen.line));
    }
}

// Keeps the input line off the screen while something else is written.
template <typename Action>
void WithLineHidden(Action action)
{
    Screen& screen = GetScreen();
    const std::lock_guard lock(screen.mutex);
    CON_Hide(screen);
    action(screen);
    CON_Show(screen);
}

void SetInputBlocking(bool blocking)
{
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    fcntl(STDIN_FILENO, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

// The shell put its own settings in place while the process was stopped.
void CON_SigCont(int)
{
    const int savedErrno = errno;
    SetInputBlocking(false);
    if (ttycon_on) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &rawAttributes);
    }
    errno = savedErrno;
}

bool IsInteractive()
{
    const char* const variable = std::getenv("TERM");
    const std::string_view term = variable ? variable : "";
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && isatty(STDERR_FILENO) && term != "raw" && term != "dumb";
}

int ReadByte()
{
    unsigned char byte;
    return read(STDIN_FILENO, &byte, 1) == 1 ? byte : NO_BYTE;
}

void DiscardInput()
{
    while (ReadByte() != NO_BYTE) {
    }
}

void HandleEscapeSequence()
{
    const int introducer = ReadByte();
    const int code = introducer == '[' || introducer == 'O' ? ReadByte() : NO_BYTE;
    if (code == 'A') {
        TTY_field.HistoryPrev();
    } else if (code == 'B') {
        TTY_field.HistoryNext();
    }
    if (code != 'C' && code != 'D') {
        DiscardInput();
    }
}

// The entered line stays on the screen, above a new prompt.
void EnterLine()
{
    {
        Screen& screen = GetScreen();
        const std::lock_guard lock(screen.mutex);
        screen.line.clear();
        WriteToStdout("\n" + std::string(PROMPT));
    }
    TTY_field.RunCommand(com_consoleCommand.Get());
}

void HandleKey(int byte)
{
    if (byte == TTY_tc.c_cc[VERASE] || byte == KEY_DELETE || byte == '\b') {
        TTY_field.DeletePrev();
        DiscardInput();
    } else if (byte == 0 || (byte >= ' ' && byte < KEY_DELETE)) {
        TTY_field.AddChar(byte);
    } else if (byte == '\t') {
        TTY_field.AutoComplete();
    } else if (byte == KEY_CTRL_U) {
        TTY_field.Clear();
    } else if (byte == '\n') {
        EnterLine();
    } else {
        HandleEscapeSequence();
    }
    WithLineHidden([](Screen& screen) { screen.line = TTY_field.GetText(); });
}

// One small read at a time, so that a long pipe cannot overflow the event queue.
std::vector<std::string> ReadPassiveLines()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (!stdin_active || poll(&input, 1, 0) <= 0) {
        return {};
    }
    char text[256];
    const ssize_t count = read(STDIN_FILENO, text, sizeof(text));
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
        return {};
    }

    std::vector<std::string> lines;
    stdin_active = count > 0;
    for (const char c : std::string_view(text, stdin_active ? count : 0)) {
        if (c == '\n') {
            lines.push_back(std::exchange(partialLine, {}));
        } else {
            partialLine += c;
        }
    }
    if (!stdin_active && !partialLine.empty()) {
        lines.push_back(std::exchange(partialLine, {}));
    }
    return lines;
}

class TTYTarget : public Log::Target {
public:
    TTYTarget() { Log::RegisterTarget(Log::TargetSlot::Terminal, this); }

    bool Process(const std::vector<Log::Event>& events) override
    {
        for (const Log::Event& event : events) {
            CON_Print(event.text + "\n");
        }
        return true;
    }
};

TTYTarget tty;

} // namespace

void CON_Init_TTY()
{
    std::signal(SIGTTIN, SIG_IGN);
    std::signal(SIGTTOU, SIG_IGN);
    std::signal(SIGCONT, CON_SigCont);
    SetInputBlocking(false);

    if (!IsInteractive() || tcgetattr(STDIN_FILENO, &TTY_tc) != 0) {
        Log::Notice("tty console mode disabled");
        stdin_active = true;
        return;
    }
    rawAttributes = TTY_tc;
    rawAttributes.c_lflag &= ~(ECHO | ICANON);
    rawAttributes.c_iflag &= ~(INPCK | ISTRIP);
    rawAttributes.c_cc[VMIN] = 1;
    rawAttributes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &rawAttributes);
    ttycon_on = true;
}

void CON_Shutdown_TTY()
{
    std::signal(SIGCONT, SIG_DFL);
    if (ttycon_on.exchange(false)) {
        WriteToStdout(ERASE_CHARACTER);
        tcsetattr(STDIN_FILENO, TCSADRAIN, &TTY_tc);
    }
    SetInputBlocking(true);
}

void CON_Print(std::string_view text)
{
    if (!ttycon_on) {
        Sys::WriteAll(STDERR_FILENO, text);
        return;
    }
    WithLineHidden(
        [text](Screen&) { Sys::WriteAll(STDERR_FILENO, ansiColor ? Color::ToAnsi(text) : std::string(text)); });
}

std::vector<std::string> CON_Input_TTY()
{
    if (!ttycon_on) {
        return ReadPassiveLines();
    }
    for (int byte; (byte = ReadByte()) != NO_BYTE;) {
        HandleKey(byte);
    }
    return {};
}

const std::string& CON_DefaultCommand()
{
    return com_consoleCommand.Get();
}
