// What the current view makes of a surface of the portal sort: its plane, its entity and its place on the screen.
#pragma once

#include "renderer/tr_common/view/view_parms.h"

#include <optional>

struct drawSurf_t;
struct trRefEntity_t;

// In pixels from the window's bottom left; both corners are included.
struct screenRect_t {
    glm::ivec2 mins, maxs;
};

// The surface's plane in world space.
cplane_t R_PortalPlane(const drawSurf_t& drawSurf);

// The scene's first portal entity that lies near the surface's plane; null when there is none.
const trRefEntity_t* R_FindPortalEntity(const drawSurf_t& drawSurf);

// Whether that entity has no remote camera.
bool IsMirror(const drawSurf_t& drawSurf);

// The part of the view's scissor that the surface may cover. Nothing when it is off screen, faces away, or is a portal
// beyond its material's range.
std::optional<screenRect_t> R_PortalScreenRect(const drawSurf_t& drawSurf);
