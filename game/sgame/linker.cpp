// Walks the map's tree with an entity's bounds.
#include "sgame/linker.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Game {
namespace {

// An entity that only touches a leaf can be seen from it.
constexpr float MARGIN = 1;

void AddOnce(std::vector<int32_t>& sorted, int32_t number)
{
    // Keeps the list sorted and free of duplicates, which lets Link take its ends as the lowest
    // and highest number. Negative numbers stand for no cluster or area and are left out.
    const auto place = std::ranges::lower_bound(sorted, number);
    if (number >= 0 && (place == sorted.end() || *place != number)) {
        sorted.insert(place, number);
    }
}

} // namespace

Linker::Linker(const WorldFile::Reader& file)
    : planes(file.Records<WorldFile::Plane>(WorldFile::LUMP_PLANES)), nodes(file.Nodes()), leaves(file.Leaves())
{
}

void Linker::FindLeaves(const Bounds& bounds)
{
    const glm::vec3 center = bounds.Center();
    const glm::vec3 extent = bounds.maxs - center + MARGIN;
    clusters.clear();
    areas.clear();

    // Children from 0 up are nodes and negative ones are leaves, with LeafChild converting both
    // ways. A map without nodes consists of leaf 0 alone.
    pending.assign(1, nodes.empty() ? WorldFile::LeafChild(0) : 0);
    while (!pending.empty()) {
        const int32_t child = pending.back();
        pending.pop_back();
        if (child < 0) {
            const WorldFile::Leaf& leaf = leaves[WorldFile::LeafChild(child)];
            AddOnce(clusters, leaf.cluster);
            AddOnce(areas, leaf.area);
            continue;
        }
        const WorldFile::Node& node = nodes[child];
        const WorldFile::Plane& plane = planes[node.plane];
        const float distance = glm::dot(plane.normal, center) - plane.dist;
        // Half the box's extent along the plane's normal. With a reach of 5, a center at distance
        // 3 goes down both sides, one at 6 only the front, and one at -6 only the back.
        const float reach = glm::dot(glm::abs(plane.normal), extent);
        if (distance >= -reach) {
            pending.push_back(node.children[0]);
        }
        if (distance < reach) {
            pending.push_back(node.children[1]);
        }
    }
}

void Linker::Link(gameEntity_t& entity, const Bounds& bounds)
{
    FindLeaves(bounds);
    // Clusters beyond the limit are not listed; lastCluster then holds the highest, and is 0 when
    // all fit.
    entity.clusterCount = std::min(static_cast<int>(clusters.size()), MAX_ENTITY_CLUSTERS);
    std::copy_n(clusters.begin(), entity.clusterCount, entity.clusters);
    entity.lastCluster = clusters.size() > MAX_ENTITY_CLUSTERS ? clusters.back() : 0;
    // There is room for two areas: of 2, 5 and 7, the entity gets 2 and 7.
    entity.areaNum = areas.empty() ? WorldFile::NO_AREA : areas.front();
    entity.areaNum2 = areas.size() < 2 ? WorldFile::NO_AREA : areas.back();
    entity.isLinked = true;
}

} // namespace Game
