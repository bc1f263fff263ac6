// The first and the last command of a frame.
#pragma once

#include "renderer/tr_common/frame/render_command.h"

struct DrawBufferCommand final : RenderCommand {
    unsigned buffer; // GL_BACK or GL_FRONT

    const RenderCommand* ExecuteSelf() const override;
};

struct SwapBuffersCommand final : RenderCommand {
    bool present; // decided on the main thread, which alone may read a cvar's text

    const RenderCommand* ExecuteSelf() const override;
};
