// The wave forms of material stages at the time of the scene.
#include <cmath>

#include "renderer/tr_common/batch/deform.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shade_calc/shade_calc.h"

namespace {

// The whole part of any number, towards zero, wrapped into a table whose size is a power of two.
int WrapIndex(float position, int size)
{
    return std::isfinite(position) ? static_cast<int>(std::fmod(position, static_cast<float>(size))) & (size - 1) : 0;
}

const WaveTable& TableForFunc(genFunc_t func)
{
    switch (func) {
    case genFunc_t::Square:
        return tr.squareTable;
    case genFunc_t::Triangle:
        return tr.triangleTable;
    case genFunc_t::Sawtooth:
        return tr.sawToothTable;
    case genFunc_t::InverseSawtooth:
        return tr.inverseSawToothTable;
    default:
        return tr.sinTable;
    }
}

float NoiseAt(int index)
{
    constexpr int PERMUTATIONS = 4;
    for (int i = 0; i < PERMUTATIONS; ++i) {
        index = s_noise_perm[index & (NOISE_SIZE - 1)];
    }
    return s_noise_table[index];
}

} // namespace

float RB_EvalWaveForm(const waveForm_t& wave)
{
    const float periods = wave.phase + backEnd.scene.floatTime * wave.frequency;
    return wave.base + wave.amplitude * TableForFunc(wave.func)[WrapIndex(periods * FUNCTABLE_SIZE, FUNCTABLE_SIZE)];
}

float RB_EvalNoiseWave(const waveForm_t& wave)
{
    const float position = (wave.phase + backEnd.scene.floatTime) * wave.frequency;
    const float whole = std::floor(position);
    const int index = WrapIndex(whole, NOISE_SIZE);
    return wave.base + wave.amplitude * std::lerp(NoiseAt(index), NoiseAt(index + 1), position - whole);
}
