// Visibility tests: how much of a small quad in the world could be seen in an earlier frame.
#pragma once

#include <glm/fwd.hpp>

// Forgets all tests.
void R_InitVisTests();

// Takes over the results in the frame record that has just become current.
void R_CollectVisTestResults();

// A handle from 1 to MAX_VISTESTS; 0 when none is free.
int RE_RegisterVisTest();
void RE_UnregisterVisTest(int handle);

// Has the test measured with the next scene.
void RE_AddVisTestToScene(int handle, const glm::vec3& position, float depthAdjust, float area);

// The visible fraction as last measured.
float RE_CheckVisibility(int handle);
