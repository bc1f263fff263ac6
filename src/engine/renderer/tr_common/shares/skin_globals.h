// The skins' share of the renderer's globals.
#pragma once

#include <array>

struct skin_t;

inline constexpr int MAX_SKINS = 1024;

// The skins' share of `tr`.
struct SkinGlobals {
    int numSkins = 0;
    std::array<skin_t*, MAX_SKINS> skins{}; // by handle; 0 is the default skin
};
