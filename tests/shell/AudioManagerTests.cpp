/*
 * Tests the audio manager's volume, fade, pause and sound calls against a real mixer that runs
 * without a sound device. The fixture builds the manager from a template and runs one frame, then
 * each test calls the manager, advances the world's time and reads channel levels or playlist
 * state back. Times are chosen just before and just after a fade or delay ends, so the tests pin
 * down durations as well as end values.
 */
#include "shell/AudioManager.h"
#include "shell/AudioSetupOnStartUp.h"

#include "foundation/PlayerPreferencesManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A low rate keeps mixing cheap and makes one sample one millisecond.
constexpr int kRate = 1000;
constexpr const char* kPlaylist = "RoomsMusicLoops";

// A headless mixer laid out as the game's: the four channels under the master, a constant
// music loop and a short click.
std::shared_ptr<audio::AudioSystem> TestAudio()
{
    auto system = std::make_shared<audio::AudioSystem>(true, 0, kRate);
    audio::Mixer& mixer = system->GetMixer();
    for (const char* channel : {"Music", "VehicleSounds", "SFX", "UI"}) {
        // Each group's level is exposed under the group's own name, which is the name Level() asks
        // for.
        mixer.ExposeParameter(channel, mixer.AddGroup(channel));
    }
    auto loop = std::make_shared<audio::AudioClip>();
    loop->sampleRate = kRate;
    // One second of a constant 0.5 has an RMS of 0.5, so the music's loudness can be checked as an
    // exact number.
    loop->samples.assign(kRate, 0.5f);
    system->Library().AddPlaylist(kPlaylist, {loop}, *mixer.FindGroup("Music"));
    system->Library().StartPlaylist(kPlaylist);
    auto click = std::make_shared<audio::AudioClip>();
    click->sampleRate = kRate;
    // A tenth of a second, long enough to be still playing when a test looks shortly after its
    // start.
    click->samples.assign(kRate / 10, 0.5f);
    system->Library().AddSoundGroup("click", {click}, {.output = *mixer.FindGroup("UI")});
    return system;
}

class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest()
    {
        // The mixer is assigned inside the template, so it is in place when the manager is
        // created. A manager added to a live object without one reports an exception, as
        // MissingMixerThrowsOnCreation shows.
        engine::Templates::Register("Audio", [this](engine::GameObject& root) {
            root.AddComponent<AudioManager>().AudioMixerInstance = audio;
        });
        manager = engine::Instantiate("Audio").GetComponent<AudioManager>();
        // The first frame runs the manager's start, which sets the channel levels. Without it the
        // tests would read an untouched mixer.
        world.RunFrame();
    }

    float Level(const char* parameter) const { return *audio->GetMixer().GetFloat(parameter); }
    float MusicVolume() const { return audio->Library().PlaylistVolume(kPlaylist); }

    // Declared first, so the world exists before the other members and is destroyed after them.
    engine::TestWorld world;
    std::shared_ptr<audio::AudioSystem> audio = TestAudio();
    AudioManager* manager = nullptr;
};

// The setting is divided by 100, clamped, passed through the curve and spread from -80 dB up to
// the channel's top. With 50 and a top of -0.04 that is -80 + 79.96 * 0.5 = -40.02.
TEST(AudioManagerDecibels, SettingsMapToLevels)
{
    const auto linear = [](float t) { return t; };
    struct Case {
        float volume;
        float top;
        float decibels;
    };
    const Case cases[] = {
        {100.0f, 0.0f, 0.0f},
        {100.0f, -0.04f, -0.04f},
        {50.0f, 0.0f, -40.0f},
        {50.0f, -0.04f, -40.02f},
        {0.0f, 0.0f, -80.0f},
        {0.0f, -0.04f, -80.0f},
        {150.0f, 0.0f, 0.0f},
        {-10.0f, -0.04f, -80.0f},
        {25.0f, 0.0f, -60.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AudioManager::VolumeToDecibels(linear, c.volume, c.top), c.decibels, 1e-4f)
            << c.volume << " with top " << c.top;
    }
    // The curve's value is clamped to [0, 1] before it spreads over the range.
    EXPECT_EQ(AudioManager::VolumeToDecibels([](float) { return 1.5f; }, 10.0f, 0.0f), 0.0f);
    EXPECT_EQ(AudioManager::VolumeToDecibels([](float) { return -0.5f; }, 90.0f, 0.0f), -80.0f);
    // The curve is applied before the spread: 0.5 squared is 0.25, and -80 + 80 * 0.25 = -60.
    EXPECT_NEAR(AudioManager::VolumeToDecibels([](float t) { return t * t; }, 50.0f, 0.0f), -60.0f, 1e-4f);
}

TEST_F(AudioManagerTest, StartSetsTheFourChannelsFromTheSettings)
{
    // No preferences manager: the settings of a fresh record, every channel at 100.
    EXPECT_EQ(Level("Music"), 0.0f);
    EXPECT_NEAR(Level("VehicleSounds"), -0.04f, 1e-6f);
    EXPECT_EQ(Level("SFX"), 0.0f);
    EXPECT_EQ(Level("UI"), 0.0f);
}

// Only the vehicle channel has the top of -0.04. Values outside 0 to 100 end at the nearest limit.
TEST_F(AudioManagerTest, SettersUseTheirChannelsTop)
{
    manager->SetMusicVolume(50.0f);
    manager->SetVehicleSoundsVolume(50.0f);
    manager->SetSFXVolume(200.0f);
    manager->SetUIVolume(-5.0f);
    EXPECT_NEAR(Level("Music"), -40.0f, 1e-4f);
    EXPECT_NEAR(Level("VehicleSounds"), -40.02f, 1e-4f);
    EXPECT_EQ(Level("SFX"), 0.0f);
    EXPECT_EQ(Level("UI"), -80.0f);
}

TEST_F(AudioManagerTest, MissingMixerThrowsOnCreation)
{
    std::vector<std::string> errors;
    engine::Log::SetHandler([&](engine::LogType type, const std::string& message) {
        if (type == engine::LogType::Exception) {
            errors.push_back(message);
        }
    });
    engine::GameObject::Create("Bare").AddComponent<AudioManager>();
    // The handler refers to the local list of errors, so it must be taken out before the test
    // returns.
    engine::Log::SetHandler({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Reference of type 'audio::AudioSystem' is missing"), std::string::npos)
        << errors[0];
}

// The fade takes five seconds and goes from 1 to 0.1, not to silence; only the pause at its end
// makes the music silent. Halfway the volume is 1 - 0.9 * 0.5 = 0.55.
TEST_F(AudioManagerTest, MusicFadesOutThenPausesAndFadesBackIn)
{
    EXPECT_TRUE(manager->IsMusicPlaying());
    manager->PlayMusic(true); // already playing: nothing happens
    EXPECT_EQ(MusicVolume(), 1.0f);

    manager->PlayMusic(false);
    world.RunFor(2.5f);
    EXPECT_NEAR(MusicVolume(), 0.55f, 0.01f);
    manager->PlayMusic(false); // a second call neither restarts the fade nor schedules again
    // Now 4.95 s after the first call, so the pause is still to come. The next 0.1 s passes the
    // five seconds, which would not be enough if the second call had started the fade anew.
    world.RunFor(2.45f);
    EXPECT_FALSE(audio->Library().IsPlaylistPaused(kPlaylist));
    world.RunFor(0.1f);
    EXPECT_NEAR(MusicVolume(), 0.1f, 1e-4f);
    EXPECT_TRUE(audio->Library().IsPlaylistPaused(kPlaylist));
    EXPECT_EQ(audio->GetMixer().GroupRms(*audio->GetMixer().FindGroup("Music")), 0.0f);

    manager->PlayMusic(true);
    // The playlist runs again at once, before the fade in, so the rise can be heard.
    EXPECT_FALSE(audio->Library().IsPlaylistPaused(kPlaylist));
    world.RunFor(5.05f);
    EXPECT_NEAR(MusicVolume(), 1.0f, 1e-4f);
    EXPECT_NEAR(audio->GetMixer().GroupRms(*audio->GetMixer().FindGroup("Music")), 0.5f, 1e-4f);
}

// The old pause was due at 5 s. The music returns at 3 s and is checked at 6 s, when a pause left
// pending would have struck.
TEST_F(AudioManagerTest, ReturningBeforeThePauseCancelsIt)
{
    manager->PlayMusic(false);
    world.RunFor(3.0f);
    manager->PlayMusic(true);
    world.RunFor(3.0f);
    EXPECT_FALSE(audio->Library().IsPlaylistPaused(kPlaylist)) << "the pending pause was killed";
    EXPECT_TRUE(audio->Library().IsPlaylistPlaying(kPlaylist));
    world.RunFor(2.05f);
    EXPECT_NEAR(MusicVolume(), 1.0f, 1e-4f);
}

// Fading in starts at -80 dB whatever the level was. Halfway through the four seconds the level is
// (-80 - 0.04) / 2 = -40.02, with a wide tolerance because time moves in whole frames.
TEST_F(AudioManagerTest, VehicleSoundsFadeInFromSilenceOverFourSeconds)
{
    manager->FadeVehicleSounds(false);
    world.RunFor(2.0f);
    EXPECT_NEAR(Level("VehicleSounds"), -40.02f, 0.5f);
    EXPECT_NEAR(Level("SFX"), -40.02f, 0.5f);
    world.RunFor(2.05f);
    EXPECT_FALSE(manager->IsFadingVehicleSounds());
    EXPECT_NEAR(Level("VehicleSounds"), -0.04f, 1e-5f);
    // The stored SFX level is taken with the vehicle channel's top.
    EXPECT_NEAR(Level("SFX"), -0.04f, 1e-5f);
    world.RunFor(1.0f);
    EXPECT_NEAR(Level("SFX"), -0.04f, 1e-5f) << "the levels stay where the fade left them";
}

// The preferences change after the manager has started, so the fade must read them when it is
// called. The vehicle level passes (-0.04 - 60) / 2 = -30.02 halfway. The effects stay at -80 +
// 79.96 * 0.1 = -72.004, since moving to -60 would make them louder.
TEST_F(AudioManagerTest, VehicleSoundsFadeOutToMinus60OrKeepALowerLevel)
{
    auto& preferences = engine::GameObject::Create("Preferences").AddComponent<PlayerPreferencesManager>();
    world.RunFrame();
    preferences.Prefs.Settings.VehicleSoundsVolume = 100.0f;
    preferences.Prefs.Settings.SFXVolume = 10.0f; // -72 dB: already below the fade's floor

    manager->FadeVehicleSounds(true);
    world.RunFor(2.0f);
    EXPECT_NEAR(Level("VehicleSounds"), -30.02f, 0.5f);
    EXPECT_NEAR(Level("SFX"), -72.004f, 1e-3f);
    world.RunFor(2.05f);
    EXPECT_NEAR(Level("VehicleSounds"), -60.0f, 1e-4f);
    EXPECT_NEAR(Level("SFX"), -72.004f, 1e-3f);
}

TEST_F(AudioManagerTest, PausingTheEffectBusSilencesItUntilRestored)
{
    auto& preferences = engine::GameObject::Create("Preferences").AddComponent<PlayerPreferencesManager>();
    world.RunFrame();
    preferences.Prefs.Settings.SFXVolume = 50.0f;
    manager->PauseSFXBus(true);
    EXPECT_EQ(Level("SFX"), -80.0f);
    // The level comes back from the stored setting of 50, not from the 0 dB the channel had before
    // the pause.
    manager->PauseSFXBus(false);
    EXPECT_NEAR(Level("SFX"), -40.0f, 1e-4f);
}

TEST_F(AudioManagerTest, NamedSoundsPlayAtOnceOrAfterTheirDelay)
{
    manager->PlaySoundWithDelay(SoundNames::click, 0.0f);
    EXPECT_EQ(audio->Library().PlayingCount("click"), 1) << "no delay plays in the same frame";
    manager->StopSound(SoundNames::click);
    EXPECT_EQ(audio->Library().PlayingCount("click"), 0);

    // Checked at 0.45 s and 0.55 s, on both sides of the delay. The second check must come within
    // the click's 0.1 s, or the sound would have ended.
    manager->PlaySoundWithDelay(SoundNames::click, 0.5f);
    world.RunFor(0.45f);
    EXPECT_EQ(audio->Library().PlayingCount("click"), 0);
    world.RunFor(0.1f);
    EXPECT_EQ(audio->Library().PlayingCount("click"), 1);
    manager->PlaySound(SoundNames::error); // no such group here: left to the library
}

TEST_F(AudioManagerTest, CarSourcesGoToTheVehicleSoundsGroup)
{
    EXPECT_EQ(audio->GetMixer().GroupPath(manager->SFXVehicleChannel()), "Master/VehicleSounds");
}

// The fixture's manager has already put these channels at 0 dB, so -40 can only come from the
// setup component. The vehicle channel keeps the manager's level.
TEST_F(AudioManagerTest, StartUpSetupSetsEffectsAndMusicToTheMiddleSetting)
{
    engine::Templates::Register("Setup", [this](engine::GameObject& root) {
        root.AddComponent<AudioSetupOnStartUp>().AudioMixerInstance = audio;
    });
    engine::Instantiate("Setup");
    world.RunFrame();
    EXPECT_NEAR(Level("SFX"), -40.0f, 1e-4f);
    EXPECT_NEAR(Level("Music"), -40.0f, 1e-4f);
    EXPECT_NEAR(Level("VehicleSounds"), -0.04f, 1e-6f);
}

} // namespace
