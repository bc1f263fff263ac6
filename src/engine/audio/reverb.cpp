// The reverb slots' presets and ratios, and the command that auditions a preset.
#include "audio/reverb.h"

#include "audio/al/presets.h"
#include "audio/state.h"
#include "core/command/command.h"

namespace Audio {
namespace {

// Holds the reverb slots and decides which preset each one plays and how strongly.
// UpdateReverbSlot takes the requests, UpdateReverb turns the ratios into gains, and ConnectReverb
// links sources to the slots. The testReverb command takes the slots over by setting
// testingReverb; requests are then only stored, and StopTest applies them. InitReverb has to fill
// the slots before the other functions touch them.
constexpr std::string_view INITIAL_PRESET = "generic";
constexpr std::string_view NO_PRESET = "none";
constexpr std::string_view UNKNOWN_PRESET = "Reverb preset '%s' doesn't exist.";
constexpr float TEST_RATIO = 0.5f;

struct ReverbSlot {
    AL::EffectSlot effectSlot;
    float ratio = 1;

    // What the client game module asked for last. During a test the slot does something else.
    std::string name{INITIAL_PRESET};
    float askedRatio = 1;

    void Apply(const AL::ReverbEffectPreset& preset)
    {
        AL::Effect effect;
        effect.ApplyReverbPreset(preset);
        effectSlot.SetEffect(effect);
    }
};

std::vector<ReverbSlot> reverbSlots;
bool testingReverb = false;

// With a null preset, silences all reverb.
void StartTest(const AL::ReverbEffectPreset* preset)
{
    testingReverb = true;
    // Zero ratios silence the slots from the next UpdateReverb on. The names and asked ratios stay
    // untouched, for StopTest to bring back.
    for (ReverbSlot& slot : reverbSlots) {
        slot.ratio = 0;
    }
    if (preset) {
        reverbSlots.front().Apply(*preset);
        reverbSlots.front().ratio = TEST_RATIO;
    }
}

void StopTest()
{
    // Has to precede the loop: while the flag is set, UpdateReverbSlot only stores what it is
    // given.
    testingReverb = false;
    for (int i = 0; i < NUM_REVERB_SLOTS; i++) {
        // UpdateReverbSlot does not load a preset whose name the slot already has, so the name is
        // taken out before it is passed back. Slot 0 would otherwise keep the tested preset.
        UpdateReverbSlot(i, std::exchange(reverbSlots[i].name, ""), reverbSlots[i].askedRatio);
    }
}

void TestReverb(const Cmd::Args& args)
{
    if (args.Argc() != 2) {
        Cmd::PrintUsage(args, "stop", "stop the test");
        Cmd::PrintUsage(args, "[preset name]", "tests the reverb preset.");
        return;
    }
    // The command can be entered while there are no slots, and StartTest would then take the front
    // of an empty vector.
    if (!initialized) {
        return;
    }
    const std::string& word = args.Argv(1);
    if (word == "stop") {
        StopTest();
    } else if (const AL::ReverbEffectPreset* preset = AL::GetPresetByName(word); preset || word == NO_PRESET) {
        // The preset is null here only for NO_PRESET.
        StartTest(preset);
    } else {
        Cmd::Print(UNKNOWN_PRESET, word);
    }
}

Cmd::CompletionResult CompleteTestReverb(int argNum, const Cmd::Args&, std::string_view prefix)
{
    Cmd::CompletionResult candidates;
    if (argNum != 1) {
        return candidates;
    }
    for (const auto& [name, preset] : AL::presets) {
        if (name.starts_with(prefix)) {
            candidates.emplace_back(name, "");
        }
    }
    Cmd::AddToCompletion(candidates, prefix, {{"stop", "stops the test"}, {"none", "no effect at all"}});
    return candidates;
}

const Cmd::FunctionCmd testReverbCmd("testReverb", Cmd::AUDIO, "Tests a reverb preset.", TestReverb,
                                     CompleteTestReverb);

} // namespace

void InitReverb()
{
    AL::InitEffectPresets();
    reverbSlots = std::vector<ReverbSlot>(NUM_REVERB_SLOTS);
    for (ReverbSlot& slot : reverbSlots) {
        slot.Apply(*AL::GetPresetByName(INITIAL_PRESET));
        slot.effectSlot.SetGain(slot.ratio);
    }
}

void ShutdownReverb()
{
    reverbSlots.clear();
    testingReverb = false;
}

void UpdateReverb()
{
    for (ReverbSlot& slot : reverbSlots) {
        // For example, a ratio of 0.5 at an intensity of 0.8 gives a gain of 0.4. Computing it in
        // every frame lets a change of either take effect without a new request.
        slot.effectSlot.SetGain(slot.ratio * reverbIntensity.Get());
    }
}

void ConnectReverb(AL::Source& source, bool connected)
{
    // Send i always belongs to slot i, so a source needs as many sends as there are slots.
    for (int send = 0; send < NUM_REVERB_SLOTS; send++) {
        source.SetSend(send, connected ? &reverbSlots[send].effectSlot : nullptr);
    }
}

void UpdateReverbSlot(int slotNum, std::string_view presetName, float ratio)
{
    if (!initialized || slotNum < 0 || slotNum >= NUM_REVERB_SLOTS || std::isnan(ratio)) {
        return;
    }
    ReverbSlot& slot = reverbSlots[slotNum];
    if (testingReverb) {
        slot.name = presetName;
        slot.askedRatio = ratio;
        return;
    }
    // Only the ratio drops to zero; the loaded effect and its name stay. Going from "generic" to
    // "none" and back therefore loads nothing again.
    if (presetName == NO_PRESET) {
        ratio = 0;
    } else if (presetName != slot.name) {
        const AL::ReverbEffectPreset* preset = AL::GetPresetByName(presetName);
        if (!preset) {
            audioLogs.Warn(UNKNOWN_PRESET, presetName);
            // An unknown preset leaves the slot as it was, ratio included.
            return;
        }
        slot.Apply(*preset);
        slot.name = presetName;
    }
    slot.ratio = slot.askedRatio = ratio;
}

} // namespace Audio
