// Playing a demo, and making a video of it.
#include "client/client.h"
#include "client/connection/connection.h"
#include "client/connection/parse.h"
#include "client/console/console.h"
#include "client/demo/demo.h"
#include "client/state.h"
#include "client/video/capture.h"
#include "core/clock.h"
#include "core/command/command.h"
#include "core/common.h"
#include "core/error.h"
#include "core/log/log.h"
#include "filesystem/completion.h"
#include "filesystem/home_path.h"

namespace {

// Their demos have the same format.
constexpr int PLAYABLE_PROTOCOLS[] = {85, PROTOCOL_VERSION};

// The number is written with four digits, so 9999 is the last one that keeps the names the same
// length.
constexpr int MAX_VIDEO_NUMBER = 9999;

std::string Extension(int protocol)
{
    return Str::Format(".dm_%d", protocol);
}

// Returns the first file that opens, trying the protocols in the order of the array. It never
// returns 0: a demo found under none of them ends in the drop.
fileHandle_t OpenDemo(std::string_view name)
{
    std::string path;
    for (const int protocol : PLAYABLE_PROTOCOLS) {
        const std::string extension = Extension(protocol);
        // "match" is first looked for as demos/match.dm_85; "match.dm_85" already has that ending
        // and gets nothing added.
        path = Str::Format("demos/%s%s", name, Str::IsISuffix(extension, name) ? "" : extension);
        fileHandle_t file = 0;
        FS_FOpenFileRead(path, &file);
        if (file) {
            return file;
        }
    }
    Sys::Drop("couldn't open %s", path);
}

// Leaves by an exception, so no code after a call to it runs, here or in the loop of demo_play. A
// timed run of 3000 frames in 60000 ms reports 60.0s and 50.0 fps; the check of msec keeps the
// division from a zero.
[[noreturn]] void CL_DemoCompleted()
{
    const int msec = Sys::Milliseconds() - clc.timeDemoStart;
    if (cvar_demo_timedemo.Get() && msec > 0) {
        Log::Notice("%i frames, %3.1fs: %3.1f fps", clc.timeDemoFrames, msec / 1000.0,
                    clc.timeDemoFrames * 1000.0 / msec);
    }
    throw Sys::DropErr{false, "Demo completed"};
}

bool ReadExactly(void* buffer, int length)
{
    return FS_Read(buffer, length, clc.demoFile) == length;
}

// Takes the lowest free number: for the demo "match", videos/match-0000.avi, or match-0001 if that
// exists. With all 10000 taken there is no name, and demo_video only warns.
std::optional<std::string> FreeVideoName()
{
    for (int number = 0; number <= MAX_VIDEO_NUMBER; number++) {
        if (std::string path = Str::Format("videos/%s-%04d.avi", clc.demoName, number);
            !FS::HomePath::FileExists(path)) {
            return path;
        }
    }
    return std::nullopt;
}

class DemoPlayCmd : public Cmd::StaticCmd {
public:
    DemoPlayCmd() : StaticCmd("demo_play", Cmd::SYSTEM, "Starts playing a demo file") {}

    void Run(const Cmd::Args& args) const override
    {
        if (args.Argc() != 2) {
            PrintUsage(args, "<demoname>");
            return;
        }
        // A configuration script may get here before the client has started.
        if (!CL_IsRunning()) {
            return;
        }
        const std::string name = args.Argv(1);
        CL_StopLocalServer();
        CL_Disconnect(true);

        // Opened after the disconnect, so a missing demo drops when the earlier game has already
        // been left.
        clc.demoFile = OpenDemo(name);
        clc.demoName = name;
        clc.demoPlaying = true;
        Con_Close();
        cls.state = CONNSTATE_CONNECTED;
        // The state must be CONNECTED before this loop, or it would not run at all. Parsing the
        // messages moves the state on; the loop stops once it is PRIMED, or if it falls below
        // CONNECTED.
        while (cls.state >= CONNSTATE_CONNECTED && cls.state < CONNSTATE_PRIMED) {
            CL_ReadDemoMessage();
        }
        clc.firstDemoFrameSkipped = false;
    }

    Cmd::CompletionResult Complete(int argNum, const Cmd::Args&, std::string_view prefix) const override
    {
        if (argNum != 1) {
            return {};
        }
        return FS::HomePath::CompleteFilename(prefix, "demos", Extension(PROTOCOL_VERSION), false, true);
    }
};

class DemoVideoCmd : public Cmd::StaticCmd {
public:
    DemoVideoCmd() : StaticCmd("demo_video", Cmd::SYSTEM, "Begins recording a video from the current demo") {}

    void Run(const Cmd::Args& args) const override
    {
        if (args.Argc() > 2) {
            PrintUsage(args, "[filename]");
            return;
        }
        if (!clc.demoPlaying) {
            Log::Notice("The demo_video command can only be used when playing back demos");
            return;
        }
        // A given name is used as it stands, with ".avi" added; only the automatic name looks for
        // existing files.
        const std::optional<std::string> path =
            args.Argc() == 2 ? Str::Format("videos/%s.avi", args.Argv(1)) : FreeVideoName();
        if (!path) {
            Log::Warn("no free file names to create video");
            return;
        }
        Log::Notice("Writing demo video to %s", *path);
        CL_OpenAVIForWriting(*path);
    }
};

class DemoStopVideoCmd : public Cmd::StaticCmd {
public:
    DemoStopVideoCmd() : StaticCmd("demo_video_stop", Cmd::SYSTEM, "Stops recording a video") {}

    void Run(const Cmd::Args&) const override { CL_CloseAVI(); }
};

const DemoPlayCmd demoPlayCmd;
const DemoVideoCmd demoVideoCmd;
const DemoStopVideoCmd demoStopVideoCmd;

} // namespace

void CL_ReadDemoMessage()
{
    demoRecordHeader_t header;
    // The end record's length of -1 has to be caught here, as the range check below would make an
    // error of it. A file that simply stops between records ends the same way.
    if (!clc.demoFile || !ReadExactly(&header, sizeof(header)) || header.length == DEMO_END_RECORD.length) {
        CL_DemoCompleted();
    }
    // The length comes from the file, and the buffer below holds MAX_MSGLEN bytes, so a longer
    // record must not reach the read.
    if (header.length < 0 || header.length > MAX_MSGLEN) {
        Sys::Drop("CL_ReadDemoMessage: demoMsglen > MAX_MSGLEN");
    }

    uint8_t data[MAX_MSGLEN];
    msg_t msg;
    MSG_Init(msg, data, sizeof(data));
    if (!ReadExactly(data, header.length)) {
        Log::Notice("Demo file was truncated.");
        CL_DemoCompleted();
    }
    // The bytes were read straight into the buffer behind msg, which does not know of them until
    // its size is set.
    msg.cursize = header.length;
    // Set before parsing, so that the parser finds this message's own sequence and time.
    clc.serverMessageSequence = header.sequence;
    clc.lastPacketTime = cls.realTime;
    CL_ParseServerMessage(msg);
}
