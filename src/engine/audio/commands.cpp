// The console commands that play, stop and list sounds.
#include "audio/capture.h"
#include "audio/samples/sample.h"
#include "audio/state.h"
#include "core/command/command.h"
#include "filesystem/completion.h"

namespace Audio {
namespace {

// Ties the console commands to the audio system: the table at the end gives each command its
// handler and, for those that take files, a completion function. The handlers that take files
// check the number of arguments and pass the work on. Those that play or list do not ask whether
// the system is running, because the functions they call do.
Cmd::CompletionResult CompleteEveryFile(int, const Cmd::Args&, std::string_view prefix)
{
    return FS::PakPath::CompleteFilename(prefix, "", "", true, false);
}

Cmd::CompletionResult CompleteFirstFile(int argNum, const Cmd::Args& args, std::string_view prefix)
{
    return argNum == 1 ? CompleteEveryFile(argNum, args, prefix) : Cmd::CompletionResult();
}

void PlaySound(const Cmd::Args& args)
{
    if (args.Argc() == 1) {
        Cmd::PrintUsage(args, "/playSound <file> [<file>…]", "play sound files");
    }
    // Without a file Argc() is 1 and the loop does not run. Outside a registration window, a file
    // that cannot be loaded is heard as the default sample, whose handle RegisterSFX then returns.
    for (int i = 1; i < args.Argc(); i++) {
        StartLocalSound(RegisterSFX(args.Argv(i)));
    }
}

void PlayMusic(const Cmd::Args& args)
{
    if (args.Argc() != 2) {
        Cmd::PrintUsage(args, "/playMusic <file>", "play a music file");
        return;
    }
    StartMusic(args.Argv(1), "");
}

void StopLoopsAndMusic(const Cmd::Args&)
{
    // Only withdraws the requests: the loops fade out at the next ApplyEntityLoopRequests, and one
    // requested again before then with the same sample plays on.
    ClearAllLoopingSounds();
    StopMusic();
}

void ListAudioSamples(const Cmd::Args&)
{
    const std::vector<std::string> names = ListSamples();
    for (const std::string& name : names) {
        Cmd::Print("%s", name);
    }
    Cmd::Print("%i samples", names.size());
}

const Cmd::FunctionCmd commands[] = {
    {"playSound", Cmd::AUDIO, "Plays the given sound effects", PlaySound, CompleteEveryFile},
    {"playMusic", Cmd::AUDIO, "Plays a music", PlayMusic, CompleteFirstFile},
    {"stopMusic", Cmd::AUDIO, "Stops the currently playing music", [](const Cmd::Args&) { StopMusic(); }},
    {"stopSounds", Cmd::AUDIO, "Stops the music and the looping sounds", StopLoopsAndMusic},
    {"startSoundCaptureTest", Cmd::AUDIO, "Starts testing the sound capture",
     [](const Cmd::Args&) { StartCaptureTest(); }},
    {"stopSoundCaptureTest", Cmd::AUDIO, "Stops the testing of the sound capture",
     [](const Cmd::Args&) { StopCaptureTest(); }},
    {"listAudioSamples", Cmd::AUDIO, "Lists all the loaded sound samples", ListAudioSamples},
};

} // namespace
} // namespace Audio
