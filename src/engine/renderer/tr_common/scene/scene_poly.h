// A polygon that a game module added to a scene.
#pragma once

#include "renderer/public/polygons.h"
#include "renderer/tr_common/surface/surface.h"

struct srfPoly_t : Surface {
    int32_t material;
    int16_t numVerts;
    int16_t fogNum;
    polyVert_t* verts; // in the frame record
};
