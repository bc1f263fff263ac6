// Fuzzes what a client module sends: requests on its socket, and records in its command ring.
#include "audio/audio.h"
#include "client/cgame/handlers.h"
#include "client/client.h"
#include "client/hunk_users.h"
#include "client/state.h"
#include "content/model/game_models.h"
#include "core/command/command.h"
#include "core/common.h"
#include "fuzz/renderer_fuzz.h"
#include "server/server.h"
#include "support/drop.h"
#include "vm/command_buffer_host.h"
#include "vm/messages/common.h"
#include "vm/services/common_services.h"
#include "vm/vm_base.h"

#include <cstring>

namespace {

// Feeds the engine what a client module could send it, with a real renderer, audio and level
// behind the handlers. One test decodes a request and serves it from the game's request table or
// the common services. The other puts records into a shared ring, lets a host consume them and
// renders the scene that results. An input is a sequence of messages, so later ones meet the state
// that earlier ones left. The level is started afresh after every 5000 inputs, which bounds what
// handles and registrations pile up.
constexpr uint32_t MINOR_COUNT = 90;

// Never started: whatever the engine would send to the module is a drop.
class AbsentModule final : public VM::VMBase {
public:
    AbsentModule() : VMBase("fuzz", Cvar::NONE) {}

private:
    void Syscall(uint32_t, Util::Reader, IPC::Channel&) override {}
};

class RingHost final : public IPC::CommandBufferHost {
public:
    RingHost() : CommandBufferHost("fuzz")
    {
        CGame::AddSoundRecords(records);
        CGame::AddDrawingRecords(records);
    }

private:
    // The major number is ignored: sound and drawing records share one table and are told apart by
    // their minor number.
    void HandleCommandBufferSyscall(int, int minor, Util::Reader& reader) override { records.Serve(minor, reader); }

    CGame::RecordTable records;
};

class ModuleFuzz : public RendererFuzz {
protected:
    ModuleFuzz()
    {
        // This preparation is for the whole process, so it is skipped when an earlier fixture has
        // already done it.
        if (!CL_IsRunning()) {
            Com_CreateCommonCvars();
            Netchan_Prepare();
            SV_Prepare();
            Con_Prepare();
            CL_Prepare();
            Cvar_Set("cl_running", "1");
        }
        // Selects OpenAL Soft's null output, so no sound device is needed. It has to be set before
        // Audio::Init in StartLevel.
        setenv("ALSOFT_DRIVERS", "null", true);
        AddFiles({{"maps/room.bsp", Content::Compile(Room()).Bytes()},
                  {"drone.md3", Content::Md3Bytes(Content::Drone(3))},
                  {"arm.iqm", Content::IqmBytes(Content::Arm())}});
    }

    ~ModuleFuzz() override
    {
        // Later tests in this process must not reach this fixture's renderer through the global
        // table, so the table is cleared once audio is down.
        Audio::Shutdown();
        ::re = {};
    }

    // Small handles then name something.
    void StartLevel()
    {
        LoadMap("room");
        ::re = re;
        ASSERT_TRUE(Audio::Init());
        re.RE_RegisterModel("drone.md3");
        re.RE_RegisterModel("arm.iqm");
    }
};

AbsentModule absentModule;

} // namespace

TEST_F(ModuleFuzz, ModuleRequests)
{
    CGame::RequestTable requests;
    for (const auto add : {CGame::AddConnectionRequests, CGame::AddRendererRequests, CGame::AddInputRequests,
                           CGame::AddBrowserRequests, CGame::AddTextRequests, CGame::AddSoundRequests}) {
        add(requests);
    }

    // A request has to be of its exact length, so each seed tries several.
    Fuzz::Inputs seeds;
    // Stops before the command buffer's major number, since the ring has its own test below.
    for (uint16_t major = 0; major < VM::MAJOR_COMMAND_BUFFER; major++) {
        for (uint16_t minor = 0; minor < (major == VM::MAJOR_GAME ? MINOR_COUNT : 20); minor++) {
            Fuzz::Inputs messages;
            for (size_t words = 0; words < 7; words++) {
                // The minor number comes first because it is the low half of the little-endian id:
                // minor 3 and major 1 give 03 00 01 00, read back as 0x00010003. The payload runs
                // from 0 to 24 zero bytes.
                messages.push_back(Fuzz::BytesOf(minor, major) + std::string(words * sizeof(int32_t), '\0'));
            }
            seeds.push_back(Fuzz::Join(messages));
        }
    }

    Run(
        seeds, 5000, [this] { StartLevel(); },
        [&](std::string_view input) {
            VM::CommonVMServices services("CGame", VM::FILE_OWNER_CGAME, absentModule, Cmd::CGAME_VM);
            for (const std::string& message : Fuzz::Split(input)) {
                // Each message gets a new pair, so a reply or a broken channel cannot affect the
                // next one. moduleEnd stays open in this scope, but nothing answers on it.
                auto [engineEnd, moduleEnd] = IPC::Socket::CreatePair();
                // A handler that waits for the module would otherwise hang, as no module is there
                // to reply.
                engineEnd.SetTimeout(1);
                IPC::Channel channel;
                channel.Reset(std::move(engineEnd));
                Util::Reader reader;
                reader.AppendData(message);
                // The id is read inside the guard too, since a message may be shorter than 4
                // bytes. A drop ends this message alone, and the rest of the conversation goes on.
                Support::DropMessage([&] {
                    const auto id = reader.Read<uint32_t>();
                    if (IPC::MajorOf(id) == VM::MAJOR_GAME) {
                        requests.Serve(IPC::MinorOf(id), reader, channel);
                    } else {
                        services.Syscall(IPC::MajorOf(id), IPC::MinorOf(id), std::move(reader), channel);
                    }
                });
            }
        });
}

// Each message is a record, but one that starts with OVERWRITE replaces the start of the region, header included.
TEST_F(ModuleFuzz, CommandRing)
{
    constexpr char OVERWRITE = '\xFF';
    constexpr size_t LONGEST_RECORD = 400;
    // The marker byte is not copied, so this seed overwrites the header and the first 16 bytes
    // after it.
    Fuzz::Inputs seeds = {OVERWRITE + std::string(IPC::CommandRing::HEADER_SIZE + 16, '\4')};
    for (uint32_t minor = 0; minor < MINOR_COUNT; minor++) {
        // The same word fills every field, so a field is 0, 1 or huge, whether the handler reads
        // it as an integer or as a float.
        for (const std::string& word : {Fuzz::BytesOf(0), Fuzz::BytesOf(1), Fuzz::BytesOf(1e30f)}) {
            std::string& record = seeds.emplace_back(Fuzz::BytesOf(minor));
            // Starts from the 4 bytes of the minor number and adds 99 words, which ends at exactly
            // 400 bytes.
            while (record.size() < LONGEST_RECORD) {
                record += word;
            }
        }
    }

    RingHost ringHost;
    Run(
        seeds, 5000, [this] { StartLevel(); },
        [&](std::string_view input) {
            IPC::CommandRingWriter writer(IPC::SharedMemory::Create(1));
            IPC::FileDesc desc = writer.Region().GetDesc();
            // The host gets a descriptor of its own, so that it and the writer can each close
            // theirs.
            desc.handle = dup(desc.handle);
            ringHost.SetUp(IPC::SharedMemory::FromDesc(desc));
            for (const std::string& message : Fuzz::Split(input)) {
                if (message[0] == OVERWRITE) {
                    // Skips the marker and copies at most the size of the region, so a long
                    // message is cut there and cannot run past the mapping.
                    message.copy(static_cast<char*>(writer.Region().GetBase()), writer.Region().GetSize(), 1);
                } else {
                    writer.TryWrite(message);
                }
            }

            refdef_t camera = Camera();
            // A tiny view keeps the drawing of each input cheap.
            camera.width = camera.height = 32;
            re.RE_BeginFrame();
            re.RE_ClearScene();
            // The frame begins before the guard and ends after it, so a drop in a record or in the
            // drawing still leaves the frame closed.
            Support::DropMessage([&] {
                ringHost.Consume();
                re.RE_RenderScene(&camera);
            });
            re.RE_EndFrame(nullptr, nullptr);
            Audio::RunFrame();
            // GL keeps an error until it is read, so errors are taken here to keep them from the
            // next input.
            TakeGLErrors();
        });
}
