// The two commands that enclose those of a portal's view, and confine it to where the portal's surface is visible.
//
// The stencil buffer counts how many portals deep each pixel lies. Both commands carry the enclosing view.
#pragma once

#include "renderer/tr_backend/view.h"

struct PortalCommand : ViewCommand {
    const drawSurf_t* surface;
};

// Counts the surface's pixels one up, clears their depth and leaves the stencil test passing only them.
struct PreparePortalCommand final : PortalCommand {
    const RenderCommand* ExecuteSelf() const override;
};

// Counts them down again and gives them the surface's depth, so that nothing behind the portal covers its picture.
struct FinalisePortalCommand final : PortalCommand {
    const RenderCommand* ExecuteSelf() const override;
};
