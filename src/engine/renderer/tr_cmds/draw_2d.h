// The entry points that draw the user interface. Positions are in pixels from the window's top left, unless noted.
#pragma once

#include "core/text/color.h"

struct polyVert_t;

// Tints the pictures that follow, in this frame and later ones.
void RE_SetColor(const Color::Color& color);

// Left, top, right and bottom, to which RE_StretchPic (alone) cuts its pictures. Null or an empty region: no cutting.
void RE_SetClipRegion(const float* region);

void RE_StretchPic(float x, float y, float w, float h, float s1, float t1, float s2, float t2, int material);

// Turned counter-clockwise about its centre by `angle` degrees.
void RE_RotatedPic(float x, float y, float w, float h, float s1, float t1, float s2, float t2, int material,
                   float angle);

// From the current colour at the top to gradientColor at the bottom, whatever the type.
void RE_StretchPicGradient(float x, float y, float w, float h, float s1, float t1, float s2, float t2, int material,
                           const Color::Color& gradientColor, int gradientType);

// A triangle fan, and triangles of either winding. Both are ignored when a count or an index makes no sense, or when
// the frame has used up r_maxpolyverts.
void RE_2DPolyies(const polyVert_t* vertices, int vertexCount, int material);
void RE_2DPolyiesIndexed(const polyVert_t* vertices, int vertexCount, const int* indexes, int indexCount,
                         int translationX, int translationY, int material);

// Confines all 2D drawing until the next scene or frame. The rectangle counts from the window's bottom left.
void RE_ScissorSet(int x, int y, int w, int h);

// False opens the scissor to the whole window; true does nothing.
void RE_ScissorEnable(bool enable);

// Loads the material's image, of 16 x 256 or 256 x 16 texels, into one of the four colour-grading slots.
void RE_SetColorGrading(int slot, int material);
