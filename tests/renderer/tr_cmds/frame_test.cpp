// Frames and their command lists, with and without the render thread.
#include "core/cvar/legacy_cvar.h"
#include "core/log/log.h"
#include "renderer/public/polygons.h"
#include "renderer/tr_cmds/queue.h"
#include "renderer/tr_cmds/test_card.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/globals/tr.h"
#include "support/drop.h"
#include "sys/signals.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace Support;
using testing::HasSubstr;
using testing::Not;

namespace {

// Checks how a frame's command list is filled, executed, abandoned and shut down, running the
// tests both inline and with a render thread. The fixture starts the renderer in the mode of the
// test parameter. Several tests put commands of their own into the list, which note the executing
// thread, raise a fatal error or crash. Fatal cases run in a child process, where an error policy
// prints which thread reported the error and which one ended the program, and the parent matches
// that text and the exit code.
class Frames : public TestCardTest, public testing::WithParamInterface<bool> {
protected:
    Frames()
    {
        Set("r_smp", GetParam() ? "1" : "0");
        Start();
        plain = Material(PLAIN);
    }

    // No batch can hold it, which the back end finds out with a drop.
    void QueueOversizedPolygon()
    {
        const std::vector<polyVert_t> vertices(TESS_MAX_VERTEXES);
        re.RE_2DPolyies(vertices.data(), TESS_MAX_VERTEXES, plain);
    }

    int plain = 0;
};

INSTANTIATE_TEST_SUITE_P(, Frames, testing::Bool(), [](const auto& test) { return test.param ? "Smp" : "Inline"; });

// Notes the thread that executes it and passes control on to the next command. The vector belongs
// to the test and has no lock, so the test reads it only after the last frame.
struct NoteThreadCommand final : RenderCommand {
    std::vector<std::thread::id>* threads;

    const RenderCommand* ExecuteSelf() const override
    {
        threads->push_back(std::this_thread::get_id());
        return CommandAfter(this);
    }
};

TEST_P(Frames, EveryListRunsOnceOnTheThreadThatDraws)
{
    constexpr int FRAMES = 100;
    Set("r_ignoreGLErrors", "1"); // or each frame would begin by waiting for the one before
    std::vector<std::thread::id> threads;
    for (int frame = 0; frame < FRAMES; ++frame) {
        re.RE_BeginFrame();
        AllocateRenderCommand<NoteThreadCommand>()->threads = &threads;
        // Red rises from 0.01 to 1 over the hundred frames, so an exact match with RED at the end
        // proves that the last frame is the one on show.
        re.RE_SetColor({static_cast<float>(frame + 1) / FRAMES, 0, 0});
        FillWindow(plain);
        // Starting at -1 shows whether RE_EndFrame has written both times.
        int frontEndMsec = -1;
        int backEndMsec = -1;
        re.RE_EndFrame(&frontEndMsec, &backEndMsec);
        ASSERT_GE(std::min(frontEndMsec, backEndMsec), 0);
    }
    EXPECT_EQ(ReadWindow().Count(RED, 0), WIDTH * HEIGHT);
    // Comparing whole vectors checks the number of executions as well: a list lost or run twice
    // would change the length.
    EXPECT_EQ(threads, std::vector(FRAMES, threads.front()));
    EXPECT_EQ(threads.front() != std::this_thread::get_id(), GetParam());
    Set("r_ignoreGLErrors", "0");
}

TEST_P(Frames, AFullBufferLosesTheSurplusButNotTheSwap)
{
    const Picture picture = Draw([&] {
        re.RE_SetColor(Color::Green);
        FillWindow(plain);
        // Overfills the buffer provided that one such command takes at least 40 bytes.
        for (size_t i = 0; i < MAX_RENDER_COMMAND_BYTES / 40; ++i) {
            re.RE_StretchPic(0, 0, 1, 1, 0, 0, 1, 1, plain);
        }
        // The smallest commands take what room is left.
        for (int i = 0; i < 10; ++i) {
            re.RE_Finish();
        }
        // Neither the colour nor the picture finds room any more, so the window stays green. The
        // card afterwards shows that the next frame begins with an empty buffer.
        re.RE_SetColor(Color::Red);
        FillWindow(plain);
    });
    EXPECT_EQ(picture.Count(GREEN), WIDTH * HEIGHT);
    ExpectTestCard();
}

TEST_P(Frames, ADropInACommandReachesTheMainThreadAndDrawingGoesOn)
{
    const std::string message = DropMessage([&] {
        Draw([&] {
            // The small scissor and the open batch are left behind by the drop; either would spoil
            // the card below if it survived.
            re.RE_ScissorSet(0, 0, 5, 5);
            FillWindow(plain);
            QueueOversizedPolygon();
        });
    });
    // A count equal to the limit is already refused, hence 10000 > 10000.
    EXPECT_EQ(message, "Tess_CheckOverflow: verts > std::max (10000 > 10000)");
    // The polygons of the abandoned frame must be given up too, or they would take room from later
    // ones.
    EXPECT_EQ(r_numPolyVerts, 0);
    ExpectTestCard();
}

// Fails fatally in the back end. Sys::Error does not come back, so there is no next command to
// return.
struct GiveUpCommand final : RenderCommand {
    const RenderCommand* ExecuteSelf() const override { Sys::Error("The back end gives up"); }
};

// Set by SetErrorPolicyOfThisThread, and meaningful to ThreadName only after that.
std::thread::id mainThread;

const char* ThreadName()
{
    return std::this_thread::get_id() == mainThread ? "the main thread" : "another thread";
}

// Prints who ends the program, and whether the message was already reported elsewhere. _Exit skips
// destructors and exit handlers and need not flush streams, so the flush comes first. The exit
// code is the 1 that the death tests expect.
void ReportWithThread(std::string_view message, bool reported)
{
    std::fprintf(stderr, "%.*s, %s on %s\n", static_cast<int>(message.size()), message.data(),
                 reported ? "ended" : "reported and ended", ThreadName());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// Atomic because the failing thread sets it while the main thread polls it.
std::atomic<bool> carriedReported;

void ReportCarriedWithThread(std::string_view message)
{
    std::fprintf(stderr, "%.*s, reported on %s\n", static_cast<int>(message.size()), message.data(), ThreadName());
    // Set only after the line is printed, since the polling thread ends the process as soon as it
    // sees the flag.
    carriedReported = true;
}

// Has to run on the thread that is to count as the main one, before anything can fail. The tests
// call it inside the death test statement, so the policy of the parent process stays as it was.
void SetErrorPolicyOfThisThread()
{
    mainThread = std::this_thread::get_id();
    Sys::SetErrorPolicy({.reportAndShutDown = ReportWithThread, .reportCarried = ReportCarriedWithThread});
}

TEST_P(Frames, AFatalErrorInACommandShutsDownOnTheMainThread)
{
    // This style starts the test program afresh for the child. A plain fork would copy only the
    // calling thread and leave the child without its render thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto drawBadly = [this] {
        SetErrorPolicyOfThisThread();
        Draw([] { AllocateRenderCommand<GiveUpCommand>(); });
    };
    // With a render thread the error is reported there first and then carried over, which gives
    // two lines; inline, a single call does both.
    EXPECT_EXIT(drawBadly(), testing::ExitedWithCode(1),
                GetParam() ? "The back end gives up, reported on another thread\n"
                             "The back end gives up, ended on the main thread"
                           : "The back end gives up, reported and ended on the main thread");
}

// Only a render thread can fail while the main thread looks away.
class RenderThreadFrames : public Frames {};
INSTANTIATE_TEST_SUITE_P(, RenderThreadFrames, testing::Values(true), [](const auto&) { return "Smp"; });

TEST_P(RenderThreadFrames, AFatalErrorOfTheRenderThreadIsReportedAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto drawAndLookAway = [this] {
        SetErrorPolicyOfThisThread();
        re.RE_BeginFrame();
        AllocateRenderCommand<GiveUpCommand>();
        R_IssueRenderCommands(false); // and never waits for the render thread again
        // Waits at most 1000 * 10 ms = 10 seconds. Codes 3 and 4 differ from the 1 of
        // ReportWithThread, so an ordinary shutdown cannot pass for success.
        for (int i = 0; i < 1000 && !carriedReported; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::_Exit(carriedReported ? 3 : 4);
    };
    EXPECT_EXIT(drawAndLookAway(), testing::ExitedWithCode(3), "The back end gives up, reported on another thread");
}

// A fault in a function with something to destroy, through which nothing can be unwound safely.
struct CrashCommand final : RenderCommand {
    const RenderCommand* ExecuteSelf() const override
    {
        const std::string held(100, 'x');
        // Volatile keeps the compiler from dropping the read.
        const volatile int* nowhere = nullptr;
        if (*nowhere == 0) {
            Log::Notice(held);
        }
        return CommandAfter(this);
    }
};

TEST_P(Frames, ACrashInACommandIsReportedWhereItHappens)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto crash = [this] {
        SetErrorPolicyOfThisThread();
        Sys::InstallCrashHandler();
        Draw([] { AllocateRenderCommand<CrashCommand>(); });
    };
#ifdef HALVANE_SANITIZED
    // The sanitizers keep their own handler, which reports more, and end the process as the engine's does.
    const std::string report = "runtime error: load of null pointer|AddressSanitizer: SEGV";
#else
    // Unlike a fatal error, a crash is not carried to the main thread: the thread that faulted
    // also ends the process.
    const std::string report = Str::Format("Crashed with signal 11: Segmentation fault, reported and ended on %s",
                                           GetParam() ? "another thread" : "the main thread");
#endif
    EXPECT_EXIT(crash(), testing::ExitedWithCode(1), report);
}

TEST_P(Frames, ADropInTheLastCommandsDoesNotStopTheShutdown)
{
    re.RE_BeginFrame();
    QueueOversizedPolygon();
    // The frame was never ended, so the shutdown itself runs the queued polygon. Its drop must end
    // up in the log instead of leaving RE_Shutdown.
    re.RE_Shutdown(false);
    EXPECT_THAT(log.Text(), HasSubstr("Tess_CheckOverflow: verts"));

    FillWindow(plain); // finds no list to go into
    Restart(false);
    ExpectTestCard();
}

TEST_P(Frames, SkippingTheBackEndLeavesTheOldPicture)
{
    const Picture before = Draw([&] { re.RE_StretchPic(0, 0, 10, 10, 0, 0, 1, 1, plain); });
    Set("r_skipBackEnd", "1");
    // A filled window would differ from the small square almost everywhere, so no difference means
    // that the commands were not executed.
    EXPECT_EQ(Draw([&] { FillWindow(plain); }).CountDifferences(before), 0);
    Set("r_skipBackEnd", "0");
    ExpectTestCard();
}

TEST_P(Frames, DebugSettingsLeaveThePictureAlone)
{
    // Nothing is set back between rounds, so the settings add up and the last card is drawn with
    // all five.
    for (const auto& [name, value] : {std::pair{"r_logFile", "1"},
                                      {"r_measureOverdraw", "1"},
                                      {"r_drawBuffer", "gl_front"},
                                      {"r_textureMode", "GL_NEAREST"},
                                      {"r_noBorder", "1"}}) {
        SCOPED_TRACE(name);
        Set(name, value);
        ExpectTestCard();
    }
}

TEST_P(Frames, ShowImagesDrawsEachImageInItsCell)
{
    constexpr int CELL = 16;
    Material(QUARTERS);
    // The material loaded just before brings the newest image, which therefore has the highest
    // index. Index 23, for example, lies in column 3 of row 1, at x = 48 and y = 16.
    const int last = static_cast<int>(tr.images.size()) - 1;
    const int x = last % 20 * CELL;
    const int y = last / 20 * CELL;

    Set("r_showImages", "1");
    // A scissor of one pixel, which must not cut the images drawn over the frame.
    const Picture picture = Draw([&] { re.RE_ScissorSet(0, 0, 1, 1); });
    EXPECT_EQ(picture.At(x + 2, y + 2), RED);
    EXPECT_EQ(picture.At(x + CELL - 2, y + 2), GREEN);
    EXPECT_EQ(picture.At(x + 2, y + CELL - 2), BLUE);
    EXPECT_EQ(picture.At(WIDTH - 1, HEIGHT - 1), BLACK);
}

TEST_P(Frames, WindowSettingsAreCheckedAndAppliedAtTheEnd)
{
    Set("r_swapInterval", "2");
    Set("in_nograb", "1");
    Set("r_fullscreen", "1");
    Draw([] {});
    EXPECT_EQ(Cvar_VariableIntegerValue("r_swapInterval"), 1);
    EXPECT_EQ(Cvar_VariableIntegerValue("r_fullscreen"), 0);
    EXPECT_THAT(log.Take(), HasSubstr("Fullscreen not allowed with in_nograb 1"));
    EXPECT_EQ(host.inputRestarts, 0);

    Set("in_nograb", "0");
    Set("r_fullscreen", "1");
    Draw([] {});
    // A second frame shows that the input is restarted once for the change and not with every
    // frame.
    Draw([] {});
    EXPECT_EQ(host.inputRestarts, 1);
    EXPECT_THAT(log.Text(), Not(HasSubstr("Fullscreen not allowed")));
}

TEST_P(Frames, OpenGLErrorsAreReportedWhenTheNextOneBegins)
{
    // The render thread must have finished its work before this thread calls OpenGL directly.
    R_FinishPendingCommands();
    // GL_RGBA is no capability, so this raises GL_INVALID_ENUM. OpenGL keeps the error until it is
    // asked for, which is why it outlasts the frame that ignores errors.
    glEnable(GL_RGBA);
    Set("r_ignoreGLErrors", "1");
    Draw([] {});
    EXPECT_THAT(log.Take(), Not(HasSubstr("OpenGL error")));

    Set("r_ignoreGLErrors", "0");
    Draw([] {});
    EXPECT_THAT(log.Take(), testing::ContainsRegex("OpenGL error GL_INVALID_ENUM detected at .*/tr_cmds/frame.cpp:"));
    EXPECT_THAT(TakeGLErrors(), testing::AllOf(HasSubstr("OpenGL error"), HasSubstr("Mesa: User error")));
}

TEST_P(Frames, AWarningThatQuotesTheWordsIsNoOpenGLError)
{
    // The words stand in a quoted file name here, so TakeGLErrors cannot go by their mere presence
    // in the log.
    Log::Warn("Couldn't find image file 'textures/OpenGL error.tga'");
    EXPECT_EQ(TakeGLErrors(), "");
}

} // namespace
