// The pieces from which a world is laid out.
#pragma once

#include "content/world/world.h"

#include <span>

namespace Content {

// The world units that one repetition of a texture covers, where it is projected.
inline constexpr float TEXTURE_SIZE = 128;

// A convex face, its corners clockwise as seen from the front. The texture is projected along the nearest axis, so it
// continues from one face to the next.
Surface Polygon(std::string material, const std::vector<glm::vec3>& corners, float textureSize = TEXTURE_SIZE);

// A face that shows its texture once. It faces whoever sees `right` and `down` point that way.
Surface Panel(std::string material, glm::vec3 topLeft, glm::vec3 right, glm::vec3 down);

// One side of a box, seen from outside, with its texture upright and shown once.
Surface BoxSide(std::string material, const Box& box, Side side);

// The face with its texture projected as a Polygon's is.
Surface ProjectTexture(const Surface& face, float textureSize = TEXTURE_SIZE);

// A Bezier patch of control points given row by row. It faces (along a row) x (from row to row); the texture spans it
// `repeats` times.
Surface Patch(std::string material, int width, const std::vector<glm::vec3>& points, glm::vec2 repeats = {1, 1});

// An upright patch, facing outwards.
Surface Cylinder(std::string material, glm::vec3 base, float radius, float height, glm::vec2 repeats = {1, 1});

// The triangles of several faces as one surface; `kind` may be Face if they lie in one plane.
Surface Soup(std::span<const Surface> faces, WorldFile::SurfaceKind kind = WorldFile::SurfaceKind::TriangleSoup);

Surface Flare(std::string material, glm::vec3 origin, glm::vec3 normal, glm::vec3 color);

// A solid box. With a `textureSize` of 0, each side shows the texture once.
void AddBlock(Model& model, const std::string& material, const Box& box, float textureSize = TEXTURE_SIZE);

// A solid ramp that fills half of the box and is highest at one of its four upright sides.
void AddWedge(Model& model, const std::string& material, const Box& box, Side highSide);

// Gives every side of every cell, except where it opens into another cell, a face and a brush behind it.
void EncloseCells(World& world);

// The thickness of those brushes, and so the least distance between cells that do not touch.
inline constexpr float WALL_THICKNESS = 16;

} // namespace Content
