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

// Counts them down again, marks them as showing a portal, and gives them the surface's depth, so that nothing behind
// the portal covers its picture.
struct FinalisePortalCommand final : PortalCommand {
    const RenderCommand* ExecuteSelf() const override;
};

// Confines a pass over the whole of the back end's view to its pixels that show no portal's view, while it lives.
class OutsidePortalViews {
public:
    OutsidePortalViews();
    ~OutsidePortalViews();
    OutsidePortalViews(const OutsidePortalViews&) = delete;
    OutsidePortalViews& operator=(const OutsidePortalViews&) = delete;

private:
    bool active; // not while the stencil buffer counts overdraw
};
