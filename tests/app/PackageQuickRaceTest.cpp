// The quick race on the racing package's own cars, headless: the keyboard drives the player's
// car through the package's player controls, and the cars' sounds reach the mixer.
#include "app/Presentation.h"

#include "platform/audio/AudioSourceComponent.h"
#include "platform/engine/TestWorld.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"
#include "shell/AudioManager.h"
#include "vehicle/PackageCar.h"
#include "vehicle/TavroSoundController.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Steps run in a fixed order: load the quick race, run one frame, wait for the start, and only
// then press the throttle, so the three seconds measured are driving and not countdown.
TEST(PackageQuickRace, TheKeyboardDrivesThePlayersPackageCarAndTheCarsAreHeard)
{
    // Declared before the presentation, so it is destroyed after it.
    engine::TestWorld world;
    app::Options options;
    options.headless = true;
    options.quickRace = "RichmondRaceway";
    options.packageVehicle = true;
    app::Presentation presentation(options, false);
    ASSERT_TRUE(presentation.LoadQuickRace());
    world.RunFrame();

    PlayerAPI* player = PlayerAPI::Instance();
    ASSERT_NE(player, nullptr);
    TavroCarControllInput* hub = player->CarControllerAiInstance->GetCarInputs();
    // Player controls present and no VechicleControllerInstance together tell that packageVehicle
    // took effect.
    ASSERT_NE(hub->GetPlayerControls(), nullptr) << "a car of the package's own stack";
    EXPECT_EQ(player->VechicleControllerInstance, nullptr);
    ASSERT_TRUE(world.RunUntil([] { return TavroStatistics::canRace; }, 60 * 10));

    // Up is never released here, so the throttle is still held when the sound is checked below.
    input::ScriptedInput keys;
    keys.Press(SDL_SCANCODE_UP);
    world.RunFor(3.0f);
    // Magnitude ignores direction, so a sliding or tumbling car could pass it too; the upright
    // check covers that.
    EXPECT_GT(player->RigidbodyInstance()->velocity().magnitude(), 10.0f);
    EXPECT_TRUE(InspectPackageCar(player->gameObject()).upright);

    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr) << "the quick race brings the game's audio";
    // The level is measured on the mixer group, so it shows signal arriving there, which IsPlaying
    // on a source alone would not.
    const float level = audio->AudioMixerInstance->GetMixer().GroupRms(audio->SFXVehicleChannel());
    std::cout << "vehicle sounds group: rms " << level << "\n";
    EXPECT_GT(level, 0.01f);
    TavroSoundController* sound = hub->GetSoundController();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->GetEngineSource()->IsPlaying());
    // The floor scales with the master volume: at 0.5 it would be 0.2.
    EXPECT_GE(sound->GetEngineSource()->volume(), 0.4f * sound->masterVolume) << "at least the idle share";
    EXPECT_GT(sound->GetEngineSource()->pitch(), 0.5f) << "an engine at speed";
}

} // namespace

namespace {

TEST(PackageQuickRace, TheVehicleOptionTakesGameOrPackage)
{
    EXPECT_TRUE(app::ParseCommandLine({"--quick-race", "ZVM", "--vehicle", "package"}).packageVehicle);
    EXPECT_FALSE(app::ParseCommandLine({"--vehicle=game"}).packageVehicle);
    // A bad value comes back in the error field, and the message must quote the word given.
    const app::Options bad = app::ParseCommandLine({"--vehicle", "bus"});
    ASSERT_TRUE(bad.error.has_value());
    EXPECT_NE(bad.error->find("'bus'"), std::string::npos);
    EXPECT_NE(app::HelpText().find("--vehicle"), std::string::npos);
}

} // namespace
