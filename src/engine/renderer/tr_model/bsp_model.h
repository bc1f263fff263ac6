// The submodels of the world, which are registered as models. They lie on the hunk.
#pragma once

#include "core/geometry/bounds.h"
#include "renderer/tr_common/scene/decal_records.h"
#include "renderer/tr_common/surface/surfaces.h"

#include <span>

// A submodel: the world itself, or a door, a lift and so on.
struct bspModel_t {
    Bounds bounds;
    std::span<bspSurface_t> surfaces;
    std::span<worldDecal_t> decals;
};
