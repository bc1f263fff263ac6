// The steps of RE_LoadWorldMap, in its order. Each relies on those before it, and drops on a file that is damaged.
#pragma once

#include "renderer/tr_world/world.h"
#include "world_file/world_file.h"

// Drops unless each of the lumps is a whole number of records long.
void R_RequireWholeRecords(const WorldFile::Reader& file, const world_t& world,
                           std::initializer_list<WorldFile::Lump> lumps);

// The entity text, the world's settings and the static lights.
void R_LoadEntities(const WorldFile::Reader& file, world_t& world);

// Fills the lists of lightmaps and deluxe maps in tr, from the file or else from the folder named after it.
void R_LoadLightmaps(const WorldFile::Reader& file, const world_t& world);

void R_LoadPlanes(const WorldFile::Reader& file, world_t& world);
void R_LoadSurfaces(const WorldFile::Reader& file, world_t& world);
void R_LoadMarkSurfaces(const WorldFile::Reader& file, world_t& world);
void R_LoadNodesAndLeaves(const WorldFile::Reader& file, world_t& world);
void R_LoadSubmodels(const WorldFile::Reader& file, world_t& world);
void R_LoadFogs(const WorldFile::Reader& file, world_t& world);
void R_LoadVisibility(const WorldFile::Reader& file, world_t& world);
void R_LoadLightGrid(const WorldFile::Reader& file, world_t& world);

// Puts the surfaces into one pair of static buffers, and merges those of a leaf that are drawn alike.
void R_CreateWorldBuffers(world_t& world);
