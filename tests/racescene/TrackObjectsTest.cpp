/*
 * Checks the parts of a race scene that surround the driving: flags, sponsor boards, crowd volume
 * and time-of-day light. The fixture's tests load the ElbowsUp scene with a ten-lap race and reach
 * its objects through the live track manager. The other tests make just the objects they need, and
 * the crowd and lighting-file tests run without a world. Delayed calls and destruction take effect
 * as the test world runs frames, so a test acts, runs the world, then looks at the result.
 */
#include "racescene/CrowdAudioSource.h"
#include "racescene/RaceScene.h"
#include "racescene/TrackManager.h"
#include "racescene/TrackPostProcessor.h"
#include "racescene/visuals/TimeOfDayLighting.h"

#include "foundation/DeviceServices.h"
#include "foundation/DriverRoster.h"
#include "platform/engine/TestWorld.h"
#include "platform/render/Image.h"
#include "platform/render/Lightmaps.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Resources.h"
#include "platform/vehiclephysics/VehicleTireEffects.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroRaceCar.h"
#include "race/TavroStatistics.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

namespace {

using GameConstants::AdNetwork;

// The world is a member, so it exists before SetUp runs, and being declared first it is destroyed
// after the other members.
class TrackScene : public ::testing::Test {
protected:
    // The order matters here: the settings are filled in before LoadScene, so the track finds the
    // ten laps and the cars when it is built. DontDestroyOnLoad keeps their holder through that
    // load and the later one to "Elsewhere".
    void SetUp() override
    {
        RegisterRaceScenes(ZORVEX_ASSETS_DIR);
        engine::GameObject& holder = engine::GameObject::Create("Settings");
        settings = &holder.AddComponent<TavroLevelLoadVariables>();
        engine::DontDestroyOnLoad(holder);
        settings->selectedCar = "SuperLateModel";
        settings->CarsForRace = {"Cars/SuperLateModel", "Cars/SuperLateModelAI"};
        settings->initialPreviewOnRace = false;
        settings->laps = 10;
        settings->driverSettings = {DriversSettings{}};
        settings->numberOfAiCars = 3;
        // Takes the first three names of the roster, one for each of the three AI cars. A shorter
        // roster would give fewer names without failing here.
        for (const std::string& name : GameConstants::GetDriverNamesForCarType(GameConstants::CarTypes::SuperLateModel)) {
            if (settings->driversNames.size() < 3) settings->driversNames.push_back(name);
        }
        settings->trackToRace = "ElbowsUp";
        // An empty scene, registered so that a test has somewhere to go when it leaves the track.
        engine::SceneManager::RegisterScene("Elsewhere", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("ElbowsUp");
        // Gives the loaded scene two frames to start its objects before a test looks at them.
        world.RunFrames(2);
    }

    // Reads the texture now on the flag material and gives an empty string when there is none. The
    // test must have assigned the flag member first, since a null pointer would be dereferenced.
    std::string Flag() const
    {
        const auto texture = flag->mainTexture();
        return texture ? texture->name() : "";
    }

    engine::TestWorld world;
    TavroLevelLoadVariables* settings = nullptr;
    // Starts empty and is assigned from the track manager by each test that calls Flag(). Sharing
    // ownership keeps the material readable after the track scene has gone.
    std::shared_ptr<render::Material> flag = [] { return std::shared_ptr<render::Material>(); }();
};

// With 10 laps in all, the white flag belongs to lap 8 (10 - 2) and the chequered one to lap 9 (10
// - 1), and it takes first place to bring them out.
TEST_F(TrackScene, OverTenLapsTheLeaderBringsTheWhiteFlagAfterLapEightAndTheChequeredAfterNine)
{
    TrackManager& track = *TrackManager::Instance();
    flag = track.FlagMaterial;
    ASSERT_NE(flag, nullptr);
    ASSERT_EQ(TavroStatistics::totalLaps, 10);
    EXPECT_EQ(Flag(), "Track/Flags/Green");
    struct Case {
        int position, lap;
        const char* after;
    };
    // Places 2 and 3 are tried on the very laps that matter, so a rule that looked at the lap
    // alone would fail. Lap 10 stays green, which shows that the lap has to match exactly and not
    // just be late enough.
    const Case cases[] = {
        {1, 7, "Track/Flags/Green"}, {2, 8, "Track/Flags/Green"},     {3, 9, "Track/Flags/Green"},
        {1, 8, "Track/Flags/White"}, {1, 9, "Track/Flags/Chequered"}, {1, 10, "Track/Flags/Green"},
    };
    for (const Case& c : cases) {
        // Back to green, so that a row can't pass or fail on the flag the row before it left
        // behind.
        flag->SetMainTexture(track.GreenFlagTexture);
        track.UpdateFlagStatus(c.position, c.lap);
        // The two runs enclose the 5 s delay: still green at 4.9 s, decided at 5.1 s. Going past
        // the delay also means that no call is left waiting when the next row starts.
        world.RunFor(4.9f);
        EXPECT_EQ(Flag(), "Track/Flags/Green") << "not before 5 s: place " << c.position << ", lap " << c.lap;
        world.RunFor(0.2f);
        EXPECT_EQ(Flag(), c.after) << "place " << c.position << ", lap " << c.lap;
    }
}

// Place 1 on lap 9 would bring the chequered flag after 5 s. The track is left after 2 s and 6
// more are run, 8 in all, so a call that outlived its manager would have had time to change the
// texture.
TEST_F(TrackScene, AFlagDueAfterTheTrackIsLeftNeverGoesUp)
{
    TrackManager& track = *TrackManager::Instance();
    flag = track.FlagMaterial;
    track.UpdateFlagStatus(1, 9);
    world.RunFor(2.0f);
    engine::SceneManager::LoadScene("Elsewhere");
    world.RunFor(6.0f);
    EXPECT_EQ(Flag(), "Track/Flags/Green") << "the delayed call died with the track manager";
}

TEST_F(TrackScene, TheTimeOfDayLeavesOneLightAndTheMudTakesItsColour)
{
    // Counts lights over everything loaded, so a second one left active by the scene would show up
    // here.
    EXPECT_EQ(engine::FindObjectsOfType<render::Light>().size(), 1u);
    EXPECT_EQ(engine::GameObject::Find("TrackPostProcessor"), nullptr) << "it removes itself";
    auto* mud = engine::FindObjectOfType<vehiclephysics::VehicleTireParticleEmitter>();
    ASSERT_NE(mud, nullptr);
    // The expected colour comes from the shipped lighting itself, so retuning that data does not
    // break the test. Red alone is compared.
    const engine::Color day = TimeOfDayLighting::Shipped().of(GameConstants::DayNight::Day).mudColor;
    EXPECT_FLOAT_EQ(mud->color.r, day.r);
}

// Board objects of the three services, each with five boards, inactive as the track has them.
struct Boards {
    // These are Refs and not plain pointers because State() has to notice a destroyed object: such
    // a Ref tests as false. Index 0 is Anzu, 1 Adverty and 2 Bidstack.
    engine::Ref<engine::GameObject> objects[3];
    // Makes three new groups and hands them to the manager. A new set is needed for each network,
    // because choosing one destroys the groups it does not use.
    explicit Boards(TrackManager& track)
    {
        const char* names[] = {"Anzu", "Adverty", "Bidstack"};
        for (int g = 0; g < 3; ++g) {
            engine::GameObject& group = engine::GameObject::Create(names[g]);
            for (int b = 1; b <= 5; ++b) engine::GameObject::Create("Board" + std::to_string(b), &group.transform());
            // The group is switched off and not its boards, so a service that is to be seen must
            // have its group activated by the manager.
            group.SetActive(false);
            objects[g] = &group;
        }
        track.AnzuPrefab = objects[0];
        track.AdvertyPrefab = objects[1];
        track.BidstackPrefab = objects[2];
    }
    // "-" destroyed, "shown" all boards, "odd"/"even" the boards kept by their number from 1.
    std::string State(int g) const
    {
        // This has to come first, as the lines below dereference the Ref.
        if (!objects[g]) return "-";
        if (!objects[g]->activeSelf()) return "hidden";
        std::string kept;
        int count = 0;
        // Builds the numbers of the active boards in child order: with boards 2 and 4 on, the
        // result is "24". It looks at each board's own switch, which the group's state does not
        // change.
        for (engine::Transform* board : objects[g]->transform().children()) {
            ++count;
            if (board->gameObject().activeSelf()) kept += std::to_string(count);
        }
        return kept == "12345" ? "shown" : kept;
    }
};

// Stands in for the online layer's manager of the first service's race periods.
class AdvertisingPeriodProbe : public engine::MonoBehaviour, public RaceAdvertisingPeriod {
public:
    // Set by the test to choose the answer, and so the True or False at the end of the logged
    // message.
    bool hasAds = false;
    int starts = 0;
    bool HasAdsToServe() const override { return hasAds; }
    // Counts the calls instead of noting just that one came, so a period started twice is noticed.
    void SetStartSession() override { ++starts; }
    void SetEndSession() override {}
};

TEST(TrackAdBoards, EachNetworkShowsDestroysOrAlternatesTheThreeServicesBoardsAndStartsThePeriodWithTheFirsts)
{
    engine::TestWorld world;
    std::vector<std::string> warnings;
    // The manager reports its choice of network as a warning, so warnings are collected and other
    // messages dropped.
    engine::Log::SetHandler([&warnings](engine::LogType type, const std::string& message) {
        if (type == engine::LogType::Warning) warnings.push_back(message);
    });
    // Takes the handler away on every way out, including the early return of a failed ASSERT. It
    // is declared after the list the handler refers to, so it is destroyed before that list.
    struct LogBack {
        ~LogBack() { engine::Log::SetHandler({}); }
    } logBack;
    auto& track = engine::GameObject::Create("TrackManager").AddComponent<TrackManager>();
    auto& period = engine::GameObject::Create("BidstackManager").AddComponent<AdvertisingPeriodProbe>();
    struct Case {
        AdNetwork network;
        const char* third; // Anzu
        const char* second; // Adverty
        const char* first; // Bidstack
    };
    // In the AA rows two services share the five places: Anzu keeps 1, 3 and 5 and Adverty 2 and
    // 4, so no place shows two boards. A service named alone, or beside Bidstack, keeps all five.
    const Case cases[] = {
        {AdNetwork::None, "-", "-", "-"},          {AdNetwork::Anzu, "shown", "-", "-"},
        {AdNetwork::Adverty, "-", "shown", "-"},   {AdNetwork::Bidstack, "-", "-", "shown"},
        {AdNetwork::AA, "135", "24", "-"},         {AdNetwork::AAB, "135", "24", "shown"},
        {AdNetwork::AB, "shown", "-", "shown"},    {AdNetwork::BA, "-", "shown", "shown"},
    };
    for (const Case& c : cases) {
        Boards boards(track);
        // The probe lives through all the rows, so its count starts again here. It has ads in the
        // Bidstack row alone; the AAB, AB and BA rows therefore show that the period starts
        // because the boards are up, even with no ads to serve.
        period.starts = 0;
        period.hasAds = c.network == AdNetwork::Bidstack;
        track.SetAdvertNetwork(c.network);
        world.RunFrame(); // destroyed objects are gone at the end of the frame
        const std::string name(zorvex::EnumName(c.network));
        EXPECT_EQ(boards.State(0), c.third) << name;
        EXPECT_EQ(boards.State(1), c.second) << name;
        EXPECT_EQ(boards.State(2), c.first) << name;
        // The first service's boards up: its period for this race starts, once.
        EXPECT_EQ(period.starts, std::string_view(c.first) == "shown" ? 1 : 0) << name;
        // Guards the call to back() below, which needs at least one message.
        ASSERT_FALSE(warnings.empty());
        EXPECT_EQ(warnings.back(), fmt::format("Setting Ads to: {0}. BS has Ads: {1}", name, period.hasAds ? "True" : "False"));
    }
    // Without the online layer's manager the boards still go up, with no period.
    engine::Destroy(period.gameObject());
    // The probe is gone once this frame ends, so the manager can no longer find one.
    world.RunFrame();
    Boards boards(track);
    track.SetAdvertNetwork(AdNetwork::Bidstack);
    // No frame is run before this check: unlike destroying, activating takes effect at once.
    EXPECT_EQ(boards.State(2), "shown");
    EXPECT_EQ(warnings.back(), "Setting Ads to: Bidstack. BS has Ads: False");
}

// The expected volumes are products: 0.35 at full, times 0.3 without a slide, times 0.3 again in
// the middle of the race. Mid-race with no slide gives 0.0315, and a skid of 4 raises that to
// 0.105.
TEST(TrackCrowd, GetsLoudAtTheStartAndTheEndAndWithASlideAndSilentWhenPaused)
{
    const CrowdAudioSource crowd;
    struct Case {
        bool paused;
        float skid;
        int lap, laps;
        float volume;
    };
    // Laps 1 and 9 of 10 still count as start and end, while 2 of 5 and 5 of 10 are the quiet
    // middle. The row with 0 laps must not divide by them, and the paused row is silent although
    // its skid and lap would give full volume.
    const Case cases[] = {
        {false, 0.0f, 0, 5, 0.3f * 0.35f},         {false, 4.0f, 0, 5, 0.35f},
        {false, 0.0f, 2, 5, 0.3f * 0.3f * 0.35f},  {false, 4.0f, 2, 5, 0.3f * 0.35f},
        {false, 0.0f, 5, 10, 0.3f * 0.3f * 0.35f}, // half way, in floating point (not 5 / 10 = 0)
        {false, 0.0f, 1, 10, 0.3f * 0.35f},        {false, 0.0f, 9, 10, 0.3f * 0.35f},
        {false, 0.0f, 5, 5, 0.3f * 0.35f},         {false, 0.0f, 3, 0, 0.3f * 0.35f}, // no laps: at its start
        {true, 4.0f, 0, 5, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(crowd.TargetVolume(c.paused, c.skid, c.lap, c.laps), c.volume)
            << c.lap << "/" << c.laps << " skid " << c.skid << (c.paused ? " paused" : "");
    }
    // Falling fades; rising fades in the first 3 s after the load, and jumps afterwards.
    EXPECT_FLOAT_EQ(CrowdAudioSource::Blend(0.3f, 0.0f, 10.0f), 0.294f);
    // One step covers 2 percent of the gap: 0.02 * 0.35 = 0.007 here, and 0.3 - 0.02 * 0.3 = 0.294
    // above.
    EXPECT_FLOAT_EQ(CrowdAudioSource::Blend(0.0f, 0.35f, 1.0f), 0.007f);
    EXPECT_FLOAT_EQ(CrowdAudioSource::Blend(0.0f, 0.35f, 5.0f), 0.35f);
}

// Writes night pictures to disk, loads a scene that carries day ones, and checks each thing the
// post processor has to change: lightmap, probe, lamps, stands and tire marks.
TEST(TrackTimeOfDay, NightSwapsTheBakedLightForTheNightPicturesOfTheScene)
{
    engine::TestWorld world;
    // The folder is the scene name with the time joined on, TestTrack and Night. The file names
    // repeat those of the baked textures made in the scene below, which is how a night picture
    // finds the one it replaces.
    const std::filesystem::path root = world.dataFolder() / "textures";
    std::filesystem::create_directories(root / "Lightmaps" / "TestTrackNight");
    for (const char* name : {"Map0", "Probe0"}) {
        ASSERT_TRUE(render::WritePng(render::Image(4, 4, engine::Color::blue), root / "Lightmaps" / "TestTrackNight" / (std::string(name) + ".png")));
    }
    // Set before the scene loads, because the night pictures are looked up under this root.
    render::Resources::SetRoot(root);
    engine::Ref<engine::GameObject> dayLamps, nightLamps;
    engine::SceneManager::RegisterScene("TestTrack", [&dayLamps, &nightLamps](engine::Scene&) {
        render::LightmapSettings::SetLightmaps({{render::Texture::FromImage(render::Image(2, 2), "Map0"), nullptr}});
        auto& probe = engine::GameObject::Create("Probe").AddComponent<render::ReflectionProbe>();
        probe.bakedTexture = render::Texture::FromImage(render::Image(2, 2), "Probe0");
        engine::GameObject& day = engine::GameObject::Create("DayLamps");
        engine::GameObject& night = engine::GameObject::Create("NightLamps");
        dayLamps = &day;
        nightLamps = &night;
        auto& post = engine::GameObject::Create("TrackPostProcessor").AddComponent<TrackPostProcessor>();
        post.TimeOfDay = GameConstants::DayNight::Night;
        post.Data = {{GameConstants::DayNight::Day, {&day}, nullptr}, {GameConstants::DayNight::Night, {&night}, nullptr}};
        auto stands = std::make_shared<render::Material>();
        // The textures stand in the order day, sunset, night, so the third is the one expected
        // below.
        post.MaterialData = {{stands, {render::Texture::FromImage(render::Image(1, 1), "day"), render::Texture::FromImage(render::Image(1, 1), "sunset"),
                                       render::Texture::FromImage(render::Image(1, 1), "night")}}};
        engine::GameObject::Create("Stands").AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(), stands);
        post.NightSkidMaterial = "Marks/Night";
        post.TireMarksRenderer = &engine::GameObject::Create("Marks").AddComponent<vehiclephysics::VehicleTireMarksRenderer>();
    });
    engine::SceneManager::LoadScene("TestTrack");
    world.RunFrames(2);
    // ASSERT is used here and for the pointers below because the lines after them index or
    // dereference what was checked.
    ASSERT_EQ(render::LightmapSettings::lightmaps().size(), 1u);
    ASSERT_NE(render::LightmapSettings::lightmaps()[0].lightmapColor, nullptr);
    EXPECT_EQ(render::LightmapSettings::lightmaps()[0].lightmapColor->name(), "Lightmaps/TestTrackNight/Map0");
    EXPECT_EQ(render::LightmapSettings::lightmaps()[0].lightmapDir, nullptr) << "no direction map: only the colour map";
    auto* probe = engine::FindObjectOfType<render::ReflectionProbe>();
    EXPECT_EQ(probe->mode, render::ReflectionProbe::Mode::Custom);
    ASSERT_NE(probe->customBakedTexture, nullptr);
    EXPECT_EQ(probe->customBakedTexture->name(), "Lightmaps/TestTrackNight/Probe0");
    ASSERT_TRUE(dayLamps && nightLamps);
    EXPECT_FALSE(dayLamps->activeSelf());
    EXPECT_TRUE(nightLamps->activeSelf());
    EXPECT_EQ(engine::FindObjectOfType<render::MeshRenderer>()->material->mainTexture()->name(), "night");
    EXPECT_EQ(engine::FindObjectOfType<vehiclephysics::VehicleTireMarksRenderer>()->material, "Marks/Night");
}

// Compares the times of day with each other instead of with fixed colours, so the shipped values
// can be tuned as long as day stays bluer than night and sunset redder than day.
TEST(TrackTimeOfDay, TheShippedLightingDiffersByTimeAndAMissingFileFallsBack)
{
    const TimeOfDayLighting shipped = TimeOfDayLighting::Read(std::string(ZORVEX_ASSETS_DIR) + "/lighting/TimeOfDay.json");
    const auto sky = [&](GameConstants::DayNight time) { return shipped.of(time).sky; };
    EXPECT_GT(sky(GameConstants::DayNight::Day).b, sky(GameConstants::DayNight::Night).b);
    EXPECT_GT(sky(GameConstants::DayNight::SunSet).r, sky(GameConstants::DayNight::Day).r);
    // The folder pattern is filled first and its result goes into the path: TestTrack and Night
    // give TestTrackNight, which with Map0 gives Lightmaps/TestTrackNight/Map0.
    EXPECT_EQ(shipped.lightmapPath, "Lightmaps/{0}/{1}");
    EXPECT_EQ(shipped.lightmapFolder, "{0}{1}");
    const TimeOfDayLighting missing = TimeOfDayLighting::Read("/nonexistent/TimeOfDay.json");
    // With no file to read, even Night gets the sun of the built-in Day.
    EXPECT_FLOAT_EQ(missing.of(GameConstants::DayNight::Night).sunIntensity, TimeOfDayLighting{}.of(GameConstants::DayNight::Day).sunIntensity);
}

} // namespace
