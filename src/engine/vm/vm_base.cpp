// A module's life from launch to exit, and the log of the messages in between.
#include "vm/vm_base.h"

#include "core/clock.h"
#include "core/command/command.h"
#include "core/command/text_budget.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/scope_guard.h"
#include "core/storage.h"
#include "filesystem/free_space.h"
#include "filesystem/pak_path.h"
#include "filesystem/roots.h"
#include "vm/hold_account.h"
#include "vm/launch/in_process.h"
#include "vm/launch/launchers.h"

#include <chrono>
#include <vector>

namespace VM {
namespace {

// How long a module may take over one message before it counts as hung: far more than a module that works needs,
// and short enough that a player waits it out.
constexpr std::chrono::seconds SILENCE_LIMIT(2);
constexpr int MAX_LOADER_VERBOSITY = 5;

// A start may take the whole bound of one frame's loads and a large level's load a few seconds more: what the modules
// may keep of the hung rule's stretch is past both.
constexpr std::chrono::seconds LARGE_LEVEL_LOAD(5);
static_assert(HoldAccount::HELD_BOUND > LOAD_CALL_LIMIT + LARGE_LEVEL_LOAD);

// The outermost calls under way, of any module: a module's call nested in another's is within that one's time, which
// the account already holds.
int callsUnderWay = 0;

// Every host, for the time of the text that their modules and packages queue.
std::vector<VMBase*>& Hosts()
{
    static std::vector<VMBase*> hosts;
    return hosts;
}

std::optional<std::string> ModulePak(const std::string& name, vmType_t type)
{
    if (type != TYPE_NACL) {
        return std::nullopt;
    }
    const FS::LoadedPakInfo* pak = FS::PakPath::LocateFile(name + "-x86_64.nexe");
    return pak ? std::optional(pak->path) : std::nullopt;
}

// The downloaded package that the module's file comes from, which what the module does is charged to.
Cmd::PackageSource ModuleSource(const std::string& name, vmType_t type)
{
    return type == TYPE_NACL ? Storage::PakFileSource(name + "-x86_64.nexe") : Cmd::NO_DOWNLOADED_PACKAGE;
}

} // namespace

// A package and its modules are one owner: the time of its text, and of the module calls that the engine's work for it
// makes (Cmd::OwnerOfModuleCall), counts for the module of that package that the account names first, the client
// module's when both come from it, so that a module that floods the buffer is taken for hung as one that blocks in a
// call is. The text of a package that runs no module has only its budget.
void VMBase::ChargeText(const Cmd::CommandOwner& owner, Cmd::TextClock::duration spent, Cmd::TextClock::time_point end)
{
    ChargeOwner(Cmd::BudgetHolderOf(owner), spent, end);
}

void VMBase::ChargeOwner(const Cmd::BudgetHolder& holder, Cmd::TextClock::duration spent,
                         Cmd::TextClock::time_point end)
{
    for (VMBase* vm : Hosts()) {
        if (vm->callLimits.frame.count() != 0 && !vm->rootChannel.IsLost() &&
            Cmd::BudgetHolderOf(vm->Owner()) == holder) {
            EngineHoldAccount().Spend(vm->name, EngineFrame(), spent, end);
            // The module is taken for hung at its next call; what it has waiting does not run meanwhile.
            if (EngineHoldAccount().Verdict(end) == vm->name) {
                Cmd::DropWaitingTextOf(holder);
            }
            return;
        }
    }
}

VMParams::VMParams(const std::string& name, int typeCvarFlags)
    : logSyscalls("vm." + name + ".logSyscalls", "dump all the syscalls in the " + name + ".syscallLog file",
                  Cvar::PLAYER_ONLY, false),
      type("vm." + name + ".type", "how the vm should be loaded for " + name, typeCvarFlags | Cvar::PLAYER_ONLY,
           TYPE_NACL, TYPE_NACL, TYPE_NATIVE_DLL),
      debug("vm." + name + ".debug", Str::Format("run a gdbserver on localhost:%d to debug the VM", DEBUG_PORT),
            Cvar::PLAYER_ONLY, false),
      debugLoader("vm." + name + ".debugLoader", "make nacl_loader dump information to " + name + "-nacl_loader.log",
                  Cvar::PLAYER_ONLY, 1, 0, MAX_LOADER_VERBOSITY)
{
}

VMBase::VMBase(std::string name, int typeCvarFlags)
    : name(std::move(name)), params(this->name, typeCvarFlags), allowance(this->name)
{
    std::vector<VMBase*>& hosts = Hosts();
    // The client module first: of a package's two modules, it is the one that queues the most.
    hosts.insert(this->name == "cgame" ? hosts.begin() : hosts.end(), this);
    Cmd::SetTextTimeSink(&VMBase::ChargeText);
}

VMBase::~VMBase()
{
    Free();
    std::erase(Hosts(), this);
}

uint32_t VMBase::Create()
{
    const int requestedType = params.type.Get();
    if (requestedType < TYPE_NACL || requestedType > TYPE_NATIVE_DLL) {
        Sys::Drop("VM: Invalid type %d", requestedType);
    }
    const int startTime = Sys::Milliseconds();

    Free();
    type = static_cast<vmType_t>(requestedType);
    Util::ScopeGuard freeOnFailure([this] { Free(); });

    if (params.logSyscalls.Get()) {
        syscallLog = OpenLogFile(name + ".syscallLog");
    }
    Launch();

    Util::Reader greeting = rootChannel.RecvMsg();
    Log::Notice("Loaded VM module in %d msec", Sys::Milliseconds() - startTime);
    const auto abiVersion = greeting.Read<uint32_t>();
    freeOnFailure.Dismiss();
    return abiVersion;
}

void VMBase::Launch()
{
    auto [engineEnd, moduleEnd] = IPC::Socket::CreatePair();
    const bool debug = params.debug.Get();
    pakPath = ModulePak(name, type);
    source = ModuleSource(name, type);
    callLimits = {};
    // Unlike an account that starts afresh whenever a module is lost, it does so only once the lost module's package
    // has given way: a module that is lost, or makes itself lost, and comes back from the same package keeps what it
    // and the other module held, and the verdict on it.
    if (lostFrom && *lostFrom != pakPath) {
        EngineHoldAccount().Reset();
    }
    lostFrom.reset();

    if (type == TYPE_NATIVE_DLL) {
        inProcess = CreateInProcessNativeVM(std::move(moduleEnd), name);
    } else if (type == TYPE_NATIVE_EXE) {
        processId = CreateNativeVM(std::move(moduleEnd), name, debug);
    } else {
        processId = CreateSandboxedVM(std::move(moduleEnd), name, {type == TYPE_NACL, debug, params.debugLoader.Get()});
    }
    rootChannel.Reset(std::move(engineEnd));

    if (inProcess) {
        return;
    }
    if (debug) {
        Log::Notice("Waiting for the debugger's connection on localhost:%d", DEBUG_PORT);
    } else {
        rootChannel.SetTimeout(SILENCE_LIMIT);
        callLimits = {FRAME_CALL_LIMIT, LOAD_CALL_LIMIT};
    }
}

void VMBase::Free()
{
    syscallLog = {};
    if (!IsRunning()) {
        return;
    }

    // Unlike a module that stops in order, a lost one is not asked to exit: it would not read the request, and is
    // ended in any case. Nor is what it took of the frame charged to the module that replaces it, such as the fallback
    // package's or the menu's, which would else be taken for hung at its first call. What it and its package have
    // queued or put off goes with it.
    if (rootChannel.IsLost()) {
        budget = {};
        allowance = CallAllowance(name);
        lostFrom = pakPath;
        Cmd::DropWaitingTextOf(Cmd::BudgetHolderOf(Owner()));
    } else {
        AskToExit();
    }
    rootChannel.Reset();
    if (inProcess) {
        inProcess.reset();
    } else {
        StopModuleProcess(std::exchange(processId, NO_PROCESS));
    }
}

void VMBase::AskToExit()
{
    try {
        Util::Writer message;
        message.Write<uint32_t>(IPC::ID_EXIT);
        rootChannel.SendMsg(message);
    } catch (const Sys::DropErr& drop) {
        Log::Verbose("Error sending exit message to %s: %s", name, drop.message);
    }
}

// What the module queues, sets, binds or delays while its request is served is the module's, and its package's,
// whoever's command led to the call.
void VMBase::HandleRequest(uint32_t id, Util::Reader reader)
{
    const Cmd::ModuleRequestScope moduleRequest(source);
    LogMessage(true, true, id);
    Syscall(id, std::move(reader), rootChannel);
    LogMessage(true, false, id);
}

std::string VMBase::Origin() const
{
    if (type != TYPE_NACL) {
        return Str::Format("the lib path '%s'", FS::libPath);
    }
    return pakPath ? Str::Format("pak '%s'", *pakPath) : "no pak";
}

// The limit of the call is what was left of the frame's budget; the message gives the whole budget.
void VMBase::EndOverdueCall(uint32_t id, std::chrono::milliseconds)
{
    TakeForHung(Str::Format("has not answered a call within %d s of one engine frame's calls, however many requests "
                            "it made meanwhile (the last 0x%x)",
                            std::chrono::duration_cast<std::chrono::seconds>(Bound(runningKind)).count(), id));
}

void VMBase::TakeForHung(const std::string& why)
{
    rootChannel.Abandon();
    Sys::Drop("VM: %s from %s %s; it is taken for hung", name, Origin(), why);
}

// A module without bounds, under a debugger or on a thread of the engine, is only counted, and not in the account of
// the time the modules keep the engine.
VMBase::OutermostCall::OutermostCall(VMBase& vm, FrameBudget::Kind kind, uint32_t id)
    : vm(vm), kind(kind), id(id), start(FrameBudget::Clock::now())
{
    const uint64_t frame = EngineFrame();
    vm.allowance.RenewFor(frame);
    vm.runningKind = kind;
    const std::chrono::milliseconds bound = vm.Bound(kind);
    if (bound.count() != 0 && !vm.rootChannel.IsLost()) { // the channel refuses the call to a lost module itself
        if (EngineHoldAccount().Verdict() == vm.name) {
            vm.TakeForHeldEngine(id);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(vm.budget.Left(kind, frame, bound));
        if (left.count() <= 0) {
            vm.TakeForHung(Str::Format("has taken the %d s of one engine frame's calls before its call 0x%x",
                                       std::chrono::duration_cast<std::chrono::seconds>(bound).count(), id));
        }
        limit = left;
        held = callsUnderWay == 0;
    }
    callsUnderWay++;
}

VMBase::OutermostCall::~OutermostCall()
{
    if (!spent) {
        Spend(FrameBudget::Clock::now());
    }
    callsUnderWay--;
}

void VMBase::OutermostCall::Spend(FrameBudget::Clock::time_point now)
{
    spent = true;
    const uint64_t frame = EngineFrame();
    vm.budget.Spend(kind, frame, now - start);
    if (!held) {
        return;
    }
    // Unlike a call that counts for the module called, one that the engine's work for another owner made, such as the
    // start of the client module in the level that a package's script loaded, counts for that owner's module, or for
    // none: the module called did not ask for it, and else would be taken for hung for a loop of another's loads.
    const std::optional<Cmd::BudgetHolder> asker = Cmd::OwnerOfModuleCall(kind == FrameBudget::Kind::LOAD, now - start);
    if (asker && *asker != Cmd::BudgetHolderOf(vm.Owner())) {
        ChargeOwner(*asker, now - start, now);
    } else {
        EngineHoldAccount().Spend(vm.name, frame, now - start, now);
    }
    Cmd::NoteModuleCallTime(now - start);
}

// One reading of the clock serves the account and the check: the call's cost is a round trip and little more.
void VMBase::OutermostCall::End()
{
    const auto now = FrameBudget::Clock::now();
    Spend(now);
    // After a load too: a module that restarts itself may make no other call.
    if (held && EngineHoldAccount().Verdict(now) == vm.name) {
        vm.TakeForHeldEngine(id);
    }
}

void VMBase::TakeForHeldEngine(uint32_t id)
{
    TakeForHung(
        Str::Format("kept the engine for more than %d%% of %d s, beyond %d ms of each engine frame, more than any "
                    "other module, up to its call 0x%x",
                    static_cast<int>(HoldAccount::SHARE * 100), HoldAccount::STRETCH.count(),
                    HoldAccount::FRAME_FLOOR.count(), id));
}

void VMBase::LogMessage(bool moduleToEngine, bool start, uint32_t id)
{
    if (!syscallLog) {
        return;
    }

    const std::chrono::nanoseconds now = std::chrono::steady_clock::now().time_since_epoch();
    const std::string line = Str::Format("%s %s %s %s %s\n", moduleToEngine ? "V->E" : "E->V", start ? "start" : "end",
                                         IPC::MajorOf(id), IPC::MinorOf(id), now.count());
    // The logs of all modules share their room. A log with a gap would mislead, so a refused one ends.
    static FS::FreeSpace::Stream room(FS::bulk_t::REQUEST_LOG);
    if (!room.Allows(name + ".syscallLog", line.size())) {
        syscallLog = {};
        return;
    }
    std::error_code error;
    syscallLog.Write(line.data(), line.size(), error);
    if (error) {
        Log::Warn("Error while writing the VM syscall log: %s", error.message());
    }
}

} // namespace VM
