// The registry of skeletal animations.
#pragma once

// Starts the registry with only the default animation.
void R_InitAnimations();

// The animation's handle; 0 when it cannot be loaded.
int RE_RegisterAnimation(const char* name);

// The console command "animationlist".
void R_AnimationList_f();
