// What the client needs from the layers above it. A program that links the client defines these.
#pragma once

// Routes the waiting input events and packets (app/event_loop.cpp).
void Com_EventLoop();

// Lent to the renderer, which calls them as its window comes and goes (sys/sdl_input).
void IN_Init(void* window);
void IN_Shutdown();
void IN_Restart();
