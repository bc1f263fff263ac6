// One frame of the engine.
#pragma once

void Com_Frame();
