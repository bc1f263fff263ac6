// Finds the edges of each brush by cutting its side planes down to polygons.
#include "server/collision/facets/winding.h"
#include "server/collision/load_steps.h"

#include <algorithm>

namespace {

// The plane of a side starts as a large polygon, which the other sides of the brush cut down to
// the face. AddEdges then adds the face's edges to the brush's list, except those already known in
// either direction. CMod_CreateBrushEdges does this for all brushes and needs their sides and
// planes in place.
winding_t SideWinding(const collisionMap_t& map, const cBrush_t& brush, const cBrushSide_t& side)
{
    winding_t winding = BaseWindingForPlane(side.plane->normal, side.plane->dist);
    for (const cBrushSide_t& other : brush.sides) {
        // Planes 6 and 7 are each other's reverse. The cut keeps what lies in front, so the
        // reverse of an outward side keeps the brush.
        const int32_t inwardPlane = other.planeNum ^ 1;
        if (&other != &side && inwardPlane != side.planeNum) {
            ChopWindingInPlace(winding, map.planes[inwardPlane].normal, map.planes[inwardPlane].dist, 0);
        }
    }
    return winding;
}

bool IsSameEdge(const cBrushEdge_t& a, const cBrushEdge_t& b)
{
    return (PointsCoincide(a.p0, b.p0) && PointsCoincide(a.p1, b.p1)) ||
           (PointsCoincide(a.p0, b.p1) && PointsCoincide(a.p1, b.p0));
}

// The pair that closes the winding is left to the neighbouring side.
void AddEdges(const winding_t& winding, std::vector<cBrushEdge_t>& edges)
{
    // A square yields three edges here, and an empty winding none.
    for (size_t i = 1; i < winding.size(); ++i) {
        const cBrushEdge_t edge{winding[i - 1], winding[i]};
        if (std::ranges::none_of(edges, [&](const cBrushEdge_t& known) { return IsSameEdge(known, edge); })) {
            edges.push_back(edge);
        }
    }
}

} // namespace

void CMod_CreateBrushEdges(collisionMap_t& map)
{
    size_t total = 0;
    for (cBrush_t& brush : map.brushes) {
        for (const cBrushSide_t& side : brush.sides) {
            AddEdges(SideWinding(map, brush, side), brush.edges);
        }
        brush.edges.shrink_to_fit();
        total += brush.edges.size();
    }
    cmLog.Debug("Allocated %d bytes for %d collision map edges...", total * sizeof(cBrushEdge_t), total);
}
