// The quick race headless: the track scene with its look, the stored car and nine computer
// drivers, and the player's car driven from the keyboard.
#include "app/Presentation.h"

#include "platform/engine/TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "race/TavroCarCamera.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"
#include "shell/AudioManager.h"

#include <gtest/gtest.h>

namespace {

// `--headless --quick-race ElbowsUp --time SunSet`, loaded.
class QuickRace : public ::testing::Test {
protected:
    void SetUp() override
    {
        app::Options options;
        options.headless = true;
        options.quickRace = "ElbowsUp";
        options.timeOfDay = "SunSet";
        presentation = std::make_unique<app::Presentation>(options, false);
        ASSERT_TRUE(presentation->Problem().empty()) << presentation->Problem();
        ASSERT_TRUE(presentation->LoadQuickRace());
    }

    engine::TestWorld world;
    std::unique_ptr<app::Presentation> presentation;
};

TEST_F(QuickRace, TheKeyboardDrivesThePlayersCarPastTheChaseCamera)
{
    world.RunFrame();

    TavroStatistics* standings = TavroStatistics::instance();
    ASSERT_NE(standings, nullptr);
    EXPECT_EQ(standings->OpponentsVar.size(), 10u);
    PlayerAPI* player = PlayerAPI::Instance();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(engine::GameObject::Find("TrackLook/TimeOfDay/SunSet"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("TrackLook/TimeOfDay/Night"), nullptr);

    ASSERT_TRUE(world.RunUntil([] { return TavroStatistics::canRace; }, 60 * 10));
    input::InputSystem::Current().Queue(input::DeviceEvent::KeyDown(SDL_SCANCODE_UP));
    world.RunFor(3.0f);
    // Held throttle: about 20 m/s after 3 s (cars pushing an idle car from behind reach about 8).
    EXPECT_GT(player->RigidbodyInstance()->velocity().magnitude(), 14.0f);

    // The chase camera follows the player's car from behind.
    auto* camera = engine::FindObjectOfType<TavroCarCamera>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->GetTarget(), nullptr);
    EXPECT_EQ(&camera->GetTarget()->root(), &player->transform());
    const engine::Transform& car = player->transform();
    const engine::Vector3 toCamera = camera->transform().position() - car.position();
    EXPECT_LT(engine::Vector3::Dot(toCamera, car.forward()), 0.0f);
    EXPECT_LT(toCamera.magnitude(), 12.0f);
}

TEST_F(QuickRace, RunsAtTheTrackScenesRateWithTheGamesSound)
{
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    AudioManager* sound = AudioManager::Instance();
    ASSERT_NE(sound, nullptr);
    audio::Mixer& mixer = sound->AudioMixerInstance->GetMixer();
    const audio::GroupId music = mixer.FindMatchingGroups("Music").front();

    // The menu music plays as the track starts; the player's car fades it out and pauses it,
    // and fades the cars' and the effects' channels in to the stored levels.
    world.RunFor(0.5f);
    EXPECT_GT(mixer.GroupRms(music), 0.0f);
    EXPECT_LT(*mixer.GetFloat("VehicleSounds"), -10.0f);
    world.RunFor(6.0f);
    EXPECT_EQ(mixer.GroupRms(music), 0.0f);
    EXPECT_NEAR(*mixer.GetFloat("VehicleSounds"), -0.04f, 1e-4f);
    EXPECT_NEAR(*mixer.GetFloat("SFX"), -0.04f, 1e-4f);
}

} // namespace
