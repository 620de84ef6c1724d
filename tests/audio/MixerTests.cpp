/*
 * Drives the mixer without a sound card: the tests set up groups and sources, mix a counted number
 * of frames and compare samples, group levels and playback times with values worked out by hand.
 * Playback moves on as frames are mixed, so the size and order of the Mix calls are part of each
 * expectation. Constant clips show the gain applied, and ramp clips show the place being read. The
 * fixture builds a new mixer and group tree for each test.
 */
#include "AudioTestSupport.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Decibels.h"
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace audio {
namespace {

using test::ConstantClip;
using test::kRate;
using test::RampClip;

TEST(Decibels, GainTable)
{
    struct Case {
        float decibels;
        float gain;
    };
    // Gain is 10 to the power dB / 20, so -20 dB gives 0.1. Above 0 dB it is held at 1: +6 dB
    // would otherwise give about 2.
    const Case cases[] = {
        {0.0f, 1.0f},
        {-6.0f, 0.501f},
        {-20.0f, 0.1f},
        {-40.0f, 0.01f},
        {-80.0f, 0.0f},
        {-120.0f, 0.0f},
        {6.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DecibelsToGain(c.decibels), c.gain, 1e-3f) << c.decibels << " dB";
    }
    EXPECT_NEAR(GainToDecibels(0.5f), -6.02f, 0.01f);
    // Zero has no finite logarithm, so silence maps to the floor.
    EXPECT_EQ(GainToDecibels(0.0f), kMinDecibels);
}

// Master with Music and SFX below it, SFX with UI below it; each exposes its own name.
class MixerTest : public ::testing::Test {
protected:
    MixerTest()
    {
        music = mixer.AddGroup("Music");
        sfx = mixer.AddGroup("SFX");
        // SFX must exist first, as its id is the parent given here.
        ui = mixer.AddGroup("UI", sfx);
        for (const char* name : {"Music", "SFX", "UI"}) {
            mixer.ExposeParameter(name, *mixer.FindGroup(name));
        }
    }

    // Mixes the next frames and returns them interleaved: out[2 * k] is the left sample of frame k
    // and out[2 * k + 1] the right. A second call carries on where the first ended.
    std::vector<float> Mix(std::size_t frames)
    {
        std::vector<float> out(frames * Mixer::kChannels);
        mixer.Mix(out);
        return out;
    }

    // The caller must keep the returned handle, even if it never uses it: the source leaves the
    // mixer when its handle is destroyed.
    AudioSource Playing(ClipPtr clip, GroupId output, bool loop = true)
    {
        AudioSource source = mixer.CreateSource(output);
        source.SetClip(std::move(clip));
        source.SetLoop(loop);
        source.Play();
        return source;
    }

    Mixer mixer{kRate};
    GroupId music = 0;
    GroupId sfx = 0;
    GroupId ui = 0;
};

TEST_F(MixerTest, ParametersAreClampedDecibelsByName)
{
    EXPECT_EQ(mixer.GetFloat("Music"), 0.0f);
    EXPECT_TRUE(mixer.SetFloat("Music", -20.0f));
    EXPECT_EQ(mixer.GetFloat("Music"), -20.0f);
    EXPECT_TRUE(mixer.SetFloat("SFX", -200.0f));
    // Values are clamped to -80..0 dB when read back, and an unknown name is refused.
    EXPECT_EQ(mixer.GetFloat("SFX"), -80.0f);
    EXPECT_TRUE(mixer.SetFloat("UI", 12.0f));
    EXPECT_EQ(mixer.GetFloat("UI"), 0.0f);
    EXPECT_FALSE(mixer.SetFloat("Nope", -10.0f));
    EXPECT_FALSE(mixer.GetFloat("Nope").has_value());
}

TEST_F(MixerTest, GroupPathsAreMatchedBySubPath)
{
    EXPECT_EQ(mixer.GroupPath(ui), "Master/SFX/UI");
    // UI matches too, because its path runs through SFX. The vectors are compared in order, parent
    // before child.
    EXPECT_EQ(mixer.FindMatchingGroups("SFX"), (std::vector<GroupId>{sfx, ui}));
    EXPECT_TRUE(mixer.FindMatchingGroups("VehicleSounds").empty());
}

TEST_F(MixerTest, GroupParameterScalesItsSourcesAndItsChildGroups)
{
    AudioSource song = Playing(ConstantClip(0.5f, 100), music);
    AudioSource beep = Playing(ConstantClip(0.5f, 100), ui);

    struct Case {
        const char* parameter;
        float decibels;
        float musicRms;
        float uiRms;
    };
    const Case cases[] = {
        {"Music", -6.0f, 0.25f, 0.5f}, // only its own group
        {"SFX", -20.0f, 0.5f, 0.05f},  // a parent's fader reaches the child's output
        {"UI", -80.0f, 0.5f, 0.0f},    // -80 dB is silence
    };
    for (const Case& c : cases) {
        // All three faders go back to 0 dB, or the previous case would still colour this one.
        for (const char* name : {"Music", "SFX", "UI"}) {
            mixer.SetFloat(name, 0.0f);
        }
        mixer.SetFloat(c.parameter, c.decibels);
        const auto out = Mix(200);
        EXPECT_NEAR(mixer.GroupRms(music), c.musicRms, 0.003f) << c.parameter;
        // SFX has no source of its own here, so its level is what UI feeds into it. With SFX at
        // -20 dB that is 0.5 x 0.1 = 0.05.
        EXPECT_NEAR(mixer.GroupRms(sfx), c.uiRms, 0.003f) << c.parameter;
        // The master carries the sum, 0.25 + 0.5 in the first case. Reading frame 0 also shows
        // that a new fader value applies from the start of the block.
        EXPECT_NEAR(out[0], c.musicRms + c.uiRms, 0.003f) << c.parameter;
    }
}

TEST_F(MixerTest, NullDeviceMixesTheGameTimeItIsTicked)
{
    AudioSource song = Playing(ConstantClip(0.5f, 100), music);
    song.SetVolume(0.5f);
    NullAudioDevice device(mixer);
    device.Tick(1.0f / 64.0f); // 15.625 frames: the fraction carries over
    EXPECT_EQ(device.FramesMixed(), 15u);
    device.Tick(1.0f / 64.0f);
    // Two ticks make 31.25 frames, so the second block has 16 frames where the first had 15.
    EXPECT_EQ(device.FramesMixed(), 31u);
    EXPECT_EQ(device.LastBlock().size(), 16u * Mixer::kChannels);
    EXPECT_NEAR(mixer.GroupRms(music), 0.25f, 1e-4f);
}

TEST_F(MixerTest, NonLoopingSourceStopsAtTheEndAndPitchConsumesTheClipFaster)
{
    struct Case {
        float pitch;
        std::size_t framesToEnd;
    };
    for (const Case c : {Case{1.0f, 100}, Case{2.0f, 50}, Case{0.5f, 200}}) {
        AudioSource source = Playing(RampClip(100), music, false);
        source.SetPitch(c.pitch);
        Mix(c.framesToEnd - 1);
        EXPECT_TRUE(source.IsPlaying()) << c.pitch;
        // Time counts seconds of the clip, not of the output: at pitch 2, 49 mixed frames stand at
        // clip frame 98, or 0.098 s. One more frame reaches the end, which stops the source and
        // rewinds it.
        EXPECT_NEAR(source.Time(), c.pitch * static_cast<float>(c.framesToEnd - 1) / kRate, 1e-4f);
        Mix(1);
        EXPECT_FALSE(source.IsPlaying()) << c.pitch;
        EXPECT_EQ(source.Time(), 0.0f);
    }
}

TEST_F(MixerTest, PitchedSourceReadsTheClipAtItsRate)
{
    AudioSource source = Playing(RampClip(100), music, false);
    source.SetPitch(2.0f);
    const auto out = Mix(10);
    // Frame k reads clip frame 2k of a ramp i / 100.
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_NEAR(out[2 * k], 2.0f * static_cast<float>(k) / 100.0f, 1e-5f);
    }
}

TEST_F(MixerTest, ClipAtAnotherRateIsResampled)
{
    AudioSource source = Playing(RampClip(200, 2 * kRate), music, false);
    const auto out = Mix(10);
    // The clip has twice the mixer's rate, so each output frame steps two clip frames and frame 5
    // reads clip frame 10. Its 200 frames last 100 output frames: 99 leave it playing and the next
    // ends it.
    EXPECT_NEAR(out[2 * 5], 10.0f / 200.0f, 1e-5f);
    Mix(89);
    EXPECT_TRUE(source.IsPlaying());
    Mix(1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(MixerTest, LoopingSourceWrapsSeamlessly)
{
    AudioSource source = Playing(RampClip(100), music, true);
    const auto out = Mix(250);
    EXPECT_TRUE(source.IsPlaying());
    // 250 frames are two and a half turns of the 100-frame clip, which leaves the place at frame
    // 50. Output frame 100 is ramp frame 0 again, and frame 249 is ramp frame 49.
    EXPECT_NEAR(source.Time(), 0.05f, 1e-4f);
    EXPECT_NEAR(out[2 * 100], 0.0f, 1e-5f);
    EXPECT_NEAR(out[2 * 249], 0.49f, 1e-5f);
}

TEST_F(MixerTest, NextClipFollowsOnTheSameFrame)
{
    AudioSource source = Playing(RampClip(100), music, false);
    source.SetPitch(1.5f);
    source.SetNextClip(ConstantClip(0.5f, 100));
    const auto out = Mix(80);
    // Frame 66 reads ramp frame 99; frame 67 is past the ramp's end (100.5) and reads the queued
    // clip at its frame 0.5.
    EXPECT_NEAR(out[2 * 66], 0.99f, 1e-5f);
    EXPECT_NEAR(out[2 * 67], 0.5f, 1e-6f);
    EXPECT_EQ(source.NextClip(), nullptr);
    EXPECT_NEAR(source.Time(), (0.5f + 13.0f * 1.5f) / kRate, 1e-6f); // frames 67 to 79
    // The queued clip stands at frame 20, and 54 steps of 1.5 take it to 101, just past its 100
    // frames; 53 would stop at 99.5.
    Mix(54);
    EXPECT_FALSE(source.IsPlaying()) << "nothing queued after it";
}

TEST_F(MixerTest, PauseKeepsThePlaceAndStopRewinds)
{
    AudioSource source = Playing(RampClip(100), music, false);
    Mix(30);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // The 10 frames mixed while paused are silent and do not move the place, so the next sample
    // after UnPause is still ramp frame 30.
    EXPECT_EQ(Mix(10)[0], 0.0f);
    source.UnPause();
    EXPECT_NEAR(Mix(1)[0], 0.30f, 1e-5f);
    source.Stop();
    EXPECT_EQ(source.Time(), 0.0f);
    EXPECT_EQ(Mix(1)[0], 0.0f);
}

TEST_F(MixerTest, OneShotsPlayOverTheSourceAndEndByThemselves)
{
    AudioSource source = mixer.CreateSource(sfx);
    source.PlayOneShot(ConstantClip(0.5f, 20), 0.5f);
    source.PlayOneShot(ConstantClip(0.5f, 40), 1.0f);
    // Each one-shot has its own volume and they add up: 0.5 x 0.5 + 0.5 x 1 = 0.75. The source
    // needs neither a clip nor a Play call for them.
    EXPECT_NEAR(Mix(10)[0], 0.75f, 1e-5f);
    EXPECT_NEAR(Mix(20)[38], 0.5f, 1e-5f) << "the short one has ended";
    // Sample 18 is the left of frame 39, the last of the 40-frame shot; the frame after it is
    // silent.
    EXPECT_NEAR(Mix(10)[18], 0.5f, 1e-5f);
    EXPECT_EQ(Mix(1)[0], 0.0f);
}

TEST_F(MixerTest, MuteAndPanAndDestroyedHandles)
{
    {
        AudioSource source = Playing(ConstantClip(0.5f, 10), music);
        source.SetPan(1.0f);
        auto out = Mix(1);
        // Full right pan empties the left channel and leaves the right at the clip's own level,
        // without a boost.
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_NEAR(out[1], 0.5f, 1e-6f);
        source.SetMute(true);
        out = Mix(1);
        EXPECT_EQ(out[1], 0.0f);
        EXPECT_EQ(mixer.SourceCount(), 1u);
    }
    EXPECT_EQ(mixer.SourceCount(), 0u);
    AudioSource empty;
    // A handle with no source accepts calls and does nothing.
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
}

TEST_F(MixerTest, DistanceAttenuationFallsWithDistance)
{
    AudioSource source = Playing(ConstantClip(1.0f, 10), music);
    mixer.SetListenerPosition({0.0f, 0.0f, 10.0f});
    source.SetDistances(2.0f, 50.0f);

    // Moves the source that far from the listener and mixes one frame. The clip holds 1, so the
    // sample is the distance gain itself.
    const auto levelAt = [&](float distance) {
        source.SetPosition({0.0f, 0.0f, 10.0f + distance});
        return Mix(1)[0];
    };
    EXPECT_EQ(levelAt(40.0f), 1.0f) << "flat (two-dimensional) sources ignore distance";
    source.SetSpatialBlend(1.0f);

    for (Rolloff rolloff : {Rolloff::Logarithmic, Rolloff::Linear}) {
        source.SetRolloff(rolloff);
        EXPECT_EQ(levelAt(0.0f), 1.0f);
        // Up to the minimum distance of 2 the level stays full; from there to 50 it must fall at
        // each step.
        EXPECT_EQ(levelAt(2.0f), 1.0f);
        float previous = 1.0f;
        for (float distance = 4.0f; distance <= 50.0f; distance += 2.0f) {
            const float level = levelAt(distance);
            EXPECT_LT(level, previous) << distance;
            previous = level;
        }
        EXPECT_EQ(levelAt(80.0f), levelAt(50.0f)) << "held beyond the maximum distance";
    }
    source.SetRolloff(Rolloff::Logarithmic);
    // Logarithmic rolloff gives minimum over distance here, 2 / 20 = 0.1, whereas linear reaches
    // zero at the maximum distance.
    EXPECT_NEAR(levelAt(20.0f), 0.1f, 1e-6f);
    source.SetRolloff(Rolloff::Linear);
    EXPECT_EQ(levelAt(50.0f), 0.0f);
    source.SetSpatialBlend(0.5f);
    // Half flat at level 1 and half spatial at level 0 give 0.5.
    EXPECT_NEAR(levelAt(50.0f), 0.5f, 1e-6f);
}

} // namespace
} // namespace audio
