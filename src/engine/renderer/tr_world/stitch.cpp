// Matches the edges of neighbouring patch grids.
#include "renderer/tr_world/stitch.h"

#include "core/log/log.h"
#include "renderer/tr_world/records.h"

#include <glm/vector_relational.hpp>

#include <cmath>
#include <map>

namespace {

// Along each axis.
constexpr double COINCIDENT_DISTANCE = 0.1;
constexpr double SHORTEST_SEGMENT = 0.01;

// Added to a grid's bounds; safely more than COINCIDENT_DISTANCE.
constexpr float REACH_MARGIN = 1;

// A file may put all its patches into one group, and every pair costs a comparison of their reaches, and of their edges
// where those overlap. Past this many comparisons of points or reaches the other cracks stay; a real map, whose groups
// hold patches that touch, needs a small part of it.
constexpr int64_t MAX_COMPARISONS = int64_t{1} << 26;

// Of the pass under way.
int64_t comparisonsLeft;

void StartPass()
{
    comparisonsLeft = MAX_COMPARISONS;
}

bool HasBudget()
{
    return comparisonsLeft > 0;
}

void WarnIfOverBudget(std::string_view pass)
{
    if (!HasBudget()) {
        Log::Warn("The world's patches overlap too much for %s; some cracks stay", pass);
    }
}

bool Coincide(const glm::vec3& a, const glm::vec3& b)
{
    comparisonsLeft--;
    const glm::vec3 gap = glm::abs(a - b);
    return gap.x <= COINCIDENT_DISTANCE && gap.y <= COINCIDENT_DISTANCE && gap.z <= COINCIDENT_DISTANCE;
}

bool IsDistinctSegment(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 gap = glm::abs(a - b);
    return gap.x >= SHORTEST_SEGMENT || gap.y >= SHORTEST_SEGMENT || gap.z >= SHORTEST_SEGMENT;
}

// An outermost row or column of a grid. An insertion into the grid outdates it.
class Edge {
public:
    static std::array<Edge, 4> AllOf(PatchGrid& grid)
    {
        return {{{grid, true, 0}, {grid, true, grid.height - 1}, {grid, false, 0}, {grid, false, grid.width - 1}}};
    }

    int Size() const { return isRow ? grid.width : grid.height; }
    glm::vec3 operator[](int i) const { return (isRow ? grid.At(line, i) : grid.At(i, line)).xyz; }

    // Of the column or row that ends in this point.
    float& Error(int i) const { return (isRow ? grid.columnErrors : grid.rowErrors)[i]; }

    bool Insert(int i, const glm::vec3& point, float error) const
    {
        return isRow ? R_GridInsertColumn(grid, i, line, point, error) : R_GridInsertRow(grid, i, line, point, error);
    }

    // Such an edge is degenerate or doubles back, so its points tell nothing about a neighbour.
    bool HasMergedPoints() const
    {
        for (int i = 1; i < Size() - 1; i++) {
            for (int j = i + 1; j < Size() - 1; j++) {
                if (Coincide((*this)[i], (*this)[j])) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    Edge(PatchGrid& grid, bool isRow, int line) : grid(grid), isRow(isRow), line(line) {}

    PatchGrid& grid;
    bool isRow;
    int line;
};

// A grid within its group.
struct Member {
    explicit Member(PatchGrid& grid) : grid(&grid) { Measure(); }

    void Measure()
    {
        const Bounds bounds = R_VertexBounds(grid->verts);
        reach = {bounds.mins - REACH_MARGIN, bounds.maxs + REACH_MARGIN};
    }

    PatchGrid* grid;
    Bounds reach; // a group may be a whole map's patches, of which few touch
    bool done = false;
};

using Group = std::vector<Member>;

bool Reaches(const Member& a, const Member& b)
{
    comparisonsLeft--;
    return a.reach.Intersects(b.reach);
}

// The members of each keep their order.
std::vector<Group> LodGroups(std::span<PatchGrid> grids)
{
    std::vector<Group> groups;
    std::map<std::array<float, 4>, size_t> numbers;
    for (PatchGrid& grid : grids) {
        const std::array key{grid.lodOrigin.x, grid.lodOrigin.y, grid.lodOrigin.z, grid.lodRadius};
        if (std::ranges::any_of(key, [](float value) { return std::isnan(value); })) {
            continue;
        }
        const auto [entry, isNew] = numbers.try_emplace(key, groups.size());
        if (isNew) {
            groups.emplace_back();
        }
        groups[entry->second].emplace_back(grid);
    }
    return groups;
}

// Splits the first segment of the grid's edges that runs from `start` to `end`.
bool SplitSegment(PatchGrid& grid, const glm::vec3& start, const glm::vec3& middle, const glm::vec3& end, float error)
{
    for (const Edge& edge : Edge::AllOf(grid)) {
        for (int i = 0; i + 1 < edge.Size(); i++) {
            if (Coincide(edge[i], start) && Coincide(edge[i + 1], end) && IsDistinctSegment(edge[i], edge[i + 1]) &&
                edge.Insert(i + 1, middle, error)) {
                return true;
            }
        }
    }
    return false;
}

// Offers every second point of the edge to the grid, walking in the direction of `step`, until one is taken.
bool StitchEdge(const Edge& source, int step, PatchGrid& target)
{
    const int last = source.Size() - 1;
    for (int i = step > 0 ? 1 : last - 1; i > 0 && i < last; i += 2 * step) {
        if (SplitSegment(target, source[i - step], source[i], source[i + step], source.Error(i))) {
            return true;
        }
    }
    return false;
}

// Makes at most one insertion. The two may be the same grid, as at the seam of a cylinder.
bool StitchPatches(PatchGrid& source, PatchGrid& target)
{
    for (const int step : {1, -1}) {
        for (const Edge& edge : Edge::AllOf(source)) {
            if (!edge.HasMergedPoints() && StitchEdge(edge, step, target)) {
                return true;
            }
        }
    }
    return false;
}

// A grid that has grown has new points to offer, and is no longer done.
int StitchToGroup(const Member& source, Group& group)
{
    int insertions = 0;
    for (Member& target : group) {
        if (!HasBudget()) {
            break;
        }
        while (HasBudget() && Reaches(source, target) && StitchPatches(*source.grid, *target.grid)) {
            target.Measure();
            target.done = false;
            insertions++;
        }
    }
    return insertions;
}

int StitchGroup(Group& group)
{
    int insertions = 0;
    while (HasBudget() && !std::ranges::all_of(group, &Member::done)) {
        for (Member& member : group) {
            if (!member.done) {
                member.done = true;
                insertions += StitchToGroup(member, group);
            }
        }
    }
    return insertions;
}

// Whether `to` has the point too, other than at its ends.
bool CopySharedErrors(const Edge& from, int point, const Edge& to)
{
    bool shared = false;
    for (int i = 1; i < to.Size() - 1; i++) {
        if (Coincide(from[point], to[i])) {
            to.Error(i) = from.Error(point);
            shared = true;
        }
    }
    return shared;
}

std::vector<Edge> SoundEdges(PatchGrid& grid)
{
    std::vector<Edge> edges;
    for (const Edge& edge : Edge::AllOf(grid)) {
        if (!edge.HasMergedPoints()) {
            edges.push_back(edge);
        }
    }
    return edges;
}

bool CopySharedErrors(PatchGrid& source, PatchGrid& target)
{
    bool shared = false;
    const std::vector<Edge> targetEdges = SoundEdges(target);
    for (const Edge& from : SoundEdges(source)) {
        for (int point = 1; point < from.Size() - 1; point++) {
            for (const Edge& to : targetEdges) {
                shared |= CopySharedErrors(from, point, to);
            }
        }
    }
    return shared;
}

// Passes a grid's values on through every chain of neighbours, depth first. A chain may be as long as the file likes,
// so the path is kept on the heap.
void SpreadErrors(Group& group, size_t first)
{
    struct Step {
        size_t source;
        size_t nextTarget;
    };
    group[first].done = true;
    for (std::vector<Step> path{{first, first + 1}}; !path.empty() && HasBudget();) {
        const Member& source = group[path.back().source];
        const size_t number = path.back().nextTarget++;
        if (number == group.size()) {
            path.pop_back();
        } else if (Member& target = group[number];
                   !target.done && Reaches(source, target) && CopySharedErrors(*source.grid, *target.grid)) {
            target.done = true;
            path.push_back({number, first + 1});
        }
    }
}

} // namespace

int R_StitchAllPatches(std::span<PatchGrid> grids)
{
    StartPass();
    int insertions = 0;
    for (Group& group : LodGroups(grids)) {
        insertions += StitchGroup(group);
    }
    WarnIfOverBudget("stitching");
    return insertions;
}

void R_FixSharedVertexLodError(std::span<PatchGrid> grids)
{
    StartPass();
    for (Group& group : LodGroups(grids)) {
        for (size_t i = 0; i < group.size() && HasBudget(); i++) {
            if (!group[i].done) {
                SpreadErrors(group, i);
            }
        }
    }
    WarnIfOverBudget("matching their levels of detail");
}

int64_t R_StitchComparisons()
{
    return MAX_COMPARISONS - comparisonsLeft;
}
