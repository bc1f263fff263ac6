// The record of a registered model, and the table of them.
#pragma once

#include "renderer/tr_common/shares/model_globals.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct bspModel_t;
struct IQModel_t;
struct md5Model_t;
struct mdvModel_t;
struct skeletalModel_t;

inline constexpr size_t MAX_MODELS = 1024;
inline constexpr int MD3_MAX_LODS = 4;

enum modtype_t : int32_t {
    MOD_BAD,  // none, or it failed to load
    MOD_BSP,  // a submodel of the world
    MOD_MESH, // frame-animated
    MOD_MD5,
    MOD_IQM,
};

struct model_t {
    char name[MODEL_NAME_SIZE];
    modtype_t type;
    int index;    // its handle
    int dataSize; // bytes, for "modellist"
    union {
        std::array<mdvModel_t*, MD3_MAX_LODS> mdv; // the finest level first
        bspModel_t* bsp;
        md5Model_t* md5;
        IQModel_t* iqm;
    };
    int numLods; // of a frame-animated model; every slot below it holds a level

    // Null unless it is an MD5 or IQM model.
    const skeletalModel_t* Skeletal() const;
};

// A zero-filled record in the next slot; null when the table is full.
model_t* R_AllocModel();

// Warns about a bad handle and gives model 0.
model_t* R_GetModelByHandle(int handle);
