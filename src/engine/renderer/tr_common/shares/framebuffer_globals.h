// The framebuffers' share of the renderer's globals.
#pragma once

#include "renderer/tr_common/shares/image_globals.h"

#include <array>

struct FBO_t;

inline constexpr int MAX_FBOS = 64;

// The framebuffers' share of tr.
struct trFramebuffers_t {
    int numFBOs = 0;
    std::array<FBO_t*, MAX_FBOS> fbos{};

    std::array<FBO_t*, 2> mainFBO{};
    FBO_t* portalRenderFBO = nullptr;
    FBO_t* downScaleQuarterFBO = nullptr;
    FBO_t* downScale64FBO = nullptr;
    FBO_t* contrastRenderFBO = nullptr;
    std::array<FBO_t*, 2> bloomRenderFBO{};

    // Null without dynamic lights.
    FBO_t* depthtile1FBO = nullptr;
    FBO_t* depthtile2FBO = nullptr;
    FBO_t* lighttileFBO = nullptr;

    // Null without shadow mapping.
    std::array<FBO_t*, SHADOW_MAP_LEVELS> shadowMapFBO{};
    std::array<FBO_t*, SHADOW_MAP_LEVELS> sunShadowMapFBO{};
};
