// The questions that can be asked of the collision map. There are no traces: a game module that needs them reads the
// world file itself.
#pragma once

#include "server/collision/collision_map.h"

// Model handles are the submodel numbers, and these two for the box model.
constexpr int BOX_MODEL_HANDLE = 512;
constexpr int CAPSULE_MODEL_HANDLE = 513;

// For the frame's statistics, which reset them. Only c_pointcontents, the descents of the tree, ever grows.
extern int c_pointcontents;
extern int c_traces;
extern int c_brush_traces;
extern int c_patch_traces;
extern int c_trisoup_traces;

const cModel_t& CM_ClipHandleToModel(int handle);

// The contents of all the model's brushes that hold the point, their surfaces included; 0 without a map.
int CM_PointContents(const glm::vec3& point, int model);

// 0 without a map.
int CM_LeafOfPoint(const glm::vec3& point);

// -1 for none.
int CM_LeafArea(int leaf);
int CM_ClusterOfLeaf(int leaf);

// The row of the clusters that can be seen from `cluster`; the first row for a cluster that has none.
std::span<const uint8_t> CM_ClusterVisibility(int cluster);

// Whether a row of CM_ClusterVisibility has the cluster's bit set. False for any number outside the map's clusters.
bool CM_RowShowsCluster(std::span<const uint8_t> row, int cluster);

constexpr size_t MAX_AREA_MASK_BYTES = WorldFile::MAX_AREAS / 8;

// Sets the bits of the areas connected to `area` (all for -1), leaves the others, and returns the mask's length.
int CM_WriteAreaMask(std::span<uint8_t, MAX_AREA_MASK_BYTES> mask, int area);

// False when either is negative; drops when either is beyond the map's areas.
bool CM_AreasLinked(int area1, int area2);

// Portals are counted: one that was opened twice must be closed twice.
void CM_AdjustAreaPortalState(int area1, int area2, bool open);

// Gives the areas their flood numbers anew.
void CM_FloodAllAreas();

// An entry of the renderer's service table. The collision model has nothing to draw.
void CM_DrawDebugSurface(void (*drawPolygon)(int color, int numPoints, float* points));
