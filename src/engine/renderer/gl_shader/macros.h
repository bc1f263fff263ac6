// The compile-macro mix-ins. GLCompileMacro_<NAME> gives a program one switch, which takes effect at its next bind.
//
// Combinations that no bind may ask for: any two of skinning, animation and sprite; sprite with depth fade; both
// texture-coordinate generators; reflective specular with physical mapping (leave reflective specular off).

#pragma once

#include "renderer/gl_shader/base.h"

#define DECLARE_COMPILE_MACRO(NAME, Switch)                                                                            \
    class GLCompileMacro_##NAME : private GLCompileMacro {                                                             \
    public:                                                                                                            \
        explicit GLCompileMacro_##NAME(GLShader* owner) : GLCompileMacro(owner, MacroType::NAME) {}                    \
        void Switch(bool enable) { enable ? EnableMacro() : DisableMacro(); }                                          \
    }

DECLARE_COMPILE_MACRO(USE_BSP_SURFACE, SetBspSurface);
DECLARE_COMPILE_MACRO(USE_VERTEX_SKINNING, SetVertexSkinning);
DECLARE_COMPILE_MACRO(USE_VERTEX_ANIMATION, SetVertexAnimation);
DECLARE_COMPILE_MACRO(USE_VERTEX_SPRITE, SetVertexSprite);
DECLARE_COMPILE_MACRO(USE_TCGEN_ENVIRONMENT, SetTCGenEnvironment);
DECLARE_COMPILE_MACRO(USE_TCGEN_LIGHTMAP, SetTCGenLightmap);
DECLARE_COMPILE_MACRO(USE_LIGHT_MAPPING, SetLightMapping);
DECLARE_COMPILE_MACRO(USE_DELUXE_MAPPING, SetDeluxeMapping);
DECLARE_COMPILE_MACRO(USE_HEIGHTMAP_IN_NORMALMAP, SetHeightMapInNormalMap);
DECLARE_COMPILE_MACRO(USE_RELIEF_MAPPING, SetReliefMapping);
DECLARE_COMPILE_MACRO(USE_REFLECTIVE_SPECULAR, SetReflectiveSpecular);
DECLARE_COMPILE_MACRO(USE_SHADOWING, SetShadowing);
DECLARE_COMPILE_MACRO(LIGHT_DIRECTIONAL, SetLightDirectional);
DECLARE_COMPILE_MACRO(USE_DEPTH_FADE, SetDepthFade);
DECLARE_COMPILE_MACRO(USE_PHYSICAL_MAPPING, SetPhysicalMapping);
DECLARE_COMPILE_MACRO(USE_ALPHA_TESTING, SetAlphaTesting);

#undef DECLARE_COMPILE_MACRO
