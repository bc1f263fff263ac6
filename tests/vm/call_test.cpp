// The bound on one call, against a peer played by the test that sends whole messages without end.
#include "support/drop.h"
#include "support/log_capture.h"
#include "vm/host_fixture.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace testing;
using Support::DropMessage;
using Support::Occurrences;

constexpr uint32_t CHEAP_REQUEST = 0x10001; // the peer never waits for an answer
constexpr uint32_t OUTER_CALL = 0x7;
constexpr uint32_t NESTED_CALL = 0x8;
constexpr auto LIMIT = 300ms;
// A call still going this long after it began has hung past its limit, however loaded the machine; the peer's floods
// outlast it, so that only the limit can end such a call before the flood does.
constexpr auto HUNG = 30 * LIMIT;

Util::Writer Message(uint32_t id)
{
    Util::Writer writer;
    writer.Write<uint32_t>(id);
    return writer;
}

// Counts the requests, and at the first calls the peer back with `nestedLimit`, as an engine that serves a request may.
class Handler final : public IPC::RequestHandler {
public:
    explicit Handler(IPC::Channel& channel, std::chrono::milliseconds nestedLimit = {})
        : channel(channel), nestedLimit(nestedLimit)
    {
    }

    void HandleRequest(uint32_t, Util::Reader) override
    {
        if (served++ == 0 && nestedLimit.count() != 0) {
            nested = true;
            channel.Call(NESTED_CALL, Message(NESTED_CALL), *this, nestedLimit);
        }
    }

    int served = 0;
    bool nested = false;

private:
    IPC::Channel& channel;
    std::chrono::milliseconds nestedLimit;
};

class CallLimit : public Test {
protected:
    CallLimit() { Reconnect(); }

    void Reconnect()
    {
        auto [near, far] = IPC::Socket::CreatePair();
        engine.Reset(std::move(near));
        peer = std::move(far);
        peer.SetTimeout(PEER_PATIENCE);
    }

    // Takes the call, sends cheap requests for `floodFor` and then the reply. Once the engine has given up, and reads
    // no more, each send waits for PEER_PATIENCE and fails.
    std::jthread Peer(std::chrono::milliseconds floodFor)
    {
        return std::jthread([this, floodFor](const std::stop_token& stop) {
            try {
                const Util::Reader call = peer.RecvMsg();
                const auto end = std::chrono::steady_clock::now() + floodFor;
                while (!stop.stop_requested() && std::chrono::steady_clock::now() < end) {
                    peer.SendMsg(Message(CHEAP_REQUEST));
                }
                peer.SendMsg(Message(IPC::ID_RETURN));
            } catch (const Sys::DropErr&) {
            }
        });
    }

    Util::Reader Call(IPC::RequestHandler& handler, std::chrono::milliseconds limit)
    {
        return engine.Call(OUTER_CALL, Message(OUTER_CALL), handler, limit);
    }

    static constexpr auto PEER_PATIENCE = 100ms;

    IPC::Channel engine;
    IPC::Socket peer;
};

TEST_F(CallLimit, EndsACallWhoseRequestsGoOnPastItsLimit)
{
    const std::tuple<const char*, std::chrono::milliseconds, std::chrono::milliseconds, bool> cases[] = {
        {"a flood", 2 * HUNG, LIMIT, true},
        {"a long call without a limit", 2 * LIMIT, {}, false},
        {"requests within the limit", LIMIT, HUNG, false},
    };
    for (const auto& [what, floodFor, limit, overdue] : cases) {
        SCOPED_TRACE(what);
        Reconnect();
        Handler handler(engine);
        const auto start = std::chrono::steady_clock::now();
        const std::jthread thread = Peer(floodFor);
        const std::string drop = DropMessage([&, limit = limit] { Call(handler, limit); });
        const auto took = std::chrono::steady_clock::now() - start;

        EXPECT_GT(handler.served, 100);
        if (overdue) {
            EXPECT_EQ(drop, "IPC: No reply within 300 ms; request 0x10001 and all that follow are not served");
            EXPECT_GE(took, limit);
            EXPECT_LT(took, HUNG) << "the call hung past its limit";
            EXPECT_TRUE(engine.IsLost());
            EXPECT_EQ(DropMessage([&, limit = limit] { Call(handler, limit); }),
                      "IPC: Not calling a peer that failed, with id: 0x7");
        } else {
            EXPECT_EQ(drop, "");
            EXPECT_FALSE(engine.IsLost());
        }
    }
}

// Whatever limit a call made while serving a request asks for, it ends by the deadline of the call it is nested in.
TEST_F(CallLimit, KeepsTheOuterDeadlineInANestedCall)
{
    for (const auto nestedLimit : {std::chrono::milliseconds(HUNG), LIMIT / 10}) {
        SCOPED_TRACE(nestedLimit.count());
        Reconnect();
        Handler handler(engine, nestedLimit);
        const auto start = std::chrono::steady_clock::now();
        const std::jthread thread = Peer(2 * HUNG);
        EXPECT_EQ(DropMessage([&] { Call(handler, LIMIT); }),
                  "IPC: No reply within 300 ms; request 0x10001 and all that follow are not served");
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, LIMIT);
        EXPECT_LT(took, HUNG) << "the call hung past its limit, or the nested call kept its own";
        EXPECT_TRUE(handler.nested);
    }
}

// Only a failure of the conversation itself loses the peer; a failure of the engine's work on a request does not.
TEST_F(CallLimit, LosesOnlyAPeerThatIsSilentOrGone)
{
    struct Refusing final : IPC::RequestHandler {
        void HandleRequest(uint32_t, Util::Reader) override { Sys::Drop("refused"); }
    } refusing;
    peer.SendMsg(Message(CHEAP_REQUEST));
    EXPECT_EQ(DropMessage([&] { Call(refusing, LIMIT); }), "refused");
    EXPECT_FALSE(engine.IsLost());

    engine.SetTimeout(LIMIT);
    EXPECT_EQ(DropMessage([&] { Call(refusing, {}); }),
              "IPC: Failed to receive message: " + std::generic_category().message(EAGAIN));
    EXPECT_TRUE(engine.IsLost());

    Reconnect();
    EXPECT_FALSE(engine.IsLost());
    peer = {};
    EXPECT_THAT(DropMessage([&] { Call(refusing, LIMIT); }), StartsWith("IPC: "));
    EXPECT_TRUE(engine.IsLost());
}

TEST(CallAllowance, TakesUpToEachBoundAndWarnsOncePerEngineFrame)
{
    Support::LogCapture log;
    VM::CallAllowance allowance("probe");
    const size_t share = VM::CallAllowance::MAX_COMMAND_BYTES / 4;
    for (uint64_t frame = 1; frame <= 2; ++frame) {
        // Each call of the frame, such as a console line, takes from the same allowance.
        for (int i = 0; i < 4; ++i) {
            allowance.RenewFor(frame);
            EXPECT_TRUE(allowance.TakeCommand(share));
        }
        allowance.RenewFor(frame);
        EXPECT_FALSE(allowance.TakeCommand(1));
        EXPECT_FALSE(allowance.TakeCommand(0)); // once full, for the rest of the frame

        int lines = 0;
        while (allowance.TakeLogLine(1)) {
            ++lines;
            if (lines % 1000 == 0) {
                allowance.RenewFor(frame);
            }
        }
        EXPECT_EQ(lines, VM::CallAllowance::MAX_LOG_LINES);
        EXPECT_FALSE(allowance.TakeLogLine(0));
        EXPECT_EQ(Occurrences(log.Text(), "within one engine frame"), 2 * static_cast<int>(frame));
    }
    EXPECT_THAT(log.Text(), AllOf(HasSubstr("The probe module queued more than 10000 commands or 262144 bytes of them "
                                            "within one engine frame; the rest are left out"),
                                  HasSubstr("The probe module logged more than 10000 lines")));
}

using Budget = VM::FrameBudget;
using Kind = VM::FrameBudget::Kind;

// One frame's calls share the bound, its loads another; the next frame has both afresh.
TEST(FrameBudget, SharesOneBoundAmongAllOfAFramesCalls)
{
    Budget budget;
    EXPECT_EQ(budget.Left(Kind::FRAME, 1, 5s), 5s);
    for (int line = 0; line < 10; ++line) {
        budget.Spend(Kind::FRAME, 1, 400ms);
        budget.Spend(Kind::LOAD, 1, 1s);
    }
    EXPECT_EQ(budget.Left(Kind::FRAME, 1, 5s), 1s);
    EXPECT_EQ(budget.Left(Kind::LOAD, 1, 20s), 10s);
    EXPECT_EQ(budget.FrameCallTime(1), 4s);
    budget.Spend(Kind::FRAME, 1, 2s);
    EXPECT_LE(budget.Left(Kind::FRAME, 1, 5s).count(), 0);

    EXPECT_EQ(budget.FrameCallTime(2), 0s);
    EXPECT_EQ(budget.Left(Kind::FRAME, 2, 5s), 5s);
    EXPECT_EQ(budget.Left(Kind::LOAD, 2, 20s), 20s);
}

} // namespace
