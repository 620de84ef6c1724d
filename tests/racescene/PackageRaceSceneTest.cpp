// A track scene raced by the racing package's own cars: the computer drives them through the
// hub, the standings tell their sound models the race positions and the followed car, every
// driver watches the others, the player's car takes the throttle aid, and the cars' sound
// sources play into the vehicle sounds group of the mixer.
#include "foundation/DriverRoster.h"
#include "platform/audio/AudioSourceComponent.h"
#include "platform/engine/TestWorld.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"
#include "racescene/RaceScene.h"
#include "shell/AudioManager.h"
#include "vehicle/PackageCar.h"
#include "vehicle/TavroDrivetrain.h"
#include "vehicle/TavroPlayerControls.h"
#include "vehicle/TavroSoundController.h"

#include <gtest/gtest.h>

namespace {

// Each test calls Load first. The settings object belongs to the engine, so the fixture only keeps
// a pointer to it.
class PackageRaceScene : public ::testing::Test {
protected:
    // Fills in the settings and only then loads the track, because the cars are spawned from them.
    // The second flag sets AIcarDemo and, inverted, autoThrottle: either the computer has the
    // player's car or the human drives it with the throttle aid, never both.
    void Load(bool withAudio, bool computerDrivesPlayer)
    {
        if (withAudio) {
            engine::GameObject& audioObject = engine::GameObject::Create("AudioManager");
            // The object stays inactive until the mixer is assigned, so the manager finds
            // AudioMixerInstance in place when it is activated. Adding the component to an active
            // object would start it without a mixer.
            audioObject.SetActive(false);
            audioObject.AddComponent<AudioManager>().AudioMixerInstance =
                LoadGameAudio(std::filesystem::path(ZORVEX_ASSETS_DIR) / "sounds", true);
            engine::DontDestroyOnLoad(audioObject);
            audioObject.SetActive(true);
        }
        RegisterRaceScenes(ZORVEX_ASSETS_DIR);
        engine::GameObject& holder = engine::GameObject::Create("Settings");
        settings = &holder.AddComponent<TavroLevelLoadVariables>();
        engine::DontDestroyOnLoad(holder);
        const auto car = GameConstants::CarTypes::SuperLateModel;
        settings->selectedCar = "SuperLateModel";
        settings->CarsForRace = {PackageCarTemplatePath(car, false), PackageCarTemplatePath(car, true)};
        settings->initialPreviewOnRace = false;
        settings->laps = 3;
        settings->driverSettings = {DriversSettings{}};
        settings->playerName = "Player";
        settings->numberOfAiCars = 3;
        settings->AIcarDemo = computerDrivesPlayer;
        settings->raceStartType = TavroLevelLoadVariables::RaceStartType::Standing;
        settings->autoThrottle = !computerDrivesPlayer;
        for (const std::string& name : GameConstants::GetDriverNamesForCarType(car)) {
            // Stops at three names to match numberOfAiCars. A shorter roster would simply give
            // fewer names.
            if (settings->driversNames.size() < 3) settings->driversNames.push_back(name);
        }
        settings->trackToRace = "RichmondRaceway";
        engine::SceneManager::LoadScene("RichmondRaceway");
        // Two frames let the spawned cars start before a test looks them up.
        world.RunFrames(2);
    }
    static TavroSoundController* SoundOf(const TavroCarControllerAI& car)
    {
        // Goes from the race record to the car's input hub and from there to its sound. The result
        // may be null, so callers check it before reading from it.
        return car.GetCarInputs()->GetSoundController();
    }

    engine::TestWorld world;
    TavroLevelLoadVariables* settings = nullptr;
};

TEST_F(PackageRaceScene, TheComputerRacesPackageCarsAndTheStandingsReachTheirSound)
{
    Load(false, true);
    TavroStatistics* standings = TavroStatistics::instance();
    ASSERT_NE(standings, nullptr);
    // Three computer cars and the player's car make four.
    ASSERT_EQ(standings->OpponentsVar.size(), 4u) << "cars on the package's drivetrain race";
    // The limit of 60 * 10 = 600 makes a start that never comes fail here instead of hanging the
    // run.
    ASSERT_TRUE(world.RunUntil([] { return TavroStatistics::canRace; }, 60 * 10));
    // The cars stand on the grid when the gate opens, so they need time to get past the speed of 8
    // checked below.
    world.RunFor(8.0f);

    const TavroCarControllerAI* followed = TavroStatistics::GetCurrentCar();
    ASSERT_NE(followed, nullptr);
    for (const engine::Ref<TavroCarControllerAI>& car : standings->OpponentsVar) {
        EXPECT_FALSE(car->isExternalCarPhysics);
        // The list leaves out the car itself: 4 cars on track give 3 to watch.
        EXPECT_EQ(car->OpponentsVar.size(), 3u) << "every driver watches the other package cars";
        EXPECT_GT(car->GetCarSpeed(), 8.0f) << car->driverName << " is racing";
        EXPECT_FALSE(car->GetCarInputs()->GetDrivetrain()->automatic) << "the computer picks the gears";
        EXPECT_GE(car->GetCarInputs()->GetDrivetrain()->gear, TavroDrivetrain::kFirst);
        const TavroSoundController* sound = SoundOf(*car);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->racePosition, car->racePosition);
        // Comparing the two booleans checks both directions: the followed car's sound must carry
        // the flag and the sounds of the other cars must not.
        EXPECT_EQ(sound->currentCar, car.get() == followed) << car->driverName;
        EXPECT_TRUE(InspectPackageCar(car->gameObject()).finite);
    }
}

TEST_F(PackageRaceScene, AHumanOnTheThrottleAidGetsTheComputersThrottleUntilPressingAPedal)
{
    Load(false, false);
    PlayerAPI* player = PlayerAPI::Instance();
    // The test dereferences the player below, so a missing one has to end it here.
    ASSERT_NE(player, nullptr) << "a player's car without the vehicle physics' controller";
    TavroCarControllerAI& record = *player->CarControllerAiInstance;
    ASSERT_TRUE(record.autoThrottle);
    // On the grid (once racing, the player's own car is the human's alone).
    world.RunFor(1.0f);
    // Guards the timing: if the start came within this first second, the throttle checks below
    // would run under racing rules.
    ASSERT_FALSE(TavroStatistics::canRace);
    TavroCarControllInput& hub = *record.GetCarInputs();
    EXPECT_GT(hub._inputTorque, 0.0f) << "the computer's throttle";
    // Both values are read between frames, so they match only if the hub holds exactly what the
    // computer driver last decided.
    EXPECT_FLOAT_EQ(hub._inputTorque, record._throttle);
    input::ScriptedInput keys;
    keys.Press(SDL_SCANCODE_DOWN);
    // The key is still held while these frames run, which gives the controls time to turn it into
    // brake travel and the hub time to drop the computer's torque.
    world.RunFor(0.1f);
    EXPECT_GT(hub.GetPlayerControls()->Car.brake, 0.0f);
    EXPECT_FLOAT_EQ(hub._inputTorque, 0.0f) << "the human brakes: the computer stands back";
}

TEST_F(PackageRaceScene, TheCarsSoundSourcesPlayIntoTheVehicleGroupOfTheMixer)
{
    Load(true, true);
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    audio::Mixer& mixer = audio->AudioMixerInstance->GetMixer();
    // Counting the sources keeps the loop from passing on an empty list.
    std::size_t routed = 0;
    for (audio::AudioSourceComponent* source : engine::FindObjectsOfType<audio::AudioSourceComponent>()) {
        EXPECT_TRUE(source->HasOutput()) << source->gameObject().name;
        EXPECT_EQ(source->output(), audio->SFXVehicleChannel());
        ++routed;
    }
    // A lower bound of 4 cars times 10 sources = 40, so sources added to a car later do not break
    // it.
    EXPECT_GE(routed, 4u * 10u) << "engine, wind, brake, surfaces, skid, crash, start, gears and four tyre bumps per car";
    ASSERT_TRUE(world.RunUntil([] { return TavroStatistics::canRace; }, 60 * 10));
    world.RunFor(2.0f);
    // The level is measured after two seconds of racing. Routing alone would leave the group
    // silent, so this shows that samples really reach it.
    EXPECT_GT(mixer.GroupRms(audio->SFXVehicleChannel()), 0.01f) << "engines on the mixer";
}

} // namespace
