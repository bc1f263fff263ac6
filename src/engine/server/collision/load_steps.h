// The larger steps of loading a collision map, and the collision model's logger.
#pragma once

#include "core/log/log.h"
#include "server/collision/collision_map.h"
#include "world_file/world_file.h"

extern Log::Logger cmLog;

// Needs the map's shaders and its per-polygon flag.
void CMod_LoadSurfaces(const WorldFile::Reader& file, collisionMap_t& map);

// Needs the map's planes and brushes.
void CMod_CreateBrushEdges(collisionMap_t& map);
