// Finding out what the OpenGL implementation is and which of its features to use.
#pragma once

// Fills glConfig and glConfig2 from the current context. A missing required extension is fatal.
void R_QueryCapabilities();
