// A piece of visible geometry with its material, and the key that puts it into drawing order.
#pragma once

#include <cstdint>

struct shader_t;
struct Surface;
struct trRefEntity_t;

constexpr int MAX_DRAWSURFS = 0x10000; // for each frame

struct SortKeyField {
    int shift;
    int width;

    constexpr uint64_t Mask() const { return (uint64_t{1} << width) - 1; }
    constexpr uint64_t Pack(int value) const { return (static_cast<uint64_t>(value) & Mask()) << shift; }
    constexpr int Unpack(uint64_t key) const { return static_cast<int>((key >> shift) & Mask()); }
};

constexpr SortKeyField SORT_SHADER{48, 16};  // the material's sorted index
constexpr SortKeyField SORT_LIGHTMAP{39, 9}; // plus 1
constexpr SortKeyField SORT_ENTITY{29, 10};  // plus 1; 0 is the world
constexpr SortKeyField SORT_FOG{16, 13};
constexpr SortKeyField SORT_INDEX{0, 16}; // the order of submission, reversed for blended materials

struct drawSurf_t {
    trRefEntity_t* entity;
    const Surface* surface;
    shader_t* shader;
    uint64_t sort;
    bool bspSurface;

    int LightmapNum() const { return SORT_LIGHTMAP.Unpack(sort) - 1; }
    int FogNum() const { return SORT_FOG.Unpack(sort); }
};

// Appends the surface to the current view for tr.currentEntity, and once more with the material's depth companion if it
// has one. What no longer fits in the frame is left out.
void R_AddDrawSurf(const Surface* surface, shader_t* shader, int lightmapNum, int fogNum, bool bspSurface = false);

// Puts the current view's draw surfaces into drawing order and fills its firstDrawSurf.
void R_SortDrawSurfs();
