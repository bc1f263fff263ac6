// The tables behind material waveforms and noise.
#include "renderer/tr_common/shares/wave_tables.h"

#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"

#include <cstdlib>

namespace {

// Rises from 0 to 1 in the first quarter, then folds the other three back onto it, so the
// recursion is at most two calls deep. Entry 300 gives 1 - 44/256, about 0.83, and entry 768 gives
// -1.
float TriangleWave(int index)
{
    constexpr int QUARTER = FUNCTABLE_SIZE / 4;
    constexpr int HALF = FUNCTABLE_SIZE / 2;
    if (index >= HALF) {
        return -TriangleWave(index - HALF);
    }
    return index < QUARTER ? static_cast<float>(index) / QUARTER : 1.0f - TriangleWave(index - QUARTER);
}

void FillWaves()
{
    // One less than the size, so that the last entry lands on 360 degrees; the saw tooth divides
    // by the full size and stops at 1023/1024.
    constexpr float DEGREES_PER_ENTRY = 360.0f / (FUNCTABLE_SIZE - 1);
    for (int i = 0; i < FUNCTABLE_SIZE; ++i) {
        tr.sinTable[i] = static_cast<float>(std::sin(DegreesToRadians(static_cast<float>(i) * DEGREES_PER_ENTRY)));
        tr.squareTable[i] = i < FUNCTABLE_SIZE / 2 ? 1.0f : -1.0f;
        tr.triangleTable[i] = TriangleWave(i);
        tr.sawToothTable[i] = static_cast<float>(i) / FUNCTABLE_SIZE;
        tr.inverseSawToothTable[i] = 1.0f - tr.sawToothTable[i];
    }
}

void FillFogTable()
{
    for (int i = 0; i < FOG_TABLE_SIZE; ++i) {
        tr.fogTable[i] = std::sqrt(static_cast<float>(i) / (FOG_TABLE_SIZE - 1));
    }
}

// A fixed seed makes noisy materials look the same in every run.
void FillNoise()
{
    constexpr unsigned SEED = 1001;
    // The 1.0 makes the sum a double, which avoids integer overflow and keeps the fraction below
    // 1.
    const auto nextFraction = [] { return std::rand() / (RAND_MAX + 1.0); };

    std::srand(SEED);
    // Both tables draw in turn from one sequence, so reordering these calls changes the noise.
    for (int i = 0; i < NOISE_SIZE; ++i) {
        s_noise_table[i] = static_cast<float>(2.0 * nextFraction() - 1.0);
        s_noise_perm[i] = static_cast<int>(nextFraction() * (NOISE_SIZE - 1));
    }
}

} // namespace

void R_InitWaveTables()
{
    FillWaves();
    FillFogTable();
    FillNoise();
}
