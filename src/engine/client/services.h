// What the client needs from the layers above it. A program that links the client defines these.
#pragma once

#include "client/input/key.h"

// Routes the waiting input events and packets (app/event_loop.cpp).
void Com_EventLoop();

// Lent to the renderer, which calls them as its window comes and goes (sys/sdl_input).
void IN_Init(void* window);
void IN_Shutdown();
void IN_Restart();

void IN_SetMouseMode(MouseMode mode);

// Discards the key and mouse input that piled up during a long load: all that is polled until the next frame's commands
// run. The focus is then reported afresh, for the module that has just been loaded (sys/sdl_input).
void IN_DropInputsForFrame();
