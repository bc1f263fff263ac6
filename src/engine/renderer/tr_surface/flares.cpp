// Keeps the list of the flares that have been in view.
#include "renderer/tr_surface/flares.h"

#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/surface/surfaces.h"
#include "renderer/tr_common/view/projection.h"

#include <algorithm>

namespace {

// Enters each flare that faces the viewer and projects inside the view into a fixed array, of
// which the first numActiveFlares records are in use. Tess_SurfaceFlare rejects flares seen from
// behind, and RegisterFlare projects the rest, finds or makes their record and updates its
// position, colour and fade time. Records stay from frame to frame until R_ClearFlares, which is
// how a gap in a flare's appearance is noticed.
constexpr int MAX_FLARES = 128;
constexpr float LIFT_OFF_SURFACE = 2;
constexpr int FADE_MILLISECONDS = 2000;

// A flare dims between these distances.
constexpr float FULL_BRIGHTNESS_DISTANCE = 512;
constexpr float LEAST_BRIGHTNESS_DISTANCE = 1024;

// One flare, as one scene of the frame sees it.
struct flare_t {
    const srfFlare_t* surface;
    int frameSceneNum;
    bool inPortal;

    int addedFrame;
    int fogNum;
    bool visible;
    int fadeTime;
    glm::vec2 windowPosition;
    float eyeZ;
    glm::vec3 color;
};

std::array<flare_t, MAX_FLARES> r_flareStructs;
int numActiveFlares;

// Null when the flare has no record yet and none is free.
flare_t* FindRecord(const srfFlare_t& surface)
{
    const int sceneNum = backEnd.view.frameSceneNum;
    const bool inPortal = backEnd.view.portalLevel > 0;
    for (flare_t& flare : std::span(r_flareStructs).first(numActiveFlares)) {
        // The same surface has separate records for each scene number, and for portal and plain
        // views, so that their positions and fades don't overwrite each other.
        if (flare.surface == &surface && flare.frameSceneNum == sceneNum && flare.inPortal == inPortal) {
            return &flare;
        }
    }
    if (numActiveFlares == MAX_FLARES) {
        return nullptr;
    }
    flare_t& flare = r_flareStructs[numActiveFlares++];
    flare = {};
    flare.surface = &surface;
    flare.frameSceneNum = sceneNum;
    flare.inPortal = inPortal;
    flare.addedFrame = -1;
    return &flare;
}

float Brightness(const srfFlare_t& surface, const glm::vec3& position, float eyeZ)
{
    // Eye space looks down negative z, so eyeZ is minus the depth. At -768 this is (1024 - 768) /
    // 512 = 0.5, and a flare seen head on then gets (0.5 + 1) / 2 = 0.75.
    const float nearness = (LEAST_BRIGHTNESS_DISTANCE + eyeZ) / (LEAST_BRIGHTNESS_DISTANCE - FULL_BRIGHTNESS_DISTANCE);
    const float facing = glm::dot(Normalized(backEnd.view.orientation.origin - position), surface.normal);
    return (std::clamp(nearness, 0.0f, 1.0f) + facing) / 2;
}

void RegisterFlare(const srfFlare_t& surface, const glm::vec3& position)
{
    glm::vec4 eye;
    glm::vec4 clip;
    R_TransformWorldToClip(position, glState.ModelView(), glState.Projection(), eye, clip);
    // Passing this test also means that w is above zero, which the division by it below relies on.
    if (!glm::all(glm::lessThan(glm::abs(glm::vec3(clip)), glm::vec3(clip.w)))) {
        return;
    }
    flare_t* flare = FindRecord(surface);
    if (!flare) {
        return;
    }

    const viewParms_t& view = backEnd.view;
    // A flare that was not added in the previous frame starts afresh, with its fade time set back
    // by the full fade: at time 5000 it becomes 3000. The subtraction is done in 64 bits so that
    // it cannot overflow.
    if (flare->addedFrame != view.frameCount - 1) {
        flare->visible = false;
        flare->fadeTime = static_cast<int>(int64_t{backEnd.scene.time} - FADE_MILLISECONDS);
    }
    flare->addedFrame = view.frameCount;
    flare->fogNum = tess.fogNum;
    // Maps -1..1 to the span between opposite viewport corners: 0.5 becomes 0.75, which is 600
    // between 0 and 800.
    flare->windowPosition = glm::mix(glm::vec2(view.viewportCorners[0]), glm::vec2(view.viewportCorners[2]),
                                     (glm::vec2(clip) / clip.w + 1.0f) / 2.0f);
    flare->eyeZ = eye.z;
    flare->color = surface.color * Brightness(surface, position, eye.z);
}

} // namespace

void R_ClearFlares()
{
    // Records know their surfaces by address alone, so one left over could be matched by a new
    // surface at the same address.
    numActiveFlares = 0;
}

void Tess_SurfaceFlare(const Surface* surface)
{
    GLimp_LogComment("--- Tess_SurfaceFlare ---\n");
    Tess_SwitchBuffers(tess.dynamicVBO, tess.dynamicIBO);

    const auto& flare = static_cast<const srfFlare_t&>(*surface);
    const glm::vec3 position = flare.origin + LIFT_OFF_SURFACE * flare.normal;
    const glm::vec3 direction = Normalized(position - backEnd.view.orientation.origin);
    if (glm::dot(direction, flare.normal) > 0) {
        return;
    }
    // Counted before the projection, so the counter includes flares that RegisterFlare then leaves
    // out.
    ++backEnd.counters.flareAdds;
    RegisterFlare(flare, position + r_ignore->value * direction);
}
