// The values of r_shadows.
#pragma once

// Shadow maps begin with SHADOWING_ESM16; the number is the width of their floats.
enum shadowingMode_t {
    SHADOWING_NONE,
    SHADOWING_BLOB, // drawn by the game module
    SHADOWING_ESM16,
    SHADOWING_ESM32,
    SHADOWING_VSM16,
    SHADOWING_VSM32,
    SHADOWING_EVSM32,
};
