// Loading the colour-grading lookup that post-processing reads.
#pragma once

#include "renderer/tr_common/frame/render_command.h"

struct image_t;

// Copies an image of 16 squares, in a row or a column, into one of the lookup's four cubes.
struct SetColorGradingCommand final : RenderCommand {
    image_t* image;
    int slot;

    const RenderCommand* ExecuteSelf() const override;
};
