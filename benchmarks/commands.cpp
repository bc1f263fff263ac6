// Reading command text from a script, against a bare pass over the same text once its cvars are expanded: each line's
// end found with memchr and the line copied.
#include "client/input/bind_commands.h"
#include "client/input/key_names.h"
#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "support/log_capture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

// The client routes waiting events through this: a program that never opens a window has none.
void Com_EventLoop() {}

namespace {

// A binding of four of these holds 16,000 bytes, just within what a binding may hold.
constexpr size_t VALUE_BYTES = 4000;
constexpr int LONG_LINES = 100;
constexpr int SHORT_LINES = 10'000;
// The keys of the long lines are the characters from here on, which no keyboard layout has to know.
constexpr int32_t FIRST_KEY = 0x3000;

const Cmd::FunctionCmd ignoreCmd("bench.ignore", Cmd::BASE, "", [](const Cmd::Args&) {});

// A player's file that binds keys before the window exists, so that `bind` holds each line back, escaped whole. The
// keys are distinct, so that every line stays held, and the same at each reading, so that a reading replaces the last
// one's lines and what is held stays within the player's room.
std::string LongScript()
{
    std::string script;
    for (int line = 0; line < LONG_LINES; line++) {
        const std::string key = Cmd::Escape(Keyboard::KeyToString(Keyboard::Key::FromCharacter(FIRST_KEY + line)));
        script += "bind " + key + " $bench.v$$bench.v$$bench.v$$bench.v$\n";
    }
    return script;
}

// What a player's configuration is made of: settings, bindings with quotes and comments, short references.
std::string ShortScript()
{
    constexpr std::string_view LINES[] = {
        "bench.ignore w +forward\n",
        "bench.ignore cg_fov 90 // wider\n",
        "bench.ignore name \"A Player\"; bench.ignore color 7\n",
        "bench.ignore say \"$bench.s$ is here\" /* greeting */ $bench.s$\n",
        "bench.ignore chat \"say \\\"gg\\\"\"\n",
    };
    std::string script;
    for (int line = 0; line < SHORT_LINES; line++) {
        script += LINES[line % std::size(LINES)];
    }
    return script;
}

void SetValues()
{
    Cvar::SetValue("bench.v", std::string(VALUE_BYTES, 'v'));
    Cvar::SetValue("bench.s", "someone");
}

void RunScript(benchmark::State& state, const std::string& script)
{
    SetValues();
    for (auto _ : state) {
        Cmd::BufferCommandText(script, true);
        Cmd::ExecuteCommandBuffer();
    }
}

// The text that reading the script runs, each line's cvars expanded.
std::string Expanded(const std::string& script)
{
    std::string text;
    for (const std::string_view line : Cmd::SplitCommands(script)) {
        std::string expanded(line);
        for (const auto& [name, value] :
             {std::pair{"$bench.v$", std::string(VALUE_BYTES, 'v')}, std::pair{"$bench.s$", std::string("someone")}}) {
            for (size_t at; (at = expanded.find(name)) != std::string::npos;) {
                expanded.replace(at, std::strlen(name), value);
            }
        }
        text += expanded + '\n';
    }
    return text;
}

void BarePass(benchmark::State& state, const std::string& script)
{
    const std::string text = Expanded(script);
    std::string line;
    for (auto _ : state) {
        for (const char *begin = text.data(), *end = text.data() + text.size(); begin < end;) {
            const char* lineEnd = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
            line.assign(begin, lineEnd);
            benchmark::DoNotOptimize(line.data());
            begin = lineEnd + 1;
        }
    }
}

// The start's reading of the player's files, before the window exists.
void ReadPlayersFile(const std::string& script)
{
    Cmd::BufferPlayerCommands(script, true, Cmd::PlayerOrigin::PLAYERS_FILES);
    Cmd::ExecuteCommandBuffer();
}

void LongCommands(benchmark::State& state)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        state.SkipWithError("the window's video runs, so bind would set its keys at once rather than hold them back");
        return;
    }
    SetValues();
    const std::string script = LongScript();
    {
        // Once before the timing: a line refused, too long or past the room, would be read for less than a held one.
        const Support::LogCapture log;
        ReadPlayersFile(script);
        if (!Keyboard::HasDeferredBindCommands() || log.Contains("Not keeping") || log.Contains("Not binding")) {
            static std::string why;
            const std::string printed = log.Text();
            why = "bind did not hold every line back: " + printed.substr(0, printed.find('\n'));
            state.SkipWithError(why.c_str());
            return;
        }
    }
    for (auto _ : state) {
        ReadPlayersFile(script);
    }
}

void LongCommandsBare(benchmark::State& state)
{
    BarePass(state, LongScript());
}

void ShortCommands(benchmark::State& state)
{
    RunScript(state, ShortScript());
}

void ShortCommandsBare(benchmark::State& state)
{
    BarePass(state, ShortScript());
}

BENCHMARK(LongCommands);
BENCHMARK(LongCommandsBare);
BENCHMARK(ShortCommands);
BENCHMARK(ShortCommandsBare);

} // namespace
