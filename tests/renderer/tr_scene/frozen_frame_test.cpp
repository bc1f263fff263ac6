// A frame of the map "proving" that once never finished under a software rasterizer.
//
// From the courtyard, the drone's hull shows the side of its neck exactly edge-on at this point of its orbit: a
// triangle there is a sliver along a column of pixel centres, and the derivatives of its texture coordinates reach
// about a thousand texels per pixel. llvmpipe's anisotropic filter then loops over millions of texels, and its float
// counter sticks at 2^24.
#include "filesystem/game_paks.h"
#include "support/scene_test.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// A draw that hangs in the driver cannot be interrupted, so this ends the program in its place, as a failure.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread([this, limit] {
              std::unique_lock lock(mutex);
              if (!finished.wait_for(lock, limit, [this] { return done; })) {
                  std::fprintf(stderr, "The frame did not finish within %lld s\n",
                               static_cast<long long>(limit.count()));
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};

// The frame takes well under a second in the release build and a few under the sanitizers.
constexpr std::chrono::seconds FRAME_LIMIT{60};

class FrozenFrame : public Support::SceneTest {
protected:
    FrozenFrame()
    {
        fs.AddBuiltPaks();
        EXPECT_TRUE(FS_LoadPak("map-proving"));
        LoadMap("proving");
    }
};

TEST_F(FrozenFrame, TheDroneSeenFromTheCourtyardIsDrawnInTime)
{
    // As the host's player saw it, standing at the courtyard's spawn point, 4182 ms into the drone's 16 s orbit.
    refdef_t camera = Camera({-400, -96, 50.125f}, {0.939688981f, 0.342030168f, 0});
    camera.fovX = 86.0670776f;
    camera.fovY = 70;
    camera.time = 244182;
    refEntity_t drone = Entity(RT_MODEL, {-147.855148f, 129.719177f, 130});
    drone.model = re.RE_RegisterModel("models/drone.md3");
    ASSERT_NE(drone.model, 0);
    drone.axis = glm::mat3({-0.997447f, -0.071410f, 0}, {0.071410f, -0.997447f, 0}, {0, 0, 1});
    drone.frame = 12;
    drone.oldFrame = 11;
    drone.backLerp = 0.36f;

    const Watchdog watchdog(FRAME_LIMIT);
    const Support::Picture withDrone = DrawScene(camera, [&] { re.RE_AddRefEntityToScene(&drone); });
    EXPECT_GT(withDrone.CountDifferences(DrawScene(camera), 0), 100);
}

} // namespace
