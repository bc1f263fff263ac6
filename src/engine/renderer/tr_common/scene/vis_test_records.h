// The records of visibility tests, which measure how much of a small quad in the world can be seen.
#pragma once

#include <glm/vec3.hpp>

constexpr int MAX_VISTESTS = 256;

// A test as added to one frame.
struct VisTestEntry {
    int handle;
    glm::vec3 position;
    float depthAdjust;
    float area;
    bool parametersChanged;
    float result; // the visible fraction; written by the back end
};

// The occlusion queries of one handle.
struct VisTestQueries {
    unsigned query;
    unsigned referenceQuery;
    bool pending;
};
