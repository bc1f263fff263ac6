// Synthesises the stand-in game's sounds.
#include "content/sound/sounds.h"

#include "content/sound/wav.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace Content {
namespace {

constexpr int SAMPLE_RATE = 22050;

// Calls `wave` with the time in seconds of each sample in turn.
template <typename Wave>
std::string Synthesise(double seconds, Wave wave)
{
    std::vector<float> samples(static_cast<size_t>(seconds * SAMPLE_RATE));
    for (size_t i = 0; i < samples.size(); i++) {
        samples[i] = static_cast<float>(wave(static_cast<double>(i) / SAMPLE_RATE));
    }
    return WavFile(samples, SAMPLE_RATE);
}

double Sine(double hertz, double time)
{
    return std::sin(2 * std::numbers::pi * hertz * time);
}

// Rises within a few milliseconds, so that it does not click, and then dies away.
double Strike(double time, double decaySeconds)
{
    constexpr double ATTACK_SECONDS = 0.002;
    return time < 0 ? 0 : (1 - std::exp(-time / ATTACK_SECONDS)) * std::exp(-time / decaySeconds);
}

} // namespace

std::string SilenceSound()
{
    return Synthesise(0.05, [](double) { return 0.0; });
}

// The heel's thud, with a scuff of dull noise for the heel and another for the toe.
std::string FootstepSound(int variant)
{
    const double thudHertz = 70 + 9 * variant;
    const double toeDelay = 0.05 + 0.006 * variant;
    std::minstd_rand random(variant);
    double noise = 0;
    return Synthesise(0.25, [&](double time) {
        const double white = 2.0 * static_cast<double>(random()) / std::minstd_rand::max() - 1;
        noise = std::lerp(noise, white, 0.3);
        const double scuff = Strike(time, 0.018) + 0.5 * Strike(time - toeDelay, 0.025);
        return 0.5 * Sine(thudHertz, time) * Strike(time, 0.03) + 0.7 * noise * scuff;
    });
}

// Every frequency fits a whole number of periods into the two seconds.
std::string HumSound()
{
    return Synthesise(2, [](double time) {
        const double tone = 0.25 * Sine(60, time) + 0.15 * Sine(120, time) + 0.06 * Sine(180.5, time) +
                            0.04 * Sine(240, time) + 0.02 * Sine(361, time);
        return tone * (0.85 + 0.15 * Sine(1.5, time));
    });
}

} // namespace Content
