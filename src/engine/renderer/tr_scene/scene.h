// Collecting a scene and having it drawn. All that is added is copied into the frame record.
#pragma once

#include <glm/fwd.hpp>

struct polyVert_t;
struct refdef_t;
struct refEntity_t;
struct refLight_t;

// The next scene holds only what is added from now on.
void RE_ClearScene();

// Each is ignored once the frame is full of its kind.
void RE_AddRefEntityToScene(const refEntity_t* entity);
void RE_AddRefLightToScene(const refLight_t* light);
void RE_AddDynamicLightToSceneKd(const glm::vec3& origin, float radius, float intensity, float r, float g, float b,
                                 int material, int flags);
void RE_AddDynamicLightToSceneMv3A(const glm::vec3& origin, float intensity, float r, float g, float b);
void RE_AddPolyToSceneKd(int material, int vertexCount, const polyVert_t* vertices);
void RE_AddPolysToScene(int material, int vertexCount, const polyVert_t* vertices, int polygonCount);

// Queues the drawing of what was added, and starts the next scene.
void RE_RenderScene(const refdef_t* refdef);
