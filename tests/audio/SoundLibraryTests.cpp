/*
 * Drives SoundLibrary together with a mixer and a null device on a virtual clock, so that playback
 * can be checked without sound hardware or waiting. Clips hold one constant level, which makes the
 * level of a group tell which clips are sounding and how loud. Each frame updates the library and
 * then ticks the device, so levels are read after a frame has run. The playlist tests add a
 * playing two-loop playlist to the same fixture.
 */
#include "AudioTestSupport.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundLibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace audio {
namespace {

using test::ConstantClip;
using test::kRate;

class SoundLibraryTest : public ::testing::Test {
protected:
    SoundLibraryTest()
    {
        music = mixer.AddGroup("Music");
        ui = mixer.AddGroup("UI");
    }

    // One frame of the game loop on a virtual clock (frame times exact in binary, so
    // frame counts come out whole).
    void Frame(float deltaTime)
    {
        // The library goes first, so that whatever its update changes is already in the block the
        // device makes for this frame.
        library.Update(deltaTime);
        device.Tick(deltaTime);
    }

    void RunFor(float seconds, float deltaTime = 1.0f / 64.0f)
    {
        // Rounds to the nearest whole frame: 0.4 s at 1/64 s is 25.6 frames, and adding 0.5 before
        // the cut gives 26.
        const int frames = static_cast<int>(seconds / deltaTime + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Frame(deltaTime);
        }
    }

    // The library and the device are both built on the mixer, so it has to be declared before
    // them. It is then also destroyed after them.
    Mixer mixer{kRate};
    SoundLibrary library{mixer, 7};
    NullAudioDevice device{mixer};
    GroupId music = 0;
    GroupId ui = 0;
};

TEST_F(SoundLibraryTest, SoundGroupPlaysVoicesAndStopsThemAll)
{
    library.AddSoundGroup("click", {ConstantClip(0.5f, 100)}, {.output = ui});
    library.PlaySound("click");
    library.PlaySound("click", 0.5f);
    EXPECT_EQ(library.PlayingCount("click"), 2);
    Frame(0.01f);
    // Two voices of the same clip add up: 0.5 at full volume and 0.5 * 0.5 = 0.25 for the second
    // make 0.75.
    EXPECT_NEAR(mixer.GroupRms(ui), 0.75f, 1e-5f);
    EXPECT_EQ(mixer.GroupRms(music), 0.0f);

    library.StopSound("click");
    EXPECT_EQ(library.PlayingCount("click"), 0);
    Frame(0.01f);
    EXPECT_EQ(mixer.GroupRms(ui), 0.0f);
    EXPECT_EQ(mixer.SourceCount(), 0u);
}

TEST_F(SoundLibraryTest, FinishedVoicesAreReleased)
{
    library.AddSoundGroup("click", {ConstantClip(0.5f, 10)}, {.output = ui});
    library.PlaySound("click");
    Frame(0.02f);
    // The voice runs out while the device ticks, after the library's update of that frame. A frame
    // of no length gives the library another update in which to let it go.
    Frame(0.0f);
    EXPECT_EQ(library.PlayingCount("click"), 0);
    EXPECT_EQ(mixer.SourceCount(), 0u);
}

TEST_F(SoundLibraryTest, UnknownNamesAreIgnored)
{
    library.PlaySound("nothing");
    library.StopSound("nothing");
    library.FadePlaylist("nothing", 0.0f, 1.0f);
    EXPECT_EQ(library.PlayingCount("nothing"), 0);
    EXPECT_EQ(mixer.SourceCount(), 0u);
}

TEST_F(SoundLibraryTest, ClipPicks)
{
    const std::vector<ClipPtr> clips{ConstantClip(0.1f, 10, kRate, "a"), ConstantClip(0.2f, 10, kRate, "b"),
        ConstantClip(0.3f, 10, kRate, "c")};
    // Each call builds its own mixer and library, which hide the fixture's, so the pick order
    // starts afresh from the given seed.
    const auto picks = [&](ClipPick pick, std::uint32_t seed) {
        Mixer mixer(kRate);
        SoundLibrary library(mixer, seed);
        library.AddSoundGroup("g", clips, {.pick = pick});
        std::string names;
        for (int i = 0; i < 12; ++i) {
            library.PlaySound("g");
            std::vector<float> out(2);
            mixer.Mix(out);
            // The limits lie midway between the clip levels 0.1, 0.2 and 0.3, so the first mixed
            // sample names the clip that was picked.
            names += out[0] < 0.15f ? 'a' : (out[0] < 0.25f ? 'b' : 'c');
            // Without this stop the voices would add up: "a" and "b" together give 0.3 and would
            // be read as "c".
            library.StopSound("g");
        }
        return names;
    };
    EXPECT_EQ(picks(ClipPick::RoundRobin, 1), "abcabcabcabc");
    const std::string random = picks(ClipPick::Random, 1);
    EXPECT_EQ(random, picks(ClipPick::Random, 1)) << "the same seed picks the same clips";
    EXPECT_NE(random, picks(ClipPick::Random, 2));
    for (char name : {'a', 'b', 'c'}) {
        EXPECT_NE(random.find(name), std::string::npos) << random;
    }
}

class PlaylistTest : public SoundLibraryTest {
protected:
    PlaylistTest()
    {
        // Two loops of 1 s told apart by their level.
        library.AddPlaylist("Menu", {ConstantClip(0.5f, kRate), ConstantClip(0.25f, kRate)}, music);
        library.StartPlaylist("Menu");
    }
};

TEST_F(PlaylistTest, FadeReachesItsTargetOverVirtualTime)
{
    struct Case {
        float target;
        float seconds;
    };
    for (const Case c : {Case{0.1f, 5.0f}, Case{1.0f, 5.0f}, Case{0.0f, 2.0f}}) {
        // Each case starts where the one before it ended. The second goes from 0.1 to 1.0, so
        // halfway it must stand at 0.55, which holds for a linear fade.
        const float from = library.PlaylistVolume("Menu");
        library.FadePlaylist("Menu", c.target, c.seconds);
        RunFor(c.seconds / 2.0f);
        EXPECT_NEAR(library.PlaylistVolume("Menu"), (from + c.target) / 2.0f, 1e-4f);
        RunFor(c.seconds / 2.0f);
        EXPECT_NEAR(library.PlaylistVolume("Menu"), c.target, 1e-6f);
        RunFor(1.0f);
        EXPECT_NEAR(library.PlaylistVolume("Menu"), c.target, 1e-6f) << "stays at the target";
    }
}

TEST_F(PlaylistTest, PlaylistLevelShowsInItsGroup)
{
    library.FadePlaylist("Menu", 0.1f, 0.0f);
    Frame(0.1f);
    // A fade of zero seconds takes effect at once: the first loop's level 0.5 times the playlist
    // volume 0.1 gives 0.05.
    EXPECT_NEAR(mixer.GroupRms(music), 0.05f, 1e-5f);
}

TEST_F(PlaylistTest, LoopsPlayInTurnWithoutAGapAndRepeat)
{
    EXPECT_EQ(library.PlaylistTrack("Menu"), 0);
    // 64 frames of 1/64 s use up the first loop exactly, so the next block has to come wholly from
    // the second one.
    RunFor(1.0f);
    Frame(1.0f / 64.0f); // the first frame of the second loop
    for (float sample : device.LastBlock()) {
        ASSERT_NEAR(sample, 0.25f, 1e-6f) << "no silence at the join";
    }
    // The track number is read one frame after the sound has changed, when the library has had an
    // update since the second loop began.
    Frame(1.0f / 64.0f);
    EXPECT_EQ(library.PlaylistTrack("Menu"), 1);
    RunFor(1.0f);
    EXPECT_EQ(library.PlaylistTrack("Menu"), 0);
    EXPECT_NEAR(mixer.GroupRms(music), 0.5f, 1e-6f);
}

TEST_F(PlaylistTest, PauseHoldsThePlaceAndResumeContinues)
{
    RunFor(0.5f);
    library.PausePlaylist("Menu");
    EXPECT_TRUE(library.IsPlaylistPaused("Menu"));
    EXPECT_FALSE(library.IsPlaylistPlaying("Menu"));
    RunFor(3.0f);
    EXPECT_EQ(mixer.GroupRms(music), 0.0f);
    EXPECT_EQ(library.PlaylistTrack("Menu"), 0);
    library.UnpausePlaylist("Menu");
    // Half a second was played before the pause and about 0.4 s follows, so the first loop of 1 s
    // is still on. Had the 3 s of pause counted, the second track would be playing.
    RunFor(0.4f);
    EXPECT_TRUE(library.IsPlaylistPlaying("Menu"));
    EXPECT_EQ(library.PlaylistTrack("Menu"), 0);
    EXPECT_NEAR(mixer.GroupRms(music), 0.5f, 1e-5f);
    library.StopPlaylist("Menu");
    Frame(0.02f);
    EXPECT_EQ(mixer.GroupRms(music), 0.0f);
}

} // namespace
} // namespace audio
