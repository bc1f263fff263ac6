// The running audio system, heard through OpenAL Soft's wave writer. Every OpenAL call is checked throughout.
//
// The writer mixes in a thread of its own, which keeps pace with the wall clock only while the machine lets it: on a
// loaded machine it falls behind, and what it has not mixed when the device closes is never written. So the tests run
// for as much sound as they need, measured by what the writer has put in its file, and not for a span of wall time.
#include "audio/al/presets.h"
#include "audio/source_pool.h"
#include "audio/tones.h"
#include "core/byte_reader.h"
#include "core/clock.h"
#include "core/common.h"
#include "filesystem/pak_path.h"
#include "support/drop.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <AL/al.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

using namespace Audio;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int OUTPUT_RATE = 48000;
constexpr int OUTPUT_FRAME_BYTES = 2 * sizeof(int16_t); // stereo
constexpr int LISTENER = 0;
const std::array<glm::vec3, 3> FACING_X = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Only catches an output that has stopped: the longest wait is for a second of sound.
constexpr int HANG_MILLISECONDS = 60000;

// One output channel, without the silence at either end.
struct Track {
    std::vector<int> samples;

    void TrimSilence()
    {
        const auto isAudible = [](int sample) { return std::abs(sample) > 20; };
        samples.erase(std::find_if(samples.rbegin(), samples.rend(), isAudible).base(), samples.end());
        samples.erase(samples.begin(), std::find_if(samples.begin(), samples.end(), isAudible));
    }

    double Seconds() const { return static_cast<double>(samples.size()) / OUTPUT_RATE; }

    // Both are measured over a tenth of a second in the middle.
    double Level() const
    {
        double sum = 0;
        for (const int sample : Middle()) {
            sum += static_cast<double>(sample) * sample;
        }
        return std::sqrt(sum / WINDOW);
    }

    int Hertz() const
    {
        int rises = 0;
        int previous = 0;
        for (const int sample : Middle()) {
            rises += std::exchange(previous, sample) < 0 && sample >= 0;
        }
        return rises * OUTPUT_RATE / WINDOW;
    }

private:
    static constexpr int WINDOW = OUTPUT_RATE / 10;

    std::span<const int> Middle() const
    {
        return samples.size() < WINDOW ? std::span<const int>()
                                       : std::span(samples).subspan((samples.size() - WINDOW) / 2, WINDOW);
    }
};

struct Recording {
    Track left;
    Track right;
};

// OpenAL Soft reads its configuration once per process.
const Support::ScratchDirectory& OutputDirectory()
{
    static const Support::ScratchDirectory directory;
    directory.Write("conf", Str::Format("[general]\nfrequency=%d\nchannels=stereo\nsample-type=int16\nhrtf=false\n"
                                        "dither=false\noutput-limiter=false\n[wave]\nfile=%s\n",
                                        OUTPUT_RATE, directory.Path("out.wav")));
    setenv("ALSOFT_CONF", directory.Path("conf").c_str(), true);
    setenv("ALSOFT_DRIVERS", "wave", true);
    return directory;
}

class Playback : public testing::Test {
protected:
    void SetUp() override
    {
        static const std::vector<Support::PakFile> files = {
            {"sound/null.wav", Tone{.hertz = 0, .seconds = 0.01}.Wav()},
            {"low.wav", Tone{.hertz = 440}.Wav()},
            {"coarse.wav", Tone{.hertz = 440, .bits = 8}.Wav()},
            {"middle.ogg", Tone{.hertz = 660}.Ogg()},
            {"high.opus", Tone{.hertz = 880}.Opus()},
            {"broken.wav", "not a sound"},
        };
        fs.LoadPak("base", files);
        Com_CreateCommonCvars();
        Support::RunScript("set audio.al.checkAllCalls 1; set audio.volume.master 1; set audio.volume.effects 1");
        ASSERT_TRUE(Init());
        log.Take();
    }

    void TearDown() override
    {
        Shutdown();
        EXPECT_THAT(log.Text(), Not(HasSubstr("OpenAL error")));
    }

    // Runs a frame every 5 ms, as a game would, until the output has gone `seconds` further.
    void PlayFor(
        double seconds, const std::function<void()>& eachFrame = [] {})
    {
        WaitForOutput(seconds, [&] {
            eachFrame();
            RunFrame();
        });
    }

    // Runs only the steps given. The span starts after the first step, which may be what starts a sound: a slow machine
    // may come to that step only once the writer has gone on by much of the span. The writer's file lags what it has
    // mixed by the little that it buffers.
    void WaitForOutput(
        double seconds, const std::function<void()>& eachStep = [] {}) const
    {
        eachStep();
        const double start = WrittenSeconds();
        const int deadline = Sys::Milliseconds() + HANG_MILLISECONDS;
        for (double written = start; written < start + seconds; written = WrittenSeconds()) {
            if (Sys::Milliseconds() > deadline) {
                ADD_FAILURE() << "the output went " << written - start << " s of " << seconds << " s in "
                              << HANG_MILLISECONDS / 1000 << " s: it has stopped";
                return;
            }
            Sys::SleepFor(5);
            eachStep();
        }
    }

    double WrittenSeconds() const
    {
        std::error_code noFileYet;
        const auto bytes = std::filesystem::file_size(output.Path("out.wav"), noFileYet);
        return noFileYet ? 0 : static_cast<double>(bytes) / OUTPUT_FRAME_BYTES / OUTPUT_RATE;
    }

    // What has been heard since the system was started; it is then started again.
    Recording Finish()
    {
        Shutdown();
        const std::string file = output.Read("out.wav");
        Util::ByteReader frames = Util::ByteReader(file).From(static_cast<int64_t>(file.find("data") + 8));
        Recording recording;
        while (!frames.AtEnd()) {
            recording.left.samples.push_back(frames.Read<int16_t>());
            recording.right.samples.push_back(frames.Read<int16_t>());
        }
        recording.left.TrimSilence();
        recording.right.TrimSilence();
        EXPECT_TRUE(Init());
        return recording;
    }

    Track Play(std::string_view name)
    {
        StartLocalSound(RegisterSFX(name));
        PlayFor(0.7);
        return Finish().left;
    }

    static std::shared_ptr<LoopingSound> StartLoop()
    {
        auto sound = std::make_shared<LoopingSound>(RegisterSample("low"), nullptr, effectsVolume);
        AddSound(GetLocalEmitter(), sound);
        return sound;
    }

    const Support::ScratchDirectory& output = OutputDirectory();
    Support::ScratchFileSystem fs;
    Support::LogCapture log;
};

TEST_F(Playback, EveryFormatHasItsPitchLengthAndGain)
{
    const double fullLevel = Play("low").Level();
    EXPECT_GT(fullLevel, 5000);

    Support::RunScript("set audio.volume.master 0.8; set audio.volume.effects 0.8");
    const std::pair<std::string_view, int> tones[] = {{"low", 440}, {"coarse", 440}, {"middle", 660}, {"high", 880}};
    for (const auto& [name, hertz] : tones) {
        SCOPED_TRACE(name);
        RunFrame();
        const Track track = Play(name);
        EXPECT_NEAR(track.Hertz(), hertz, 10);
        EXPECT_NEAR(track.Seconds(), 0.3, 0.02);
        EXPECT_NEAR(track.Level() / fullLevel, 0.549 * 0.440, 0.015);
    }
}

TEST_F(Playback, ASourceIsLouderOnItsSideAndReverbLeavesATail)
{
    constexpr int ENTITY = 5;
    const auto playAt = [this](bool originGiven, std::string_view preset) {
        UpdateListener(LISTENER, FACING_X);
        UpdateEntityPosition(ENTITY, {0, -100, 0});
        for (int slot = 0; slot < NUM_REVERB_SLOTS; slot++) {
            UpdateReverbSlot(slot, slot == 2 ? preset : "none", 1);
        }
        PlayFor(0.1);
        StartSound(originGiven, {0, 100, 0}, ENTITY, RegisterSFX("low"));
        PlayFor(1);
        return Finish();
    };

    const Recording atOrigin = playAt(true, "none");
    EXPECT_GT(atOrigin.left.Level(), 2 * atOrigin.right.Level());
    EXPECT_NEAR(atOrigin.left.Seconds(), 0.3, 0.02);

    const Recording atEntity = playAt(false, "none");
    EXPECT_GT(atEntity.right.Level(), 2 * atEntity.left.Level());

    EXPECT_GT(playAt(true, "hangar").left.Seconds(), 0.6);
}

TEST_F(Playback, ALoopLastsWhileItIsRequested)
{
    const sfxHandle_t sfx = RegisterSFX("low");
    UpdateListener(LISTENER, FACING_X);
    PlayFor(0.7, [sfx] { AddEntityLoopingSound(LISTENER, sfx); });
    for (int frame = 0; frame < 52; frame++) {
        RunFrame();
    }
    EXPECT_EQ(Sample::FromHandle(sfx).use_count(), 2) << "held by the cache and by this expression only";
    EXPECT_GT(Finish().left.Seconds(), 0.5);
}

TEST_F(Playback, MusicStartedInsideARegistrationWindowPlaysAfterIt)
{
    BeginRegistration();
    StartMusic("low", "high");
    StartLocalSound(RegisterSFX("high"));
    EndRegistration();
    PlayFor(0.7);
    const Track track = Finish().left;
    EXPECT_NEAR(track.Hertz(), 880, 10);
    EXPECT_GT(track.Seconds(), 0.5);
}

TEST_F(Playback, StreamedBlocksPlayOnceEachDespiteAnEarlierError)
{
    const AudioData block{16000, 2, 1, std::vector<uint8_t>(3200, 0x20)};
    Support::RunScript("set audio.al.checkAllCalls 0");
    alSourcePlay(~0u);
    StreamData(CAPTURE_STREAM, block, 1);
    Support::RunScript("set audio.al.checkAllCalls 1");
    WaitForOutput(0.4);
    StreamData(CAPTURE_STREAM, block, 1);
    PlayFor(0.5);
    const std::vector<int> samples = Finish().left.samples;
    const auto audible = std::count_if(samples.begin(), samples.end(), [](int sample) { return sample > 1000; });
    EXPECT_NEAR(static_cast<double>(audible) / OUTPUT_RATE, 0.2, 0.03);
}

TEST_F(Playback, AFullPoolGivesUpItsFirstSoundForGood)
{
    for (int restart = 0; restart < 2; restart++) {
        std::vector<std::shared_ptr<LoopingSound>> sounds(NUM_SOURCES + 1);
        std::generate(sounds.begin(), sounds.end(), StartLoop);
        EXPECT_FALSE(sounds[0]->IsPlaying());
        EXPECT_TRUE(sounds[1]->IsPlaying());

        sounds[0]->Stop();
        RunFrame();
        EXPECT_FALSE(sounds.back()->GetSource().IsStopped());
        sounds.clear();
        Finish();
    }
}

TEST_F(Playback, HandlesFollowTheirSamples)
{
    const sfxHandle_t fallback = RegisterSFX("sound/null");
    EXPECT_EQ(RegisterSFX("broken"), fallback);
    EXPECT_THAT(log.Text(), HasSubstr("broken.wav"));
    const sfxHandle_t dropped = RegisterSFX("low");
    const sfxHandle_t kept = RegisterSFX("middle");
    StartLocalSound(dropped);
    StopAllSounds();
    RunFrame();

    BeginRegistration();
    EXPECT_EQ(RegisterSFX("middle"), kept);
    const sfxHandle_t failed = RegisterSFX("broken");
    EndRegistration();
    EXPECT_EQ(Support::RunScript("listAudioSamples"), "middle\nsound/null\n2 samples\n");
    EXPECT_EQ(RegisterSFX("high"), dropped);
    EXPECT_GT(RegisterSFX("coarse"), failed);

    StartLocalSound(failed);
    Finish();
    EXPECT_EQ(Sample::FromHandle(kept), nullptr);
}

// The client game module keeps its handles through a restart of the audio system outside a game.
TEST_F(Playback, AHandleFromBeforeARestartNamesNoOtherSampleAfterIt)
{
    const std::vector<sfxHandle_t> before = {RegisterSFX("sound/null"), RegisterSFX("low"), RegisterSFX("middle")};
    Shutdown();
    ASSERT_TRUE(Init());
    for (const char* name : {"high", "coarse", "middle", "low", "sound/null"}) {
        EXPECT_THAT(before, Not(testing::Contains(RegisterSFX(name)))) << name;
    }
    for (const sfxHandle_t handle : before) {
        if (const std::shared_ptr<Sample> sample = Sample::FromHandle(handle)) {
            ADD_FAILURE() << handle << " now names " << sample->GetName();
        }
        StartLocalSound(handle);
    }
    PlayFor(0.15);
    EXPECT_EQ(Finish().left.Seconds(), 0);
}

// The default sample comes from the packages in use, so one that they lack or hold damaged is a drop, for the start to
// try other packages; nothing of the system may stay open for the next start.
TEST_F(Playback, ADefaultSampleThatCannotLoadDropsAndLeavesTheSystemStopped)
{
    const std::pair<std::string_view, std::vector<Support::PakFile>> cases[] = {
        {"nonull", {{"low.wav", Tone{.hertz = 440}.Wav()}}},
        {"badnull", {{"sound/null.wav", "RIFF and nothing else"}, {"low.wav", Tone{.hertz = 440}.Wav()}}},
    };
    for (const auto& [name, files] : cases) {
        Shutdown();
        FS::PakPath::ClearPaks();
        fs.LoadPak(name, files);
        EXPECT_EQ(Support::DropMessage(Init), "Couldn't load the default resource for Audio::Sample\n") << name;
        EXPECT_FALSE(initialized) << name;
        EXPECT_EQ(RegisterSFX("low"), NO_SAMPLE) << name;
        RunFrame();
        StopAllSounds();

        FS::PakPath::ClearPaks();
        fs.LoadPak("base", {{"sound/null.wav", Tone{.hertz = 0, .seconds = 0.01}.Wav()},
                            {"low.wav", Tone{.hertz = 440}.Wav()}});
        ASSERT_TRUE(Init()) << name;
        EXPECT_NE(RegisterSFX("low"), RegisterSFX("sound/null")) << name;
        EXPECT_NEAR(Play("low").Hertz(), 440, 10) << name;
    }
}

TEST_F(Playback, AnUploadThatOpenalRefusesFailsTheLoad)
{
    Sample sample("low");
    sample.Cleanup();
    EXPECT_FALSE(sample.Load()) << "the buffer is gone, so OpenAL refuses the data";
    EXPECT_THAT(log.Take(), HasSubstr("OpenAL refused the data of sound low."));
}

TEST_F(Playback, HostileRequestsAreIgnored)
{
    const sfxHandle_t sfx = RegisterSFX("low");
    for (const int number : {-1, MAX_SOUND_ENTITIES, INT_MAX}) {
        StartSound(false, {NAN, 0, 0}, number, sfx);
        StartLocalSound(number);
        AddEntityLoopingSound(number, sfx);
        AddEntityLoopingSound(1, number);
        ClearLoopingSoundsForEntity(number);
        UpdateEntityPosition(number, {});
        UpdateListener(number, FACING_X);
        UpdateReverbSlot(number, "cave", 1);
    }
    UpdateReverbSlot(0, "cave", NAN);
    PlayFor(0.15);
    EXPECT_EQ(Finish().left.Seconds(), 0);
}

TEST_F(Playback, EveryPresetIsAcceptedAndUnknownOnesAreNamed)
{
    EXPECT_EQ(AL::presets.size(), 113u);
    for (const auto& [name, preset] : AL::presets) {
        UpdateReverbSlot(1, name, 0.5f);
    }
    EXPECT_EQ(Support::RunScript("testReverb Cave"), "Reverb preset 'Cave' doesn't exist.\n");

    // A request made during a test is looked at when the test ends.
    Support::RunScript("testReverb cave");
    UpdateReverbSlot(0, "nowhere", 1);
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(Support::RunScript("testReverb stop"), "^3Warn: Reverb preset 'nowhere' doesn't exist.\n");
}

TEST_F(Playback, MutingFollowsTheFocus)
{
    const auto gainAfter = [](std::string_view settings) {
        Support::RunScript(settings);
        RunFrame();
        float gain = -1;
        alGetListenerf(AL_GAIN, &gain);
        return gain;
    };
    Cvar_Set("com_unfocused", "1");
    EXPECT_EQ(gainAfter("set audio.muteWhenUnfocused 1"), 0);
    EXPECT_EQ(gainAfter("set audio.muteWhenUnfocused 0"), 1);
}

TEST_F(Playback, MissingDevicesAreWarnings)
{
    Support::LogCapture log;
    Cmd::BufferPlayerCommands("set logs.logLevel.audio notice; startSoundCaptureTest; stopSoundCaptureTest; "
                              "set logs.logLevel.audio warning");
    Cmd::ExecuteCommandBuffer();
    EXPECT_EQ(log.Take(), "Starting the sound capture test\n^3Warn: Could not open an OpenAL capture device.\n"
                          "Stopping the sound capture test\n");

    deviceName.Set("nothing");
    Finish();
    deviceName.Set("");
    EXPECT_EQ(log.Text(), "^3Warn: Could not open OpenAL device 'nothing', trying the default device.\n");
    EXPECT_THAT(Support::RunScript("printALInfo"), HasSubstr(" - Using Device: Wave File Writer\n"));
}

} // namespace
