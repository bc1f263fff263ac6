// Questions about a world's parts.
#include "content/world/world.h"

#include "core/text/format.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Content {

// Answers geometric and material queries by walking a world's plain data, with model bounds built
// from those of surfaces and brushes.
Box Surface::Bounds() const
{
    Box box;
    for (const drawVert_t& vertex : vertices) {
        box.Add(vertex.position);
    }
    return box;
}

bool Brush::Contains(glm::vec3 point) const
{
    // Points exactly on a cut count as inside; without cuts, the bounds alone decide.
    const auto isBehind = [point](const WorldFile::Plane& cut) { return glm::dot(cut.normal, point) <= cut.dist; };
    return bounds.Contains(point) && std::all_of(cuts.begin(), cuts.end(), isBehind);
}

Box Model::Bounds() const
{
    Box box;
    for (const Surface& surface : surfaces) {
        box.Add(surface.Bounds());
    }
    for (const Brush& brush : brushes) {
        box.Add(brush.bounds);
    }
    return box;
}

MaterialProperties World::PropertiesOf(const std::string& material) const
{
    const auto found = materials.find(material);
    // An unlisted material is ordinary: solid, lightmapped and not sky. Looking it up adds no
    // entry.
    return found == materials.end() ? MaterialProperties{} : found->second;
}

std::string ToText(glm::vec3 vector)
{
    return Str::Format("%g %g %g", vector.x, vector.y, vector.z);
}

} // namespace Content
