// The in-race screen, the name tags and the screen's mud in races launched as the menus launch
// them, on the game's own boot scene (headless).
#include "app/SceneList.h"
#include "racescene/AIAPI.h"
#include "racescene/DirtScript.h"
#include "racescene/InGameScreenUI.h"
#include "racescene/PlayerAPI.h"
#include "racescene/RaceHelpers.h"
#include "racescene/RaceInfoSectionHandler.h"
#include "racescene/TavroManagerKVDAssistant.h"
#include "racescene/TrackManager.h"
#include "racescene/TrackerManager.h"

#include "foundation/CareerModeManager.h"
#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "foundation/SwitchUserManager.h"
#include "platform/engine/TestWorld.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/TestDriver.h"
#include "race/TavroCarCamera.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "shell/ApplicationManager.h"
#include "shell/Localisation.h"
#include "shell/UIManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

using GameConstants::RaceType;
using Screen = UIManager::UIScreen;
// Ends in a slash, so element paths can be appended directly, both for reading texts and for
// clicking buttons.
constexpr const char* kScreen = "UIManager/ScreensCanvas/InGameScreenUI/Background/";

// Boots the game into a fresh data folder for each test. A test sets its preferences, calls Launch
// to reach the in-race screen and, where cars must move, StartRace to open the race. The log lines
// and the screens shown are collected from the boot on for tests that check what happened along
// the way.
class RaceScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Log::SetHandler([this](engine::LogType, const std::string& message) { log.push_back(message); });
        app::RegisterScenes();
        // The fly-by before the start ends on any key, as in the game's window.
        TavroCarCamera::SetAnyKeySource([] { return input::InputSystem::Current().keyboard.AnyKey(); });
        // The preferences have to be on disk before the boot scene loads. The stream is a
        // temporary, so the file is closed and flushed at the end of this statement. 19 computer
        // drivers and the player make the field of 20 that a test gets unless it changes the
        // quantity.
        std::ofstream(world.dataFolder() / "PlayerPrefs.json")
            << R"({"Settings": {"PlayerName": "Sam Rivers", "LastSingleRaceMode": "Normal", "LastSeenNewsId": "7SkinStoreRelease"},
                  "Tracks": {"AIQuantity": 19, "SinglePlayerTrack": "RichmondRaceway", "HotLapsTrack": "RichmondRaceway"}})";
        engine::SceneManager::LoadScene("Bootstrap");
        world.RunFrame();
        // The UI manager is reached after the boot scene has run a frame, so screens shown during
        // that first frame are not in the list.
        UIManager::Instance()->OnScreenShown.Add([this](Screen shown) { screensShown.push_back(shown); });
    }
    void TearDown() override
    {
        // The log handler and the key source are global and outlive the test. The handler captures
        // this fixture, so it must be gone before the log vector is destroyed. The screen size is
        // global too, and one test enlarges it.
        engine::Log::SetHandler({});
        TavroCarCamera::SetAnyKeySource({});
        ui::SetScreenSize({1280.0f, 720.0f});
    }

    ApplicationManager& app() { return *ApplicationManager::Instance(); }
    InGameScreenUI& screen() { return *InGameScreenUI::Current(); }
    std::string Text(const std::string& path) { return ui::TestDriver::ReadText(kScreen + path).value_or("<none>"); }

    // Starts a race from the stored choices, as the race set-up's start button does; the
    // chosen settings may be changed before the track activates.
    void Launch(RaceType mode, const std::function<void(TavroLevelLoadVariables&)>& change = {})
    {
        // The order matters: the mode is stored first because the launch builds its settings from
        // the preferences, and the change is applied after those settings exist but before any
        // frame runs that could use them.
        PlayerPreferencesManager::Instance()->SetRaceMode(mode);
        app().LoadSceneToStartRace();
        if (change) change(*app().TavroLoader);
        ASSERT_TRUE(world.RunUntil([] { return UIManager::Instance()->CurrentUIScreen() == Screen::InGame; }, 900));
    }
    // Ends the track's fly-by as a key press does, and runs until the race opens.
    void StartRace()
    {
        // The tap reaches the fly-by through the any-key source installed in SetUp. The race
        // counts as open once the static canRace flag is set, after the countdown.
        keys.Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(world.RunUntil([] { return TavroStatistics::canRace; }, 900));
    }

    // At 60 frames per second, so the frame counts in the tests convert directly: 9 frames are
    // 0.15 s.
    engine::TestWorld world{60};
    input::ScriptedInput keys;
    std::vector<std::string> log;
    std::vector<Screen> screensShown;
};

TEST_F(RaceScreen, ATwentyCarRaceShowsTheGridTheCountdownThenTheLiveOrderAndTags)
{
    Launch(RaceType::SinglePlayer);
    // The grid: the front three slots, then the back of the field where the player starts.
    EXPECT_EQ(Text("NotchOffset/PositionPanel/CurrentPositionText"), "20/20");
    EXPECT_EQ(Text("NotchOffset/PositionPanel/CurrentLapText"), "1/5");
    // Zero-based grid slots for the eight rows, shown one higher: row 3 holds slot 15 and reads
    // "16".
    const int slots[] = {0, 1, 2, 15, 16, 17, 18, 19};
    for (int row = 0; row < 8; ++row) {
        const std::string element = "NotchOffset/PositionList/Row" + std::to_string(row) + "/";
        EXPECT_EQ(Text(element + "FinishPositionText"), std::to_string(slots[row] + 1));
        EXPECT_EQ(Text(element + "DriverNameText"), RaceHelpers::GetDriverOnGridPos(slots[row]));
    }
    EXPECT_EQ(Text("NotchOffset/PositionList/Row7/DriverNameText"), "Sam Rivers");

    // The countdown's four pictures, in order, growing in; gone when the race opens.
    keys.Tap(SDL_SCANCODE_RETURN);
    std::vector<std::string> pictures;
    // Steps frame by frame because each picture is up for a short while. A sprite is noted when it
    // differs from the last one noted, so a picture that stays for many frames counts once.
    for (int frame = 0; frame < 900 && !TavroStatistics::canRace; ++frame) {
        world.RunFrame();
        const ui::Image& countdown = *screen().CountdownImage;
        if (countdown.gameObject().activeSelf() && (pictures.empty() || pictures.back() != countdown.sprite)) {
            pictures.push_back(countdown.sprite);
        }
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{"UI/Countdown/0", "UI/Countdown/1", "UI/Countdown/2", "UI/Countdown/3"}));
    world.RunFor(0.1f);
    EXPECT_FALSE(screen().CountdownImage->gameObject().activeSelf());

    // Racing: the rows follow the standings, redrawn five times a second.
    world.RunFor(6.0f);
    const auto& order = TrackManager::Instance()->TavroStatisticsInstance->OpponentsVar;
    // This position is zero-based, unlike RacePosition(), hence the + 1 in the text expected
    // below.
    const int player = RaceHelpers::GetPlayerFinishPosition(order);
    EXPECT_EQ(Text("NotchOffset/PositionPanel/CurrentPositionText"), std::to_string(player + 1) + "/20");
    EXPECT_EQ(Text("NotchOffset/PositionList/Row0/FinishPositionText"), "1");
    const auto leader = GameConstants::GetDriverData(std::string_view(order.front()->driverName));
    ASSERT_TRUE(leader.has_value());
    EXPECT_EQ(Text("NotchOffset/PositionList/Row0/DriverNameText"), leader->RealName);
    EXPECT_NE(Text("CurrentLapTimeText").substr(0, 1), "0") << "the lap clock runs";

    // Tags: place k shows place k and the name of the car that holds it; the player's own is hidden.
    const TrackerManager& tags = *screen().TrackerManagerInstance;
    ASSERT_GE(tags.TrackerOHDs.size(), 20u);
    int shown = 0;
    for (const auto& car : TavroManagerKVDAssistant::Instance()->OtherPlayers) {
        // Tags are indexed by place, not by car: the car in place 4 uses tag 3, and a tag changes
        // its name when cars swap places.
        const TrackerOHD& tag = *tags.TrackerOHDs[static_cast<std::size_t>(car->RacePosition() - 1)];
        EXPECT_EQ(tag.PlacementText->text, std::to_string(car->RacePosition()));
        // The name is checked on visible tags alone, while the place number must be right on
        // hidden ones as well.
        if (tag.alpha() > 0.0f) {
            ++shown;
            EXPECT_EQ(tag.currentPlayerName(), car->ShortenedName());
            EXPECT_FALSE(tag.PlayerNameText->richText) << "a player's name is never read as markup";
        }
    }
    EXPECT_GT(shown, 0) << "the cars ahead carry their tags";
    EXPECT_EQ(tags.TrackerOHDs[static_cast<std::size_t>(PlayerAPI::Instance()->RacePosition() - 1)]->alpha(), 0.0f);
}

TEST_F(RaceScreen, TheLapTimeHoldsForThreeSecondsAndTheLeadersGapCountsUntilSecondPlaceCrosses)
{
    // One computer driver gives a field of two, so second place is always the same car until it
    // passes the player.
    PlayerPreferencesManager::Instance()->SetAIQuantity(1);
    // The player takes pole for this race, the computer driver a slot far behind.
    Launch(RaceType::SinglePlayer, [](TavroLevelLoadVariables& settings) {
        settings.gridPosNumber = 0;
        settings.carsDrivers.front().gridPosNumber = 12; // far enough back not to pass yet
    });
    StartRace();
    world.RunFor(0.1f);
    ASSERT_EQ(PlayerAPI::Instance()->RacePosition(), 1);
    AIAPI& second = *TavroManagerKVDAssistant::Instance()->OtherPlayers.front();
    ASSERT_EQ(second.RacePosition(), 2);

    // A lap reported as not leading while no computer car holds the first place (positions are
    // applied at the end of a frame): a dash, and the error, instead of a failure.
    screen().OnPlayerCompleteLap(1, 21.5f, 21.5f, 21.5f, 2);
    EXPECT_EQ(Text("NotchOffset/LapTimeDeltaBg/LapTimeDeltaText"), "-");
    EXPECT_NE(std::find(log.begin(), log.end(), "No car in first place...!"), log.end());

    // Leading: the gap counts from the lap line until the car in second place crosses it.
    screen().OnPlayerCompleteLap(1, 21.5f, 21.5f, 21.5f, 1);
    EXPECT_EQ(Text("NotchOffset/PositionPanel/CurrentLapText"), "2/5");
    EXPECT_EQ(Text("NotchOffset/LapTimePanel/CurrentLapTimeText"), "21.500");
    // The time is enlarged while it is held, and its return to 1.0 below marks the end of the
    // hold.
    EXPECT_FLOAT_EQ(screen().CurrentLapTimeText->transform().localScale().x, 1.1f);
    world.RunFor(0.6f);
    ASSERT_EQ(second.RacePosition(), 2);
    EXPECT_TRUE(screen().ShouldUpdateLapDeltaTime);
    const std::string gap = Text("NotchOffset/LapTimeDeltaBg/LapTimeDeltaText");
    // Either prefix is accepted because the text may lag the clock by a redraw.
    EXPECT_TRUE(gap.starts_with("0.6") || gap.starts_with("0.5")) << gap;
    // The value is one more than the lap finished, so this is the second car ending lap 1, the lap
    // whose gap is counting.
    second.OnLapComplete(2);
    world.RunFor(0.3f);
    EXPECT_FALSE(screen().ShouldUpdateLapDeltaTime);
    EXPECT_EQ(Text("NotchOffset/LapTimeDeltaBg/LapTimeDeltaText"), gap) << "frozen at the gap";
    // The completed lap's time holds for 3 s, then the running lap shows again.
    world.RunFor(1.9f);
    // 0.6 + 0.3 + 1.9 = 2.8 s have passed since the lap, just short of the 3 s hold. The next 0.4
    // s bring it to 3.2 s, just past it.
    EXPECT_EQ(Text("NotchOffset/LapTimePanel/CurrentLapTimeText"), "21.500");
    world.RunFor(0.4f);
    EXPECT_NE(Text("NotchOffset/LapTimePanel/CurrentLapTimeText"), "21.500");
    EXPECT_FLOAT_EQ(screen().CurrentLapTimeText->transform().localScale().x, 1.0f);

    // Not leading: the gap to the leader's time at the end of that lap.
    world.RunFor(1.0f);
    // The player's car has no one driving it, so after this further second the computer car from
    // slot 12 is expected in front. Without a car in first place the gap below could not be
    // computed.
    const AIAPI* leader = TavroManagerKVDAssistant::Instance()->GetPlayerAtPosition(1);
    ASSERT_NE(leader, nullptr) << "the computer car has passed the waiting player";
    screen().OnPlayerCompleteLap(1, 20.0f, 20.0f, 25.0f, 2);
    // The gap compares race times, not lap times: the player's 25.0 s at the end of lap 1 less the
    // leader's time at the end of the same lap.
    EXPECT_EQ(Text("NotchOffset/LapTimeDeltaBg/LapTimeDeltaText"), "+" + RaceHelpers::FormatTime(25.0f - leader->GetTimeUntilLap(1)));
}

TEST_F(RaceScreen, AHotLapBestAnimatesToTheNewTimeAndANewerBestReplacesARunningAnimation)
{
    Launch(RaceType::HotLaps);
    InGameScreenUI& s = screen();
    EXPECT_TRUE(s.RecordLapTimeBg->activeSelf());
    // Set by hand so that the differences come out round: 28.0 against 30.0 reads "-2.000".
    s.PlayerFastestLapTimeOverall = 30.0f;
    s.OnPlayerCompleteLap(1, 28.0f, 28.0f, 28.0f, 1);
    EXPECT_EQ(s.LapTimeDeltaText->text, "-2.000") << "against the old best";
    EXPECT_FLOAT_EQ(s.RecordLapTimeText->fontSize, 14.0f);
    // The samples follow one animation: at 0.7 s the old best still stands, at 1.0 s the value
    // lies between the two, and at 2.2 s it has arrived while the text is still large.
    world.RunFor(0.7f);
    EXPECT_FLOAT_EQ(s.PlayerFastestLapTimeOverall, 30.0f) << "the best holds for 0.75 s";
    world.RunFor(0.3f);
    EXPECT_LT(s.PlayerFastestLapTimeOverall, 30.0f);
    EXPECT_GT(s.PlayerFastestLapTimeOverall, 28.0f) << "then slides to the new best";
    world.RunFor(1.2f);
    EXPECT_FLOAT_EQ(s.PlayerFastestLapTimeOverall, 28.0f);
    EXPECT_EQ(s.RecordLapTimeText->text, "28.000");
    EXPECT_FLOAT_EQ(s.RecordLapTimeText->fontSize, 14.0f);
    world.RunFor(1.5f);
    EXPECT_FLOAT_EQ(s.RecordLapTimeText->fontSize, 12.0f) << "1.5 s after the slide";
    EXPECT_FALSE(s.IsAnimatingPersonalBest());

    // A newer best while one slides: the earlier animation never writes its time afterwards.
    s.OnPlayerCompleteLap(2, 27.0f, 27.0f, 55.0f, 1);
    // One second puts the second lap's animation past its 0.75 s hold and into its slide when the
    // next best arrives. The 5 s afterwards are long enough for both to have ended, so a leftover
    // animation would show up as 27.0. The race times passed are running sums: 28, 55, 81.
    world.RunFor(1.0f);
    s.OnPlayerCompleteLap(3, 26.0f, 26.0f, 81.0f, 1);
    world.RunFor(5.0f);
    EXPECT_FLOAT_EQ(s.PlayerFastestLapTimeOverall, 26.0f);
    EXPECT_EQ(s.RecordLapTimeText->text, "26.000");
    // Without a best yet, the first lap's time becomes it at once after 0.75 s.
    s.PlayerFastestLapTimeOverall = 0.0f;
    s.OnPlayerCompleteLap(4, 25.0f, 25.0f, 106.0f, 1);
    EXPECT_EQ(s.LapTimeDeltaText->text, "+25.000");
    world.RunFor(0.8f);
    EXPECT_FLOAT_EQ(s.PlayerFastestLapTimeOverall, 25.0f);
    // The best shown is the lap that beat it, whatever the race's fastest lap reads by then.
    world.RunFor(2.0f);
    // The race's fastest lap is passed as 0.0 on purpose: if the animation took its target from
    // that argument, the best would end at 0 and not at 24.
    s.OnPlayerCompleteLap(5, 24.0f, 0.0f, 130.0f, 1);
    world.RunFor(2.5f);
    EXPECT_FLOAT_EQ(s.PlayerFastestLapTimeOverall, 24.0f);
    EXPECT_EQ(s.RecordLapTimeText->text, "24.000");
}

TEST_F(RaceScreen, TheStoredBestOfTheTrackAndClassIsTheHotLapRecordToBeat)
{
    // The change callback is used here for its timing: the record is written after the launch has
    // begun and before the in-race screen shows and reads it.
    Launch(RaceType::HotLaps, [](TavroLevelLoadVariables&) { PlayerStatisticsManager::Instance()->GetDetailsFor().BestTime = 31.25f; });
    EXPECT_FLOAT_EQ(screen().PlayerFastestLapTimeOverall, 31.25f);
    EXPECT_EQ(Text("NotchOffset/RecordLapTimeBg/RecordLapTimeText"), "31.250");
    screen().OnPlayerCompleteLap(1, 32.0f, 32.0f, 32.0f, 1);
    // 32.0 - 31.25 = 0.75 s slower, which leaves the stored record as the one to beat.
    EXPECT_EQ(Text("NotchOffset/LapTimeDeltaBg/LapTimeDeltaText"), "+0.750");
}

TEST_F(RaceScreen, OnAWindowLargerThanTheLayoutEachTagStandsOverItsCar)
{
    // Set before the launch so that the screen is laid out at this size from the start.
    ui::SetScreenSize({1920.0f, 1080.0f});
    PlayerPreferencesManager::Instance()->SetAIQuantity(5);
    Launch(RaceType::SinglePlayer);
    StartRace();
    world.RunFor(1.0f);
    const render::Camera& camera = *render::Camera::main();
    const TrackerManager& tags = *screen().TrackerManagerInstance;
    int checked = 0;
    for (const auto& car : TavroManagerKVDAssistant::Instance()->OtherPlayers) {
        const TrackerOHD& tag = *tags.TrackerOHDs[static_cast<std::size_t>(car->RacePosition() - 1)];
        const engine::Vector3 at = camera.WorldToViewportPoint(car->transform().position());
        // Hidden tags are skipped, and so are cars behind the camera, where z is not positive and
        // the projected x means nothing.
        if (tag.alpha() <= 0.0f || at.z <= 0.0f) continue;
        const engine::Rect drawn = tag.MainOHDElementRectTransform->ScreenRect();
        // Viewport coordinates run from 0 to 1, so they are scaled by the window's width. A tag
        // left in 1280-wide layout units would miss clearly: at x = 0.75 it would stand at 960
        // instead of 1440.
        EXPECT_NEAR(drawn.center().x, at.x * 1920.0f, 40.0f) << car->gameObject().name;
        ++checked;
    }
    // Without this count the test would pass when every car had been skipped.
    EXPECT_GT(checked, 0);
}

TEST_F(RaceScreen, TheTagPoolHoldsTwentyOnePlacesAndATagBeyondThePoolIsSkipped)
{
    PlayerPreferencesManager::Instance()->SetAIQuantity(5);
    Launch(RaceType::SinglePlayer);
    TrackerManager& tags = *screen().TrackerManagerInstance;
    // Twenty computer cars and the player: the race's largest field.
    for (int i = static_cast<int>(tags.TrackedObjects.size()); i < 20; ++i) tags.AddTracker(*tags.TrackedObjects.front());
    tags.Init();
    EXPECT_GE(tags.TrackerOHDs.size(), 21u);
    // The pool is cut after Init, which would otherwise fill it again, and before any racing
    // frames run. The six cars hold places 1 to 6 and the three tags cover 1 to 3, so places 4 to
    // 6 have no tag to index.
    tags.PreloadOHDCount = 3;
    tags.TrackerOHDs.resize(3); // a pool smaller than the field
    StartRace();
    world.RunFor(1.0f); // every car is tracked and placed: no tag beyond the pool is touched
    EXPECT_EQ(tags.TrackerOHDs.size(), 3u);
    tags.Cleanup();
    EXPECT_TRUE(tags.TrackedObjects.empty());
}

TEST_F(RaceScreen, MudOnThePlayersViewIsSplattedWhereItHitsAndTheVisorWipesItFromTheRight)
{
    PlayerPreferencesManager::Instance()->SetAIQuantity(1);
    UIManager& screens = *UIManager::Instance();
    EXPECT_EQ(screens.ScreenDirtIdle(), 1u) << "the first splat is made at once";
    // At one splat every 0.1 s, 10.5 s would be enough for about 105, so reading exactly 100 shows
    // that the pool stops growing there.
    world.RunFor(10.5f);
    EXPECT_EQ(screens.ScreenDirtIdle(), 100u) << "one splat every 0.1 s";
    Launch(RaceType::SinglePlayer);
    DirtScript& mud = *PlayerAPI::Instance()->DirtScriptInstance;
    const engine::Bounds body = mud.ColliderComponent->bounds();
    const engine::Vector3 lo = body.center - body.extents, hi = body.center + body.extents;
    // A hit a quarter across the body and a quarter down lands a quarter across and up the screen.
    mud.PlaceMud({lo.x + (hi.x - lo.x) * 0.25f, hi.y - (hi.y - lo.y) * 0.25f, body.center.z});
    ASSERT_EQ(screens.ScreenDirtShown(), 1u);
    // Hits on the very edge land a tenth inside at random.
    for (int i = 0; i < 30; ++i) mud.PlaceMud({lo.x, body.center.y, body.center.z});
    std::vector<float> xs;
    for (auto* splat : screens.DirtOnScreenCanvas->GetComponentsInChildren<ui::RectTransform>()) {
        // The canvas search also returns transforms that are not splats, so the name suffix picks
        // out the ones to measure.
        if (splat->gameObject().name.ends_with(".ScreenDirt")) xs.push_back(splat->anchorMin.x);
    }
    ASSERT_EQ(xs.size(), 31u);
    EXPECT_NE(std::find_if(xs.begin(), xs.end(), [](float x) { return std::abs(x - 0.25f) < 1e-6f; }), xs.end());
    // The aimed splat is taken out first: 0.25 * 10 = 2.5 is not whole, while the edge hits must
    // all lie on tenths of the screen.
    xs.erase(std::find_if(xs.begin(), xs.end(), [](float x) { return std::abs(x - 0.25f) < 1e-6f; }));
    for (float x : xs) EXPECT_NEAR(x * 10.0f, std::round(x * 10.0f), 1e-3f) << x;
    // A hundred and first splat finds no free one.
    for (int i = 0; i < 80; ++i) mud.PlaceMud({lo.x + (hi.x - lo.x) * 0.75f, body.center.y, body.center.z});
    EXPECT_EQ(screens.ScreenDirtShown(), 100u);
    EXPECT_EQ(screens.ScreenDirtIdle(), 0u);

    // The visor: half way through the wipe only the left half is still muddy.
    ASSERT_EQ(ui::TestDriver::Click(std::string(kScreen) + "VisorButton"), "");
    world.RunFrames(9);
    // If this call restarted the wipe, the splats on the left would outlast the 12 frames run
    // below.
    screens.CleanScreenDirt(); // ignored while a wipe runs
    for (auto* splat : screens.DirtOnScreenCanvas->GetComponentsInChildren<ui::RectTransform>()) {
        EXPECT_LT(splat->anchorMin.x, 0.5f) << splat->gameObject().name;
    }
    EXPECT_GT(screens.ScreenDirtShown(), 0u);
    world.RunFrames(12);
    EXPECT_EQ(screens.ScreenDirtShown(), 0u);
    EXPECT_EQ(screens.ScreenDirtIdle(), 100u);
}

TEST_F(RaceScreen, TheScreenIsNeverShownForATrackLeftBeforeItsDelay)
{
    PlayerPreferencesManager::Instance()->SetAIQuantity(1);
    PlayerPreferencesManager::Instance()->SetRaceMode(RaceType::SinglePlayer);
    app().LoadSceneToStartRace();
    // Leaves the track in the gap between its scene becoming active and the delayed call that
    // shows the race screen. The 3 s afterwards give that call time to fire if it were still
    // pending.
    ASSERT_TRUE(world.RunUntil([] { return engine::SceneManager::activeSceneName() == "RichmondRaceway"; }, 900));
    world.RunFor(0.5f);
    app().ExitRace(false, false, true, false);
    world.RunFor(3.0f);
    // Counts over the recorded list and not the current screen, so that even a brief showing would
    // be caught.
    EXPECT_EQ(std::count(screensShown.begin(), screensShown.end(), Screen::InGame), 0)
        << "the delayed call died with the track manager";
}

TEST_F(RaceScreen, TheButtonsPauseChangeTheCameraAndWipeTheVisor)
{
    PlayerPreferencesManager::Instance()->SetAIQuantity(1);
    Launch(RaceType::SinglePlayer);
    const GameConstants::CarCameraTypes before = PlayerPreferencesManager::Instance()->Prefs.Cars.CameraLocation;
    // An empty string from Click means success. Otherwise the text says what went wrong, and the
    // comparison prints it.
    ASSERT_EQ(ui::TestDriver::Click(std::string(kScreen) + "NotchOffset/CameraButton"), "");
    EXPECT_NE(PlayerPreferencesManager::Instance()->Prefs.Cars.CameraLocation, before) << "the next mount is stored";
    ASSERT_EQ(ui::TestDriver::Click(std::string(kScreen) + "NotchOffset/PauseButton"), "");
    world.RunFrame();
    EXPECT_EQ(UIManager::Instance()->CurrentUIScreen(), Screen::PauseMenu);
    EXPECT_TRUE(app().IsPaused());
}

TEST_F(RaceScreen, APadPluggedInPausesItsButtonsWorkTheScreenAndWithoutOneEscapePauses)
{
    PlayerPreferencesManager::Instance()->SetAIQuantity(1);
    Launch(RaceType::SinglePlayer);
    StartRace();
    UIManager& screens = *UIManager::Instance();
    // Screen and flag are separate state, so a pause counts when both agree, and resume has to put
    // both back.
    const auto paused = [&] { return screens.CurrentUIScreen() == Screen::PauseMenu && app().IsPaused(); };
    const auto resume = [&] {
        app().SetIsPaused(false);
        screens.ShowUI(Screen::InGame);
    };
    // No button is pressed here: the connection alone has to pause the race.
    keys.ConnectController({1, "Xbox One Controller", "Xbox One Controller", "XboxOne"});
    world.RunFrames(2);
    EXPECT_TRUE(paused()) << "the race stops for the new controls";
    resume();

    const GameConstants::CarCameraTypes before = PlayerPreferencesManager::Instance()->Prefs.Cars.CameraLocation;
    keys.TapButton(1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    world.RunFrames(3);
    EXPECT_NE(PlayerPreferencesManager::Instance()->Prefs.Cars.CameraLocation, before) << "the next mount";
    DirtScript& mud = *PlayerAPI::Instance()->DirtScriptInstance;
    // One splat in the middle gives the visor button something to wipe. Half a second, 30 frames,
    // is longer than a full wipe takes.
    mud.PlaceMud(mud.ColliderComponent->bounds().center);
    ASSERT_EQ(screens.ScreenDirtShown(), 1u);
    keys.TapButton(1, SDL_CONTROLLER_BUTTON_Y);
    world.RunFrames(30);
    EXPECT_EQ(screens.ScreenDirtShown(), 0u) << "the visor wiped";
    keys.TapButton(1, SDL_CONTROLLER_BUTTON_START);
    world.RunFrames(3);
    EXPECT_TRUE(paused());
    resume();

    keys.DisconnectController(1);
    world.RunFrames(2);
    // Resumes without asking whether unplugging paused the race, so that Escape starts from a
    // running race either way.
    resume();
    keys.Tap(SDL_SCANCODE_ESCAPE);
    world.RunFrames(3);
    EXPECT_TRUE(paused()) << "Escape, without a controller";
}

TEST_F(RaceScreen, AnAgeRestrictedConsoleUserSeesTheirHiddenNameAndNoOtherPlayersName)
{
    SwitchUserManager::Instance()->SetIsAgeRestricted(true);
    const std::string hidden = PlayerPreferencesManager::Instance()->Prefs.Settings.HiddenPlayerName.value_or("");
    // Searching backwards from position 0 tests for a prefix. The trailing space matters: the
    // user's own hidden name is the general one with something added, which lets the checks below
    // tell the two apart.
    ASSERT_EQ(hidden.rfind(LocalisationManager::Translate("SwitchHiddenPlayerNameKey") + " ", 0), 0u) << hidden;
    PlayerPreferencesManager::Instance()->SetAIQuantity(3);
    Launch(RaceType::SinglePlayer);
    StartRace();
    world.RunFor(1.0f);
    // The grid's rows: the player last, the computer drivers' names hidden.
    const std::string anyone = LocalisationManager::Translate("SwitchHiddenPlayerNameKey");
    // Three computer drivers and the player fill four rows. Either hidden name is accepted in a
    // row here, and the check after the loop ties the user's own name to the row of their place.
    for (int row = 0; row < 4; ++row) {
        const std::string name = Text("NotchOffset/PositionList/Row" + std::to_string(row) + "/DriverNameText");
        EXPECT_TRUE(name == hidden || name == anyone) << row << ": " << name;
    }
    EXPECT_EQ(Text("NotchOffset/PositionList/Row" + std::to_string(PlayerAPI::Instance()->RacePosition() - 1) + "/DriverNameText"), hidden);
    int named = 0;
    for (const engine::Ref<TrackerOHD>& tag : screen().TrackerManagerInstance->TrackerOHDs) {
        // Tags that have no name yet are passed over, and the count below makes sure that at least
        // the three computer cars were checked.
        if (tag && !tag->currentPlayerName().empty()) {
            ++named;
            EXPECT_EQ(tag->currentPlayerName(), anyone);
        }
    }
    EXPECT_GE(named, 3) << "the computer cars' tags";
    SwitchUserManager::Instance()->SetIsAgeRestricted(false);
}

TEST_F(RaceScreen, EscapePausesWithTheRaceInformationAndResumesTheRace)
{
    PlayerPreferencesManager::Instance()->SetAIQuantity(1);
    // Set before the launch so that the race and the pause panel both use this difficulty.
    app().CurrentAIDifficulty = GameConstants::AIDifficulty::Hard;
    Launch(RaceType::SinglePlayer);
    StartRace();
    UIManager& screens = *UIManager::Instance();
    keys.Tap(SDL_SCANCODE_ESCAPE);
    world.RunFrames(3);
    ASSERT_EQ(screens.CurrentUIScreen(), Screen::PauseMenu);
    EXPECT_TRUE(app().IsPaused());
    const std::string panel = "UIManager/ScreensCanvas/PauseMenuUI/Background/Panel/RaceInfoSection/";
    const auto read = [&panel](const std::string& name) { return ui::TestDriver::ReadText(panel + name).value_or("<none>"); };
    EXPECT_EQ(read("RaceTypeText"), LocalisationManager::Translate("SingleRaceTitleKey"));
    EXPECT_EQ(read("CarModelText"), LocalisationManager::Translate("SuperLateCarKey"));
    // The lap count is read from the running race, so the check still holds if the default number
    // of laps changes.
    EXPECT_EQ(read("DifficultyLapsAndText"), LocalisationManager::Translate("HardDifficultyKey") + " | " +
                                                 std::to_string(TavroStatistics::totalLaps) + " " + LocalisationManager::Translate("LapsKey"));
    const engine::Transform* icon = screens.PauseMenuUIInstance->transform().Find("Background/Panel/RaceInfoSection/TrackIconImage");
    ASSERT_NE(icon, nullptr);
    const auto* track = icon->gameObject().GetComponent<ui::Image>();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->sprite, screens.GetSpriteForTrack(GameConstants::Tracks::RichmondRaceway, UIManager::TrackIconType::Transparent));

    keys.Tap(SDL_SCANCODE_ESCAPE);
    world.RunFrames(3);
    EXPECT_EQ(screens.CurrentUIScreen(), Screen::InGame);
    EXPECT_FALSE(app().IsPaused());
}

} // namespace

namespace {

TEST_F(RaceScreen, TheRaceInformationPanelNamesTheRaceTypeClassDifficultyAndLaps)
{
    // The handler is used on its own without launching a race. Its texts depend on the app's race
    // mode and the stored preferences, so each step changes one of those and asks again.
    RaceInfoSectionHandler panel;
    app().CurrentRaceMode = RaceType::SinglePlayer;
    PlayerPreferencesManager::Instance()->Prefs.Settings.LastSingleRaceMode = GameConstants::SingleRaceMode::Normal;
    // The key passed in is what a race weekend shows. A normal single race ignores it and shows
    // its own title.
    EXPECT_EQ(panel.UpdateRaceTypeText("MainRaceKey"), LocalisationManager::Translate("SingleRaceTitleKey"));
    EXPECT_EQ(panel.UpdateDifficultyAndLapsText("HardDifficultyKey", "10"),
              LocalisationManager::Translate("HardDifficultyKey") + " | 10 " + LocalisationManager::Translate("LapsKey"));
    PlayerPreferencesManager::Instance()->Prefs.Settings.LastSingleRaceMode = GameConstants::SingleRaceMode::RaceWeekend;
    EXPECT_EQ(panel.UpdateRaceTypeText("MainRaceKey"), LocalisationManager::Translate("MainRaceKey"));
    app().CurrentRaceMode = RaceType::HotLaps;
    EXPECT_EQ(panel.UpdateRaceTypeText("MainRaceKey"), LocalisationManager::Translate("HotLapTitleKey"));
    // Hot laps have no opponents to rate, so the difficulty and the separator are left out.
    EXPECT_EQ(panel.UpdateDifficultyAndLapsText("HardDifficultyKey", "5"), "5 " + LocalisationManager::Translate("LapsKey"));
    EXPECT_EQ(panel.UpdateCarModelText("TimeTrialKey"), LocalisationManager::Translate("SuperLateCarKey"));
    app().CurrentRaceMode = RaceType::Career;
    EXPECT_EQ(panel.UpdateCarModelText("TimeTrialKey"), LocalisationManager::Translate("TimeTrialKey")) << "the cup fixes the class";
    // A career race names its cup: the class picked on the career screen at the cup's level.
    UIManager::Instance()->CareerUIInstance->CurrentCareerCupTypeSelected = GameConstants::CarTypes::BMod;
    CareerModeManager& cups = *CareerModeManager::Instance();
    // Emplacing discards any cup already in the slot and returns the new one, which InitCup then
    // fills. The class must be selected on the career screen first, because the slot is looked up
    // by the current class. BMod at Medium gives the key expected below.
    cups.CupSlot(cups.GetCurrentCarType()).emplace().InitCup(cups.GetCurrentCarType(), GameConstants::CareerDifficultyLevel::Medium);
    EXPECT_EQ(panel.UpdateRaceTypeText("MainRaceKey"), LocalisationManager::Translate("BModMediumCupNameKey"));
}

} // namespace
