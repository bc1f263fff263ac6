// Hands everything that arrives from outside to the part of the engine that owns it.
#pragma once

// Drains the event queue, the terminal, the sockets and the loopback.
void Com_EventLoop();
