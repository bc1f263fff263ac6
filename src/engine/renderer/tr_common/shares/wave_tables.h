// The tables behind material waveforms and noise. R_Init fills them.
#pragma once

#include <array>

constexpr int FUNCTABLE_SIZE = 1024;
constexpr int FOG_TABLE_SIZE = 256;
constexpr int NOISE_SIZE = 256;

// One period of a wave.
using WaveTable = std::array<float, FUNCTABLE_SIZE>;

// Part of tr.
struct WaveTables {
    WaveTable sinTable; // its period runs from the first entry to the last, inclusive
    WaveTable squareTable;
    WaveTable triangleTable;
    WaveTable sawToothTable;
    WaveTable inverseSawToothTable;
    std::array<float, FOG_TABLE_SIZE> fogTable; // the square roots of 0 to 1
};

inline std::array<float, NOISE_SIZE> s_noise_table; // in [-1, 1)
inline std::array<int, NOISE_SIZE> s_noise_perm;    // indexes into either noise table

void R_InitWaveTables();
