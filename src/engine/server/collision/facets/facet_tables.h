// The planes and facets of one surface while they are being built.
#pragma once

#include "server/collision/facets/facets.h"
#include "server/collision/facets/winding.h"

#include <initializer_list>
#include <optional>

// A point this close to a plane lies on it.
constexpr float PLANE_EPSILON = 0.1f;

class FacetTables {
public:
    explicit FacetTables(PlaneSearchBudget& budget);

    // The plane through three points, facing the side from which they run clockwise; NO_PLANE when they lie on one
    // line. A known plane is reused when all three lie on it.
    int32_t CM_FindPlane(const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3);

    // The plane or its reverse, which `flipped` tells.
    int32_t CM_FindPlane2(const glm::vec3& normal, float dist, bool& flipped);

    // The plane that stands on the edge, upright to `surfacePlane`. `base` is one of the edge's ends.
    int32_t EdgePlane(const glm::vec3& from, const glm::vec3& to, const glm::vec3& base, int32_t surfacePlane);

    // Turns the edges towards `corners`, and keeps the facet with its bevels if they enclose a reasonable polygon.
    void AddFacet(int32_t surfacePlane, std::initializer_list<cFacetBorder_t> edges,
                  std::initializer_list<glm::vec3> corners);

    // Drops when there is no room for another facet.
    void CheckRoom() const;

    cPatchCollide_t Finish(const Bounds& surfaceBounds) const;

private:
    // facet_tables.cpp
    template <typename Predicate>
    int32_t Search(float dist, Predicate matches) const;
    int32_t AppendPlane(const glm::vec3& normal, float dist);
    void CM_SetBorderInward(cFacet_t& facet, std::span<const glm::vec3> corners) const;
    bool CM_ValidateFacet(const cFacet_t& facet) const;
    winding_t SurfaceWinding(const cFacet_t& facet) const;
    void ChopByBorder(winding_t& winding, const cFacetBorder_t& border) const;

    // bevels.cpp
    void CM_AddFacetBevels(cFacet_t& facet);
    void AddAxialBevels(cFacet_t& facet, const Bounds& bounds);
    void AddEdgeBevel(cFacet_t& facet, const winding_t& winding, const glm::vec3& normal, float dist);
    std::optional<cFacetBorder_t> NewBevel(const cFacet_t& facet, const glm::vec3& normal, float dist);

    PlaneSearchBudget& budget;
    std::vector<cFacetPlane_t> planes;
    std::vector<cFacet_t> facets;
    std::vector<int32_t> planeHashTable; // the newest plane of each chain
    std::vector<int32_t> nextInChain;    // per plane
};

// Normals this close on every axis are equal.
constexpr float NORMAL_EPSILON = 0.0001f;

bool PlanesEqual(const cFacetPlane_t& plane, const glm::vec3& normal, float dist);

Bounds WindingBounds(const winding_t& winding);

// Drops, naming the caller, when a coordinate is infinite or not a number.
void CheckFinite(std::span<const glm::vec3> points, const char* caller);
