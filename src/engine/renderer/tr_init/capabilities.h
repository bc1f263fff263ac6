// Finding out what the OpenGL implementation is and which of its features to use.
#pragma once

// Fills glConfig and glConfig2 from the current context. A missing required extension is fatal.
void R_QueryCapabilities();

// Whether a renderer string names a driver that rasterizes on the processor.
bool R_IsSoftwareRasterizer(const char* rendererText);

// The bones that one pass of GPU skinning can take with that many vertex uniform components, 0 to MAX_BONES.
int R_GpuSkinningBones(int vertexUniformComponents);

// major * 100 + minor of a shading language version text. When the text names none, with a warning, the oldest
// version that such a context must have.
int R_ShadingLanguageVersion(const char* text, bool coreProfile);
