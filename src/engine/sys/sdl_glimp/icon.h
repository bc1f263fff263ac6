// The window's icon.
#pragma once

struct SDL_Window;

void GLimp_SetWindowIcon(SDL_Window* window);
