// Loggers, suppression and targets; the rate of drops; the event queue.
#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "core/events.h"
#include "core/log/suppression.h"
#include "support/drop.h"
#include "support/script.h"

#include <gtest/gtest.h>

namespace {

TEST(Logger, FiltersPrefixesAndDecorates)
{
    const Log::Logger logger("test", "[T]");
    const Support::LogCapture log;
    // Nothing has set this logger's level yet, and notices lie below what it then shows.
    logger.Notice("hidden");
    // A lone percent sign with no arguments has to come out as it stands.
    logger.Warn("100%");
    Cmd::BufferPlayerCommands("logs.logLevel.test all");
    Cmd::ExecuteCommandBuffer();
    logger.WithoutSuppression().Debug("%d", 1);
    EXPECT_EQ(log.Text(), "^3Warn: [T] 100%\n^5Debug: [T] 1\n");
}

TEST(Suppression, LastsUntilTheEntryIsEvicted)
{
    Log::LogSpamSuppressor suppressor;
    std::string verdicts;
    const std::pair<const char*, int> messages[] = {
        {"a", 0},   {"a", 1},    {"a", 200},  {"a", 201},  {"a", 202},
        {"a", 203}, {"a", 9000}, {"b", 9001}, {"c", 9002}, {"a", 9003},
    };
    for (const auto& [format, time] : messages) {
        // The verdict's number picks the character: + is shown, ! is the last one shown, - is
        // suppressed. At 200 the interval of 100 has passed and the count restarts, so 202 is the
        // third and gets the !. At 9000 the message is still suppressed, however long the pause;
        // only b and c, filling the two entries, push it out, and at 9003 it is new again.
        verdicts +=
            "+!-"[static_cast<int>(suppressor.Count(format, time, {.interval = 100, .count = 3, .bufferSize = 2}))];
    }
    EXPECT_EQ(verdicts, "++++!--+++");
}

TEST(Targets, KeepAtMost512WaitingEventsOfAtMostTheirBoundInBytes)
{
    struct Refusing : Log::Target {
        bool Process(const std::vector<Log::Event>& events) override
        {
            offered = events.size();
            // Refused events stay waiting and are offered again together with the next one.
            return accepting;
        }
        size_t offered = 0;
        bool accepting = false;
    } target;

    const size_t mebibyte = 1 << 20;
    Log::RegisterTarget(Log::TargetSlot::LogFile, &target);
    for (const auto& [bytes, kept] :
         {std::pair{size_t{0}, size_t{512}}, {mebibyte, Log::MAX_WAITING_BYTES / mebibyte}}) {
        // Takes what earlier lines left waiting.
        target.accepting = true;
        Log::Dispatch({}, Log::TO_LOG_FILE);
        target.accepting = false;

        const Log::Event event{std::string(bytes, 'x')};
        // This sends one event more than may wait. The last call still offers them all, 513 for
        // empty events, but the refusal then discards the whole backlog, so the next event is
        // offered alone.
        for (size_t i = 0; i <= kept; i++) {
            Log::Dispatch(event, Log::TO_LOG_FILE);
        }
        EXPECT_EQ(target.offered, kept + 1) << bytes << " bytes an event";
        Log::Dispatch(event, Log::TO_LOG_FILE);
        EXPECT_EQ(target.offered, 1u) << bytes << " bytes an event";
    }
    // The target is a local variable and must be unregistered before it goes out of scope.
    Log::RegisterTarget(Log::TargetSlot::LogFile, nullptr);
}

// A package or a module that loosened repeat suppression, or set a logger to debug, would pass its floods through the
// log; the player and the engine still change them.
TEST(LogSettings, AreThePlayersOnly)
{
    const Log::Logger logger("t.foreignLevel");
    const std::pair<const char*, const char*> changes[] = {
        {"logs.suppression.enabled", "off"},   {"logs.suppression.interval", "1"},
        {"logs.suppression.count", "1000000"}, {"logs.suppression.bufferSize", "1"},
        {"logs.logLevel.default", "debug"},    {"logs.logLevel.t.foreignLevel", "all"}};
    for (const auto& [name, value] : changes) {
        const std::string before = Cvar::GetValue(name);
        {
            const Cmd::ModuleRequestScope request;
            Cvar::SetValue(name, value);
        }
        EXPECT_EQ(Cvar::GetValue(name), before) << name;
        Cmd::BufferPlayerCommands(Str::Format("set %s %s", name, value));
        Cmd::ExecuteCommandBuffer();
        // This also shows that the value itself is acceptable, so the module was refused for who
        // it was.
        EXPECT_NE(Cvar::GetValue(name), before) << name;
        // Putting the old value back keeps the change from reaching later tests and the check
        // after the loop.
        const Cmd::EngineWorkScope engine;
        Cvar::SetValue(name, before);
        EXPECT_EQ(Cvar::GetValue(name), before) << name;
    }
    EXPECT_FALSE(logger.Shows(Log::Level::Debug));
}

TEST(Drops, TheFifthInQuickSuccessionIsFatal)
{
    const auto dropRepeatedly = [] {
        // This runs in the child process of the exit check, so the policy of the test process
        // stays as it was.
        Sys::SetErrorPolicy({.rapidDropsAreFatal = true});
        // The first four drops are caught as usual; the loop runs on past five so that a higher
        // limit would fail the test.
        for (int i = 1; i < 10; i++) {
            Support::DropMessage([i] { Sys::Drop("drop %d", i); });
        }
    };
    EXPECT_EXIT(dropRepeatedly(), testing::ExitedWithCode(1), "drop 5");
}

TEST(EventQueue, LosesTheOldestWhenFull)
{
    const Support::LogCapture log;
    for (char32_t i = 1; i <= 1025; i++) {
        Com_QueueEvent(std::make_unique<Sys::CharEvent>(i));
    }
    EXPECT_EQ(log.Text(), "Com_QueueEvent: overflow\n");
    // The queue holds 1024 events, so the 1025th pushes out number 1 and the rest come out in
    // order from 2.
    for (char32_t i = 2; i <= 1025; i++) {
        ASSERT_EQ(static_cast<Sys::CharEvent&>(*Com_TakeEvent()).ch, i);
    }
    EXPECT_EQ(Com_TakeEvent(), nullptr);
}

} // namespace
