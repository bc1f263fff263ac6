// The fixture of all tests that need the renderer. It runs the real one, in a window of its own, through GetRefAPI.
//
//     TEST_F(MyTest, DrawsRed)
//     {
//         AddFiles({{"gfx/red.tga", Support::Picture::Filled(4, 4, Support::RED).Tga()}});
//         Set("r_picMip", "1");
//         Start();
//         const Support::Picture picture = Draw([&] { FillWindow(Material("gfx/red")); });
//         EXPECT_THAT(picture.At(10, 10), Support::IsNear(Support::RED));
//     }
//
// Any OpenGL error fails the test. Declare the program with halvane_renderer_test; run it with scripts/with-display.
// The environment may hold:
//     HALVANE_TEST_PICTURES   a directory in which every frame is saved, as <test>_<frame>.png
//     HALVANE_TEST_GL         "3.2" or "2.1", to have Mesa offer no more than that version
//     HALVANE_TEST_LOG        to see the log
#pragma once

#include "renderer/public/gl_config.h"
#include "renderer/public/refexport.h"
#include "support/log_capture.h"
#include "support/picture.h"
#include "support/scratch_file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace Support {

// The client's side of the services.
struct RendererHost {
    bool inputRunning = false;
    int inputRestarts = 0;
    bool recordingVideo = false;
    std::vector<std::string> videoFrames;
};

class RendererTest : public testing::Test {
protected:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;

    // Windowed, WIDTH by HEIGHT, with each GPU program built when it is first used, and cheats allowed.
    RendererTest();
    ~RendererTest() override;

    // Loads a package of these files. The base package is loaded by the first Start, so these take precedence over it.
    // Material scripts are read by Start.
    void AddFiles(const std::vector<PakFile>& files);

    // Sets a cvar until the end of the test. A latched one waits for the next Start.
    void Set(const std::string& name, const std::string& value);

    // Throws when the renderer does not start.
    void Start();
    bool TryStart();

    // With destroyWindow as "vid_restart" does it, without as a change of level does. Handles become invalid.
    void Stop(bool destroyWindow = true);
    void Restart(bool destroyWindow = true);

    // A frame that starts black and holds what `draw` queues. Returns what the window then shows.
    Picture Draw(const std::function<void()>& draw);

    // What the window shows once all that is queued has been drawn.
    Picture ReadWindow();

    // Runs a console command; returns what was logged meanwhile.
    std::string Execute(const std::string& command);

    // The handle of a 2D material.
    int Material(const std::string& name, RegisterShaderFlags_t flags = RSF_DEFAULT);

    // Queues a picture of the whole material that covers the window.
    void FillWindow(int material);

    // Fails for every OpenGL error since the last call. Stop calls it.
    void ExpectNoGLErrors();

    // For a test that provokes errors: returns their reports instead.
    std::string TakeGLErrors();

    LogCapture log;
    ScratchFileSystem fs;
    RendererHost host;
    refexport_t re{};
    glconfig_t config{};
    glconfig2_t config2{};

private:
    class ErrorWatch;

    void RestoreCvars();

    std::unique_ptr<ErrorWatch> errorWatch;
    std::map<std::string, std::optional<std::string>> originalCvars;
    int packageCount = 0;
    int frameCount = 0;
    bool basePackageLoaded = false;
};

} // namespace Support
