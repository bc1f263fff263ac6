// The order in which materials are drawn.
#pragma once

// A material's `sort` is a float, since scripts may give any number; these are the values that have a name.
using shaderSort_t = int;

inline constexpr shaderSort_t SS_BAD = 0; // not set yet
inline constexpr shaderSort_t SS_PORTAL = 1;
inline constexpr shaderSort_t SS_DEPTH = 2;
inline constexpr shaderSort_t SS_ENVIRONMENT_FOG = 3;
inline constexpr shaderSort_t SS_OPAQUE = 4;
inline constexpr shaderSort_t SS_ENVIRONMENT_NOFOG = 5;
inline constexpr shaderSort_t SS_DECAL = 6;
inline constexpr shaderSort_t SS_SEE_THROUGH = 7;
inline constexpr shaderSort_t SS_BANNER = 8;
inline constexpr shaderSort_t SS_FOG = 9;
inline constexpr shaderSort_t SS_UNDERWATER = 10;
inline constexpr shaderSort_t SS_WATER = 11;
inline constexpr shaderSort_t SS_FAR = 12;
inline constexpr shaderSort_t SS_MEDIUM = 13;
inline constexpr shaderSort_t SS_CLOSE = 14;
inline constexpr shaderSort_t SS_BLEND0 = 15;
inline constexpr shaderSort_t SS_BLEND1 = 16;
inline constexpr shaderSort_t SS_BLEND2 = 17;
inline constexpr shaderSort_t SS_BLEND3 = 18;
inline constexpr shaderSort_t SS_BLEND6 = 19;
inline constexpr shaderSort_t SS_ALMOST_NEAREST = 20;
inline constexpr shaderSort_t SS_NEAREST = 21;
inline constexpr shaderSort_t SS_POST_PROCESS = 22;
inline constexpr int SS_NUM_SORTS = 23;
