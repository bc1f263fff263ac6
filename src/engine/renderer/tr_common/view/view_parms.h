// One view of a scene: the scene's own, or that of a mirror or portal in it.
#pragma once

#include "renderer/tr_common/math/planes.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <array>

struct drawSurf_t;
struct interaction_t;

constexpr int MAX_VIEWS = 10; // for each scene

// The culling frustum and up to five for the sun's shadow splits.
constexpr int MAX_VIEW_FRUSTUMS = 6;

// One for each sort value from 0 to 22, and one that ends the last range.
constexpr int NUM_SORT_RANGE_STARTS = 24;

// Where a camera, entity or light is, and the matrices that follow from it.
struct orientationr_t {
    glm::vec3 origin;
    glm::mat3 axis;            // forward, left, up
    glm::vec3 viewOrigin;      // the viewer's position in the local axes
    glm::mat4 transformMatrix; // local to world
    glm::mat4 viewMatrix;      // world to local; in a view's world orientation, world to eye
    glm::mat4 viewerMatrix;    // only in a view's world orientation: world to the camera's forward, left and up
    glm::mat4 modelViewMatrix; // local to eye
};

// In pixels from the window's bottom left.
struct ScreenRect {
    int x, y, width, height;

    bool operator==(const ScreenRect&) const = default;
    bool IsEmpty() const { return width < 1 || height < 1; }

    // Counter-clockwise from the bottom left.
    std::array<glm::vec4, 4> Corners() const
    {
        return {{{x, y, 0, 1}, {x + width, y, 0, 1}, {x + width, y + height, 0, 1}, {x, y + height, 0, 1}}};
    }
};

struct viewParms_t {
    orientationr_t orientation; // of the camera
    orientationr_t world;
    glm::vec3 pvsOrigin; // selects the visible clusters; not the camera's origin in a portal view

    int portalLevel; // 0 for the scene's own view
    bool isMirror;

    int frameSceneNum;
    int frameCount;
    int viewCount;

    frustum_t portalFrustum; // in eye space
    ScreenRect scissor;
    ScreenRect viewport;
    std::array<glm::vec4, 4> viewportCorners;
    glm::vec4 gradingWeights;

    float fovX, fovY; // in degrees
    glm::mat4 projectionMatrix;
    glm::mat4 unprojectionMatrix; // window x, y and depth to world

    std::array<float, MAX_VIEW_FRUSTUMS> shadowSplitDistances;
    std::array<frustum_t, MAX_VIEW_FRUSTUMS> frustums;

    Bounds visBounds; // of all that the view sees
    float zNear, zFar;

    int numDrawSurfs;
    drawSurf_t* drawSurfs;
    std::array<int, NUM_SORT_RANGE_STARTS> firstDrawSurf; // entry s: the first surface that sorts above s - 1

    int numInteractions;
    interaction_t* interactions;
};
