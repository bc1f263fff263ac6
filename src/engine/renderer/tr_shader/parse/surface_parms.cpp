// The names that "surfaceParm" takes, and their flags.
#include "renderer/tr_shader/parse/material_block.h"
#include "renderer/tr_shader/surface_flags.h"

namespace {

// One row of the surfaceParm table. The flag members default to zero, so a row can stop after the
// last value it needs.
struct InfoParm {
    std::string_view name;
    // Comes before the content flags, so a row that has only content flags must write a 0 here.
    uint32_t surfaceFlags = 0;
    uint32_t contentFlags = 0;
};

// The first group sets content flags, the second surface flags. Several names may share a flag:
// "water" and "blood" both give CONTENTS_WATER, "hint" and "nodraw" both give SURF_NODRAW. A value
// put in the wrong column still compiles, since both members have the same type, but it would set
// an unrelated flag.
constexpr InfoParm infoParms[] = {
    {"clipmissile", 0, CONTENTS_MISSILECLIP},
    {"water", 0, CONTENTS_WATER},
    {"blood", 0, CONTENTS_WATER},
    {"slag", 0, CONTENTS_SLAG},
    {"lava", 0, CONTENTS_LAVA},
    {"playerclip", 0, CONTENTS_PLAYERCLIP},
    {"monsterclip", 0, CONTENTS_MONSTERCLIP},
    {"nodrop", 0, CONTENTS_NODROP},
    {"origin", 0, CONTENTS_ORIGIN},
    {"trans", 0, CONTENTS_TRANSLUCENT},
    {"translucent", 0, CONTENTS_TRANSLUCENT},
    {"detail", 0, CONTENTS_DETAIL},
    {"structural", 0, CONTENTS_STRUCTURAL},
    {"areaportal", 0, CONTENTS_AREAPORTAL},
    {"clusterportal", 0, CONTENTS_CLUSTERPORTAL},
    {"donotenter", 0, CONTENTS_DONOTENTER},
    {"donotenterlarge", 0, CONTENTS_DONOTENTER_LARGE},
    {"fog", 0, CONTENTS_FOG},

    {"nomarks", SURF_NOMARKS},
    {"nooverlays", SURF_NOMARKS},
    {"ladder", SURF_LADDER},
    {"nodamage", SURF_NODAMAGE},
    {"monsterslick", SURF_MONSTERSLICK},
    {"glass", SURF_GLASS},
    {"splash", SURF_SPLASH},
    {"metal", SURF_METAL},
    {"metalsteps", SURF_METAL},
    {"nosteps", SURF_NOSTEPS},
    {"wood", SURF_WOOD},
    {"woodsteps", SURF_WOOD},
    {"grasssteps", SURF_GRASS},
    {"gravelsteps", SURF_GRAVEL},
    {"carpetsteps", SURF_CARPET},
    {"snowsteps", SURF_SNOW},
    {"roofsteps", SURF_ROOF},
    {"rubble", SURF_RUBBLE},
    {"nodraw", SURF_NODRAW},
    {"hint", SURF_NODRAW},
    {"pointlight", SURF_POINTLIGHT},
    {"nolightmap", SURF_NOLIGHTMAP},
    {"monsterslicknorth", SURF_MONSTERSLICK_NORTH},
    {"monsterslickeast", SURF_MONSTERSLICK_EAST},
    {"monsterslicksouth", SURF_MONSTERSLICK_SOUTH},
    {"monsterslickwest", SURF_MONSTERSLICK_WEST},
    {"nonsolid", SURF_NONSOLID},
    {"sky", SURF_SKY},
    {"lightfilter", SURF_LIGHTFILTER},
    {"alphashadow", SURF_ALPHASHADOW},
    {"slick", SURF_SLICK},
    {"noimpact", SURF_NOIMPACT},

    // Accepted, but of no meaning here.
    {"nodlight"},
    {"stone"},
    {"cardboard"},
    {"liquid"},
    {"plastic"},
    {"ricochet"},
    {"surftype10"},
    {"surftype11"},
    {"surftype12"},
    {"surftype13"},
    {"surftype14"},
    {"surftype15"},
    {"trigger"},
    {"flashlight_trigger"},
    {"aassolid"},
    {"aasobstacle"},
    {"nullNormal"},
    {"discrete"},
};

} // namespace

bool ApplySurfaceParm(shader_t& material, std::string_view name)
{
    // The pointer refers to a row of the static table, and null means that the name is not listed.
    const InfoParm* parm = FindWord(infoParms, name);
    if (parm) {
        // Flags are added to those from earlier lines: "water" and then "trans" leaves
        // CONTENTS_WATER | CONTENTS_TRANSLUCENT. No name takes a flag away again.
        material.surfaceFlags |= parm->surfaceFlags;
        material.contentFlags |= parm->contentFlags;
    }
    // Tells whether the name is known, not whether it changed anything: "stone" adds zero to both
    // fields and still gives true.
    return parm != nullptr;
}
