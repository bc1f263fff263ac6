// Reads a map's brushes and sweeps boxes against them.
#include "shared/brush_world.h"

#include <glm/geometric.hpp>

namespace Game {
namespace {

constexpr int32_t CONTENT_FLAG_SOLID = 0x1;

// A sweep stops this far from what it hits, so that rounding cannot put the box inside.
constexpr float SKIN = 0.125f;

Bounds AxialBounds(std::span<const WorldFile::Plane> sides)
{
    return {{-sides[0].dist, -sides[2].dist, -sides[4].dist}, {sides[1].dist, sides[3].dist, sides[5].dist}};
}

// How far the box's nearest corner is in front of the plane.
float Clearance(const WorldFile::Plane& plane, const Bounds& box, const glm::vec3& origin)
{
    const glm::vec3 corner = glm::mix(box.mins, box.maxs, glm::lessThan(plane.normal, glm::vec3(0)));
    return glm::dot(plane.normal, origin + corner) - plane.dist;
}

// The box is in the brush while it is behind every side, so it hits when it has passed the last side on the way in
// before passing the first on the way out.
void SweepBrush(std::span<const WorldFile::Plane> sides, const Bounds& box, const glm::vec3& from, const glm::vec3& to,
                Trace& trace)
{
    const WorldFile::Plane* entrySide = nullptr;
    float entry = 0;
    float exit = 1;
    for (const WorldFile::Plane& side : sides) {
        const float before = Clearance(side, box, from);
        const float after = Clearance(side, box, to);
        if (before >= 0) {
            if (after >= SKIN || after >= before) {
                return;
            }
            const float fraction = (before - SKIN) / (before - after);
            if (!entrySide || fraction > entry) {
                entrySide = &side;
                entry = fraction;
            }
        } else if (after > 0) {
            exit = std::min(exit, before / (before - after));
        }
    }
    entry = std::max(entry, 0.0f);
    if (entrySide && entry < exit && entry < trace.fraction) {
        trace.fraction = entry;
        trace.normal = entrySide->normal;
    }
}

} // namespace

BrushWorld::BrushWorld(const WorldFile::Reader& file)
{
    file.CheckBrushReferences();

    const auto planes = file.Records<WorldFile::Plane>(WorldFile::LUMP_PLANES);
    for (const WorldFile::BrushSide& side : file.BrushSides()) {
        sides.push_back(planes[side.plane]);
    }

    const std::vector<WorldFile::Material> materials = file.Materials();
    for (const auto& brush : file.Records<WorldFile::Brush>(WorldFile::LUMP_BRUSHES)) {
        file.CheckRange(WorldFile::LUMP_MATERIALS, brush.material, 1, "a brush's material");
        const bool solid = materials[brush.material].contentFlags & CONTENT_FLAG_SOLID;
        brushes.push_back(
            {AxialBounds(std::span(sides).subspan(brush.firstSide)), brush.firstSide, solid ? brush.sideCount : 0});
    }

    for (const WorldFile::Submodel& model : file.Submodels()) {
        models.push_back({{model.mins, model.maxs}, model.firstBrush, model.brushCount});
    }
}

Trace BrushWorld::Sweep(const Bounds& box, const glm::vec3& from, const glm::vec3& to,
                        std::span<const Obstacle> obstacles) const
{
    Trace trace;
    if (!models.empty()) {
        SweepModel(models.front(), box, from, to, trace);
    }
    for (const Obstacle& obstacle : obstacles) {
        if (obstacle.model > 0 && obstacle.model < ModelCount()) {
            SweepModel(models[obstacle.model], box, from - obstacle.offset, to - obstacle.offset, trace);
        }
    }
    trace.end = trace.Hit() ? from + (to - from) * trace.fraction : to;
    return trace;
}

void BrushWorld::SweepModel(const Model& model, const Bounds& box, const glm::vec3& from, const glm::vec3& to,
                            Trace& trace) const
{
    const Bounds reach{glm::min(from, to) + box.mins - SKIN, glm::max(from, to) + box.maxs + SKIN};
    for (const Brush& brush : std::span(brushes).subspan(model.firstBrush, model.brushCount)) {
        if (brush.bounds.Intersects(reach)) {
            SweepBrush(std::span(sides).subspan(brush.firstSide, brush.sideCount), box, from, to, trace);
        }
    }
}

} // namespace Game
