// The command "buildcubemaps": renders the world into a small cube map at each probe, one frame for each face.
#include "renderer/tr_scene/probe_capture.h"

#include "core/command/command.h"
#include "core/log/log.h"
#include "core/scope_guard.h"
#include "core/text/format.h"
#include "renderer/tr_cmds/frame.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_image/upload.h"
#include "renderer/tr_scene/scene.h"
#include "renderer/tr_world/probes.h"

#include <glm/gtc/type_ptr.hpp>

namespace {

constexpr int FACE_SIDE = 32;
constexpr float FACE_FIELD_OF_VIEW = 90;
constexpr double SECONDS_PER_MILLISECOND = 0.001;

// Forward, left and up, such that the rows as they are read back lie as a cube map wants them.
const glm::mat3 FACE_AXES[CUBE_FACES] = {
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // +X
    {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, // -X
    {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},   // +Y
    {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}, // -Y
    {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},  // +Z
    {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},  // -Z
};

using FacePixels = std::array<glm::u8vec4, FACE_SIDE * FACE_SIDE>;

// Not on the stack: after a drop the render thread may still be filling one.
std::array<FacePixels, CUBE_FACES> faceBuffers;

// A row of stars under a ruler, on the console.
class ProgressBar {
public:
    explicit ProgressBar(int steps) : total(steps)
    {
        log.Notice("%s", "0%%  10   20   30   40   50   60   70   80   90   100%%");
        log.Notice("|----|----|----|----|----|----|----|----|----|----|");
    }

    // Steps count from 1.
    void Reach(int step)
    {
        if (step < nextTickStep) {
            return;
        }
        const int ticksDue = static_cast<int>(static_cast<double>(step) / total * FULL_TICKS);
        do {
            log.Notice("*");
            Cmd::ExecuteCommand("updatescreen");
        } while (++ticks < ticksDue);
        nextTickStep = static_cast<int>(int64_t{total} * ticks / FULL_TICKS);

        if (step == total) {
            if (ticks <= FULL_TICKS) {
                log.Notice("*");
            }
            log.Notice("\n");
        }
    }

private:
    static constexpr int FULL_TICKS = 50;

    Log::Logger log = Log::defaultLogger.WithoutSuppression();
    int total;
    int ticks = 0;
    int nextTickStep = 0;
};

void RenderFace(const glm::vec3& origin, const glm::mat3& axis, FacePixels& pixels)
{
    refdef_t camera{};
    camera.width = camera.height = FACE_SIDE;
    camera.fovX = camera.fovY = FACE_FIELD_OF_VIEW;
    camera.viewOrigin = origin;
    camera.viewAxis = axis;
    camera.flags = RDF_NO_WORLD_OVERLAYS | RDF_NOBLOOM;

    pixels.fill(glm::u8vec4(UINT8_MAX));
    const Util::ScopedValue target(tr.refdef.pixelTarget, glm::value_ptr(pixels[0]));
    tr.refdef.pixelTargetWidth = tr.refdef.pixelTargetHeight = FACE_SIDE;
    RE_BeginFrame();
    RE_RenderScene(&camera);
    RE_EndFrame(nullptr, nullptr);
    R_FinishPendingCommands();
}

// Alpha takes the channel that is brighter than both others, or else blue.
void StoreIntensity(FacePixels& pixels)
{
    for (glm::u8vec4& pixel : pixels) {
        const bool red = pixel.r > pixel.g && pixel.r > pixel.b;
        const bool green = pixel.g > pixel.r && pixel.g > pixel.b;
        pixel.a = red ? pixel.r : green ? pixel.g : pixel.b;
    }
}

image_t* RenderCube(const glm::vec3& origin, int number)
{
    std::array<const uint8_t*, CUBE_FACES> faces;
    for (int face = 0; face < CUBE_FACES; ++face) {
        RenderFace(origin, FACE_AXES[face], faceBuffers[face]);
        StoreIntensity(faceBuffers[face]);
        faces[face] = glm::value_ptr(faceBuffers[face][0]);
    }

    image_t* image = R_AllocImage(Str::Format("_autoCube%d", number), false);
    image->type = GL_TEXTURE_CUBE_MAP;
    image->width = image->height = FACE_SIDE;
    image->bits = IMGBIT_NOPICMIP;
    image->filterType = FILTER_LINEAR;
    image->wrapType = WRAP_EDGECLAMP;
    R_UploadImage(faces, CUBE_FACES, 1, image, {});
    return image;
}

} // namespace

void R_BuildCubeMaps()
{
    if (!tr.world) {
        return;
    }
    const int startTime = ri.Milliseconds();
    R_FinishPendingCommands();
    const std::span<cubemapProbe_t> probes = R_PlaceCubeProbes(*tr.world);
    const int count = static_cast<int>(probes.size());

    Log::Notice("...pre-rendering %d cubemaps", count);
    ProgressBar progress(count);
    for (int i = 0; i < count; ++i) {
        progress.Reach(i + 1);
        probes[i].cubemap = RenderCube(probes[i].origin, i);
    }
    Log::Notice("\n");
    Log::Notice("cubemap probes pre-rendering time of %i cubes = %5.2f seconds", count,
                (ri.Milliseconds() - startTime) * SECONDS_PER_MILLISECOND);
}
