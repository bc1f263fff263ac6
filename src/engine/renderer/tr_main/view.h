// Turning one view of the current scene into draw surfaces and commands.
#pragma once

#include "renderer/tr_common/frame/render_command.h"

struct ViewCommand;
struct viewParms_t;

// Makes the view current and queues its commands; a portal's view calls this from within its parent's. The caller sets
// the camera, the field of view, the PVS origin and the rectangles; the rest is derived here.
void R_RenderView(const viewParms_t& parms);

// Copies the current scene and view. The copy's blur vector is in that view's eye space; tr.refdef's stays in the
// world's.
void R_FillViewCommand(ViewCommand& command);

// Queues a command that carries the current scene and view; null when the list is full.
template <typename Command>
Command* R_QueueViewCommand()
{
    Command* command = AllocateRenderCommand<Command>();
    if (command) {
        R_FillViewCommand(*command);
    }
    return command;
}
