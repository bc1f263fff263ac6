// The render-state word of GL_State and the cull types of GL_Cull, which materials store as well.
#pragma once

#include <cstdint>

// Blending takes exactly one source bit and one destination bit; no bit at all turns it off.
inline constexpr uint32_t GLS_SRC_ZERO = 0x1;
inline constexpr uint32_t GLS_SRC_ONE = 0x2;
inline constexpr uint32_t GLS_SRC_DST_COLOR = 0x4;
inline constexpr uint32_t GLS_SRC_ONE_MINUS_DST_COLOR = 0x8;
inline constexpr uint32_t GLS_SRC_SRC_ALPHA = 0x10;
inline constexpr uint32_t GLS_SRC_ONE_MINUS_SRC_ALPHA = 0x20;
inline constexpr uint32_t GLS_SRC_DST_ALPHA = 0x40;
inline constexpr uint32_t GLS_SRC_ONE_MINUS_DST_ALPHA = 0x80;
inline constexpr uint32_t GLS_SRC_ALPHA_SATURATE = 0x100;
inline constexpr uint32_t GLS_SRC_MASK = 0x1FF;

inline constexpr uint32_t GLS_DST_ZERO = 0x200;
inline constexpr uint32_t GLS_DST_ONE = 0x400;
inline constexpr uint32_t GLS_DST_SRC_COLOR = 0x800;
inline constexpr uint32_t GLS_DST_ONE_MINUS_SRC_COLOR = 0x1000;
inline constexpr uint32_t GLS_DST_SRC_ALPHA = 0x2000;
inline constexpr uint32_t GLS_DST_ONE_MINUS_SRC_ALPHA = 0x4000;
inline constexpr uint32_t GLS_DST_DST_ALPHA = 0x8000;
inline constexpr uint32_t GLS_DST_ONE_MINUS_DST_ALPHA = 0x10000;
inline constexpr uint32_t GLS_DST_MASK = 0x1FE00;

inline constexpr uint32_t GLS_BLEND_MASK = GLS_SRC_MASK | GLS_DST_MASK;

inline constexpr uint32_t GLS_DEPTH_WRITE = 0x20000;
inline constexpr uint32_t GLS_LINE_MODE = 0x40000;
inline constexpr uint32_t GLS_DEPTH_TEST_OFF = 0x80000;

inline constexpr uint32_t GLS_DEPTH_FUNC_LEQUAL = 0;
inline constexpr uint32_t GLS_DEPTH_FUNC_LESS = 0x100000;
inline constexpr uint32_t GLS_DEPTH_FUNC_EQUAL = 0x200000;
inline constexpr uint32_t GLS_DEPTH_FUNC_MASK = 0x300000;

// The alpha test is a value within its mask. GL_State only carries it: the GPU programs apply it.
inline constexpr uint32_t GLS_ALPHA_TEST_GT0 = 0x400000;
inline constexpr uint32_t GLS_ALPHA_TEST_LT128 = 0x800000;
inline constexpr uint32_t GLS_ALPHA_TEST_GE128 = 0xC00000;
inline constexpr uint32_t GLS_ALPHA_TEST_LTENT = 0x1000000;
inline constexpr uint32_t GLS_ALPHA_TEST_GTENT = 0x1400000;
inline constexpr uint32_t GLS_ALPHA_TEST_MASK = 0x1C00000;

// Colour channels that are not written.
inline constexpr uint32_t GLS_NO_RED = 0x4000000;
inline constexpr uint32_t GLS_NO_GREEN = 0x8000000;
inline constexpr uint32_t GLS_NO_BLUE = 0x10000000;
inline constexpr uint32_t GLS_NO_ALPHA = 0x20000000;
inline constexpr uint32_t GLS_NO_COLOR = GLS_NO_RED | GLS_NO_GREEN | GLS_NO_BLUE | GLS_NO_ALPHA;

// Which side of a triangle is drawn. Its front is the side from which it is wound clockwise.
enum cullType_t : int32_t { CULL_FRONT_SIDED, CULL_TWO_SIDED, CULL_BACK_SIDED };
