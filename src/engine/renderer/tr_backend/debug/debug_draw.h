// An immediate batch of points, lines, triangles or quads in the colours of its vertices, over the back end's view.
//
// Between the two calls the caller appends vertices to tess, with one index each, and restarts the batch when it holds
// maxDebugVerts. Only the thread that holds the context may do so.
#pragma once

#include <cstdint>

enum class debugDrawMode_t : uint8_t { Points, Lines, Triangles, Quads };

// As set by the last DebugDrawBegin.
inline debugDrawMode_t currentDebugDrawMode;
inline float currentDebugSize;
inline int maxDebugVerts;

// The size is that of a point, or the width of a line.
void DebugDrawBegin(debugDrawMode_t mode, float size);
void DebugDrawEnd();
