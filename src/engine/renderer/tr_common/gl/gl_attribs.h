// The vertex attributes: their fixed locations, and how they are pointed at the bound vertex buffer.
#pragma once

#include <array>
#include <cstdint>

enum attributeSlot_t {
    ATTRIB_SLOT_POSITION,
    ATTRIB_SLOT_TEXCOORD,
    ATTRIB_SLOT_QTANGENT,
    ATTRIB_SLOT_COLOR,
    ATTRIB_SLOT_ORIENTATION,
    ATTRIB_SLOT_BONE_FACTORS,
    ATTRIB_SLOT_POSITION2,
    ATTRIB_SLOT_QTANGENT2,
    ATTRIB_SLOT_COUNT
};

inline constexpr uint32_t ATTRIB_POSITION = 1u << ATTRIB_SLOT_POSITION;
inline constexpr uint32_t ATTRIB_TEXCOORD = 1u << ATTRIB_SLOT_TEXCOORD;
inline constexpr uint32_t ATTRIB_QTANGENT = 1u << ATTRIB_SLOT_QTANGENT;
inline constexpr uint32_t ATTRIB_COLOR = 1u << ATTRIB_SLOT_COLOR;
inline constexpr uint32_t ATTRIB_ORIENTATION = 1u << ATTRIB_SLOT_ORIENTATION;
inline constexpr uint32_t ATTRIB_BONE_FACTORS = 1u << ATTRIB_SLOT_BONE_FACTORS;
inline constexpr uint32_t ATTRIB_POSITION2 = 1u << ATTRIB_SLOT_POSITION2;
inline constexpr uint32_t ATTRIB_QTANGENT2 = 1u << ATTRIB_SLOT_QTANGENT2;

// Everything that an ordinary batch vertex holds.
inline constexpr uint32_t ATTRIBS_GENERAL = ATTRIB_POSITION | ATTRIB_TEXCOORD | ATTRIB_QTANGENT | ATTRIB_COLOR;

// The names in GLSL, by location.
inline constexpr std::array<const char*, ATTRIB_SLOT_COUNT> attributeNames = {
    "attr_Position",    "attr_TexCoord0",   "attr_QTangent",  "attr_Color",
    "attr_Orientation", "attr_BoneFactors", "attr_Position2", "attr_QTangent2",
};

// Points and enables these attributes, adjusted for a skinned or sprite batch, and disables the others. One that the
// bound buffer's layout lacks stays disabled. Fatal when no vertex buffer is bound.
void GL_VertexAttribsState(uint32_t bits);

void GL_DisableVertexAttribs();
