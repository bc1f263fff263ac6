// The last command of a scene, which brings its picture from the main framebuffer into the window.
#pragma once

#include "renderer/tr_backend/view.h"

// Anti-aliases, grades and gamma-corrects on the way, unless the scene has no world.
struct RenderPostProcessCommand final : ViewCommand {
    const RenderCommand* ExecuteSelf() const override;
};
