// Sprite entities: squares that face the viewer.
#pragma once

struct Surface;

// Appends the back end's active entity to the batch, if it is a sprite. The surface holds nothing but its kind.
void Tess_SurfaceEntity(const Surface* surface);
