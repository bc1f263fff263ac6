// The base of every game-module host: it starts and stops the module and carries the calls to it. Main thread only.
#pragma once

#include "core/command/command.h"
#include "core/command/text_budget.h"
#include "core/cvar/cvar.h"
#include "filesystem/file.h"
#include "vm/call_allowance.h"
#include "vm/ipc/channel.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace VM {

// The values of the cvar "vm.NAME.type".
enum vmType_t {
    TYPE_NACL = 0,         // NAME-x86_64.nexe from the loaded packages, sandboxed
    TYPE_NACL_LIBPATH = 1, // NAME-x86_64.nexe from the lib path, sandboxed
    TYPE_NATIVE_EXE = 2,   // NAME-native-exe from the lib path, as a child process
    TYPE_NATIVE_DLL = 3,   // NAME-native-dll.so from the lib path, on a thread of the engine
};

// How long the calls into a module within one engine frame may take together before the module counts as hung, as one
// that falls silent does, however many whole messages it sends meanwhile: its frame, its input and every console line
// share FRAME_CALL_LIMIT, and the frame's loads (a line of ten restarts of the renderer makes one) LOAD_CALL_LIMIT.
// Unlike a bound on each call, which a frame of many calls could take many times over, this one leaves the player's
// input read at least once per bound. The time counts from each call's start to its reply, the engine's own work on
// the module's requests and the calls nested in them included. It is checked as each request arrives, so a message
// that has begun by then may still take its silence limit. The stand-in game's longest call of a frame, its drawing
// of the level at 1920 by 1080 under the software renderer, takes 7 ms, with the sanitizers too, and its longest
// load, the level's, 0.3 s (0.75 s with the sanitizers): the bounds are far past both, and short enough that a player
// waits them out. Modules run under a debugger or on a thread of the engine have none.
constexpr std::chrono::seconds FRAME_CALL_LIMIT(5);
constexpr std::chrono::seconds LOAD_CALL_LIMIT(20);

// A module's settings, the cvars "vm.NAME.*".
struct VMParams {
    VMParams(const std::string& name, int typeCvarFlags);

    Cvar::Cvar<bool> logSyscalls;
    Cvar::Range<Cvar::Cvar<int>> type;
    Cvar::Cvar<bool> debug;
    Cvar::Range<Cvar::Cvar<int>> debugLoader;
};

// The object registers its cvars for good, so a host must live as long as the program.
class VMBase : private IPC::RequestHandler {
public:
    class InProcessInfo;

    VMBase(std::string name, int typeCvarFlags);
    virtual ~VMBase();

    // Frees the previous module, starts a new one and returns the ABI version it announces. After a drop no module
    // is running.
    uint32_t Create();

    // Stops the module, whatever state it is in. Never drops; does nothing without a module.
    void Free();

    // True from Create to Free, even when the module has died meanwhile.
    bool IsRunning() const { return processId != NO_PROCESS || inProcess; }

    // True once the module has died, fallen silent, garbled a message or overrun a call: it is not called again, its
    // shutdown included, and only Free is left to do.
    bool IsLost() const { return rootChannel.IsLost(); }

    // Calls the module and serves its requests until it answers. Pass the arguments of Msg, then a variable for each
    // value of its reply. A module process that fails, stays silent for 2 s, has not answered a call of a frame by the
    // time the engine frame's calls have taken FRAME_CALL_LIMIT, or keeps the engine for most of the time of late, more
    // than the other module (HoldAccount), causes a drop.
    template <typename Msg, typename... Arguments>
    void SendMsg(Arguments&&... arguments)
    {
        Call<Msg>(FrameBudget::Kind::FRAME, std::forward<Arguments>(arguments)...);
    }

    // SendMsg for the calls that start, load or shut down, which may take LOAD_CALL_LIMIT.
    template <typename Msg, typename... Arguments>
    void SendLoadMsg(Arguments&&... arguments)
    {
        Call<Msg>(FrameBudget::Kind::LOAD, std::forward<Arguments>(arguments)...);
    }

    // The package that the module's file came from; none for one from the lib path.
    const std::optional<std::string>& PakPath() const { return pakPath; }

    // The downloaded package that the module's file came from, which its requests are charged to; none for one of
    // the program's own packages or from the lib path.
    Cmd::PackageSource Source() const { return source; }

    // What the module has piled up in the engine frame that runs.
    CallAllowance& Allowance() { return allowance; }

    // Whose the module's text and requests are, for the budget of its text.
    Cmd::CommandOwner Owner() const { return {.module = true, .downloaded = source}; }

    // The time that the calls of a frame into the module have taken so far in the engine frame that runs.
    std::chrono::steady_clock::duration FrameCallTime() const { return budget.FrameCallTime(EngineFrame()); }

protected:
    // Serves one request of the module, usually with IPC::HandleMsg. `reader` is positioned after the id.
    virtual void Syscall(uint32_t id, Util::Reader reader, IPC::Channel& channel) = 0;

private:
    static constexpr int NO_PROCESS = -1;

    // None when zero.
    struct CallLimits {
        std::chrono::milliseconds frame{};
        std::chrono::milliseconds load{};
    };

    // The account of a call made while none waits, from the engine frame's budget: its limit at the start, its time
    // at the end, the end of a drop included.
    class OutermostCall {
    public:
        OutermostCall(VMBase& vm, FrameBudget::Kind kind, uint32_t id);
        OutermostCall(const OutermostCall&) = delete;
        ~OutermostCall();

        std::chrono::milliseconds Limit() const { return limit; }

        // After the reply: drops when the module has kept the engine too long of late.
        void End();

    private:
        void Spend(FrameBudget::Clock::time_point now);

        VMBase& vm;
        FrameBudget::Kind kind;
        uint32_t id;
        std::chrono::milliseconds limit{};
        FrameBudget::Clock::time_point start;
        bool spent = false;
        bool held = false; // charged to the account of the time the modules keep the engine
    };

    template <typename Msg, typename... Arguments>
    void Call(FrameBudget::Kind kind, Arguments&&... arguments)
    {
        LogMessage(false, true, Msg::id);
        if (rootChannel.IsWaiting()) {
            // A nested call keeps the deadline of the call it is nested in.
            IPC::detail::SendMsg<Msg>(rootChannel, *this, std::forward<Arguments>(arguments)...);
        } else {
            OutermostCall call(*this, kind, Msg::id);
            IPC::detail::SendMsgWithin<Msg>(rootChannel, *this, call.Limit(), std::forward<Arguments>(arguments)...);
            call.End();
        }
        LogMessage(false, false, Msg::id);
    }

    std::chrono::milliseconds Bound(FrameBudget::Kind kind) const
    {
        return kind == FrameBudget::Kind::FRAME ? callLimits.frame : callLimits.load;
    }
    static void ChargeText(const Cmd::CommandOwner& owner, Cmd::TextClock::duration spent,
                           Cmd::TextClock::time_point end);
    static void ChargeOwner(const Cmd::BudgetHolder& holder, Cmd::TextClock::duration spent,
                            Cmd::TextClock::time_point end);
    [[noreturn]] void TakeForHung(const std::string& why);
    [[noreturn]] void TakeForHeldEngine(uint32_t id);

    void HandleRequest(uint32_t id, Util::Reader reader) final;
    [[noreturn]] void EndOverdueCall(uint32_t id, std::chrono::milliseconds limit) final;
    void LogMessage(bool moduleToEngine, bool start, uint32_t id);
    std::string Origin() const; // where the module's file came from, for the messages
    void Launch();
    void AskToExit();

    int processId = NO_PROCESS;
    std::unique_ptr<InProcessInfo> inProcess;
    IPC::Channel rootChannel;
    std::string name;
    vmType_t type = TYPE_NACL;
    VMParams params;
    FS::File syscallLog;
    CallLimits callLimits;
    std::optional<std::string> pakPath;
    Cmd::PackageSource source = Cmd::NO_DOWNLOADED_PACKAGE;
    CallAllowance allowance;
    FrameBudget budget;
    // The package of the module that was lost last, none for one from the lib path, until the next launch.
    std::optional<std::optional<std::string>> lostFrom;
    FrameBudget::Kind runningKind = FrameBudget::Kind::FRAME; // of the outermost call that waits
};

} // namespace VM
