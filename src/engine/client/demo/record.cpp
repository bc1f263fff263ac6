// Recording a demo.
#include "client/demo/demo.h"
#include "client/state.h"
#include "core/clock.h"
#include "core/command/command.h"
#include "core/cvar/cvar.h"
#include "core/cvar/legacy_cvar.h"
#include "core/log/log.h"
#include "filesystem/free_space.h"
#include "filesystem/path.h"
#include "network/coding/delta.h"

#include <utility>

namespace {

// Writes the running game to a file that playback can start from at any point. The demo_record
// command checks that a live game is on and calls CL_Record, which opens the file and writes a
// game state built from the client's own copy as the first record. CL_WriteDemoMessage then
// appends one record a call, and must only be called while the file is open. CL_StopRecord adds
// the end record and closes the file, whether the player asks for it or a write fails. The state
// is shared through clc, and these two cvars mirror it for others to read.
Cvar::Cvar<bool> isRecording("demo.status.isrecording", "(Read-only) Whether there is a demo currently being recorded",
                             Cvar::ROM, false);
Cvar::Cvar<std::string> recordingName("demo.status.filename", "(Read-only) Name of the demo currently being recorded",
                                      Cvar::ROM, "");

// Both cvars are read-only, hence the forced set.
void ShowStatus(bool recording, std::string_view name)
{
    Cvar::SetValueForce(isRecording.Name(), recording ? "1" : "0");
    Cvar::SetValueForce(recordingName.Name(), name);
}

// An IPv6 address has colons, and the map's name is whatever the server says.
std::string AsFileName(std::string text)
{
    // Starting with a dot makes a leading dot count as a second one, so no name begins with a dot
    // or holds two in a row: "..x" becomes "_.x", and "[::1]:27960" becomes "___1__27960".
    char previous = '.';
    for (char& c : text) {
        const bool allowed = Str::IsAlnum(c) || c == '+' || c == '-' || c == '~' || (c == '.' && previous != '.');
        previous = c = allowed ? c : '_';
    }
    return text;
}

std::string AutomaticName()
{
    constexpr int FIRST_YEAR = 1900;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    const std::string map = FS::Path::StripExtension(cl.mapname.substr(cl.mapname.rfind('/') + 1));
    mvtime_t now;
    Com_RealTime(&now);
    return AsFileName(Str::Format("%s-%s_%04i-%02i-%02i_%02i%02i%02i", map, NET_AdrToString(clc.serverAddress),
                                  FIRST_YEAR + now.tm_year, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min,
                                  now.tm_sec));
}

// The message that the server would send to a client joining now.
void WriteGamestate(msg_t& msg)
{
    // The order is the format: the parser reads these fields back in the same sequence. Empty
    // config strings can be skipped because each one written carries its index.
    MSG_WriteLong(msg, clc.reliableSequence);
    MSG_WriteByte(msg, svc_gamestate);
    MSG_WriteLong(msg, clc.serverCommandSequence);
    for (int index = 0; index < MAX_CONFIGSTRINGS; index++) {
        if (!cl.configstrings[index].empty()) {
            MSG_WriteByte(msg, svc_configstring);
            MSG_WriteShort(msg, index);
            MSG_WriteBigString(msg, cl.configstrings[index]);
        }
    }
    for (const entityState_t& baseline : cl.entityBaselines) {
        // A removal in place of a baseline leaves ENTITYNUM_NONE.
        if (baseline.number != 0 && baseline.number != ENTITYNUM_NONE) {
            MSG_WriteByte(msg, svc_baseline);
            // There is no earlier state to compare with, so the baseline is written against null.
            MSG_WriteDeltaEntity(msg, nullptr, &baseline, true);
        }
    }
    // Ends the list of config strings and baselines; the second svc_EOF, after the two numbers,
    // ends the message.
    MSG_WriteByte(msg, svc_EOF);
    MSG_WriteLong(msg, clc.clientNum);
    MSG_WriteLong(msg, clc.checksumFeed);
    MSG_WriteByte(msg, svc_EOF);
}

class DemoRecordCmd : public Cmd::StaticCmd {
public:
    DemoRecordCmd() : StaticCmd("demo_record", Cmd::SYSTEM, "Begins recording a demo from the current position") {}

    void Run(const Cmd::Args& args) const override
    {
        if (args.Argc() > 2) {
            PrintUsage(args, "[demoname]");
        } else if (clc.demoRecording) {
            Log::Warn("Already recording.");
        } else if (cls.state != CONNSTATE_ACTIVE || clc.demoPlaying) {
            Log::Warn("You must be in a level to record.");
        } else {
            // Only advice for a game on this machine; the recording starts all the same.
            if (clc.serverAddress.type == netadrtype_t::NA_LOOPBACK && !Cvar_VariableValue("g_synchronousClients")) {
                Log::Warn("You should set '%s' for smoother demo recording", "g_synchronousClients 1");
            }
            CL_Record(args.Argv(1));
        }
    }
};

class DemoRecordStopCmd : public Cmd::StaticCmd {
public:
    DemoRecordStopCmd() : StaticCmd("demo_record_stop", Cmd::SYSTEM, "Stops recording a demo") {}

    void Run(const Cmd::Args&) const override
    {
        // CL_StopRecord would return silently, so the check is here for the sake of the notice.
        if (clc.demoRecording) {
            CL_StopRecord();
        } else {
            Log::Notice("Not recording a demo.");
        }
    }
};

const DemoRecordCmd demoRecordCmd;
const DemoRecordStopCmd demoRecordStopCmd;

} // namespace

void CL_Record(std::string name)
{
    uint8_t data[MAX_MSGLEN];
    msg_t gamestate;
    MSG_Init(gamestate, data, sizeof(data));
    // Built before the file is opened, so a game state that does not fit leaves no empty demo
    // behind.
    WriteGamestate(gamestate);
    if (gamestate.overflowed) {
        Log::Warn("The game state is too large for a demo.");
        return;
    }

    if (name.empty()) {
        name = AutomaticName();
    }
    const std::string path = Str::Format("demos/%s.dm_%d", name, PROTOCOL_VERSION);
    clc.demoFile = FS_FOpenFileWrite(path, FS::bulk_t::DEMO);
    if (!clc.demoFile) {
        Log::Warn("couldn't open %s.", path);
        return;
    }
    Log::Notice("recording to %s.", path);
    clc.demoName = name;
    // All of this is set before the first write. If that write fails, CL_StopRecord runs inside
    // it, and it does nothing unless demoRecording is set; a status shown afterwards would stay on
    // for a demo already closed.
    clc.demoRecording = true;
    clc.demoWaiting = true;
    ShowStatus(true, name);
    // Numbered one below the latest message, 499 when that is 500, so that it comes before the
    // messages recorded next.
    CL_WriteDemoMessage(clc.serverMessageSequence - 1, {data, static_cast<size_t>(gamestate.cursize)});
}

void CL_WriteDemoMessage(int32_t sequence, Util::ByteSpan message)
{
    // CL_ReadDemoMessage refuses a length above MAX_MSGLEN, so a message must stay within that to
    // be playable.
    const demoRecordHeader_t header = {sequence, static_cast<int32_t>(message.size())};
    // A demo that has lost a message cannot be played past it, so it ends there, with the warning of its close; a
    // refusal at the disk's reserve has warned as well.
    if (FS_Write(&header, sizeof(header), clc.demoFile) != sizeof(header) ||
        FS_Write(message.data(), header.length, clc.demoFile) != header.length) {
        CL_StopRecord();
    }
}

void CL_StopRecord()
{
    // The flag is cleared first, so a second call does nothing and the file is closed once.
    if (!std::exchange(clc.demoRecording, false)) {
        return;
    }
    clc.demoWaiting = false;
    FS_Write(&DEMO_END_RECORD, sizeof(DEMO_END_RECORD), clc.demoFile);
    // The handle is zeroed as it is closed, since playback uses the same field and takes 0 for no
    // demo.
    if (FS_FCloseFile(std::exchange(clc.demoFile, 0)) != 0) {
        Log::Warn("The demo %s could not be written completely.", clc.demoName);
    }
    ShowStatus(false, "");
    Log::Notice("Stopped demo.");
}
