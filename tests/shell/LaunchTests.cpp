/*
 * Launches races of each mode and inspects the configuration the app writes into the loader:
 * track, car, laps, grid slots and driver names. Tests set preferences and the weekend phase
 * first, because the launch call reads them to fill the loader. Two lists must agree there:
 * carsDrivers holds computer drivers only, each with its slot, while driversNames is indexed by
 * slot and includes the player in single-player modes. A race weekend also shares
 * RaceWeekendResults between its phases, drawn at the time trial and read again for the heat and
 * main grids.
 */
#include "ShellFixture.h"

#include "foundation/CareerModeManager.h"
#include "foundation/DriverRoster.h"
#include "foundation/ImportSpreadSheetDataManager.h"
#include "foundation/TuningTables.h"

#include <algorithm>
#include <set>

using GameConstants::RaceType;
using GameConstants::RaceWeekendPhase;

namespace {
// Keeps the loader's order and does not sort, so comparisons with the result also cover the order
// in which drivers were added.
std::vector<int> Slots(const TavroLevelLoadVariables& loader)
{
    std::vector<int> slots;
    for (const AICarsDrivers& driver : loader.carsDrivers) slots.push_back(driver.gridPosNumber);
    return slots;
}
} // namespace

class Launch : public ShellTest {
protected:
    // Mode and phase are stored before the load call, which builds the grid from them. The
    // trailing underscore is needed because a member function cannot have the name of its class.
    void Launch_(RaceType mode, RaceWeekendPhase phase = RaceWeekendPhase::None)
    {
        prefs().SetRaceMode(mode);
        app().CurrentRaceWeekendPhase = phase;
        app().LoadSceneToStartRace();
    }
    std::string player() { return prefs().Prefs.Settings.PlayerName; }
};

// Slots count from 0, so pole is grid position 0, and the only name in the list is the player's.
TEST_F(Launch, HotLapsHasNoComputerDriversAndThePlayerOnPole)
{
    Launch_(RaceType::HotLaps);
    EXPECT_EQ(loader().numberOfAiCars, 0);
    EXPECT_TRUE(loader().carsDrivers.empty());
    EXPECT_EQ(loader().driversNames, std::vector<std::string>{player()});
    EXPECT_EQ(loader().gridPosNumber, 0);
    EXPECT_EQ(loader().laps, prefs().Prefs.Settings.HotLapsLapCount);
    EXPECT_EQ(loader().trackToRace, zorvex::EnumName(prefs().Prefs.Tracks.HotLapsTrack));
    EXPECT_EQ(screens().CurrentUIScreen(), UIManager::UIScreen::LoadingScreen);
    // The loading routine is still held here, so the loader is examined after it was filled and
    // while the loading screen is up.
    ASSERT_TRUE(app().SceneLoadingRoutine.has_value());
}

TEST_F(Launch, SingleRaceWithFiveOpponentsPutsThemAheadOfThePlayerAndNoneOnThePlayersSlot)
{
    prefs().Prefs.Settings.LastSingleRaceMode = GameConstants::SingleRaceMode::Normal;
    prefs().SetRaceMode(RaceType::SinglePlayer);
    // Five opponents take slots 0 to 4, which leaves slot 5 for the player and makes six names in
    // all.
    prefs().SetAIQuantity(5);
    Launch_(RaceType::SinglePlayer);
    EXPECT_EQ(loader().numberOfAiCars, 5);
    // One driver per computer slot 0..4; the player's slot 5 carries no computer car.
    EXPECT_EQ(Slots(loader()), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(loader().gridPosNumber, 5);
    ASSERT_EQ(loader().driversNames.size(), 6u);
    EXPECT_EQ(loader().driversNames[5], player());
    std::vector<std::string> roster = GameConstants::GetDriverNamesForCarType(GameConstants::CarTypes::SuperLateModel);
    std::set<std::string> names;
    for (const AICarsDrivers& driver : loader().carsDrivers) {
        EXPECT_NE(std::find(roster.begin(), roster.end(), driver.driverName), roster.end()) << driver.driverName;
        EXPECT_EQ(driver.car, "SuperLateModelAI");
        EXPECT_TRUE(driver.randomCarNumber);
        // Ties the two lists together: the name stored at a driver's slot must be that driver's
        // own.
        EXPECT_EQ(loader().driversNames[driver.gridPosNumber], driver.driverName);
        names.insert(driver.driverName);
    }
    // A set drops repeats, so five entries mean that no driver was drawn twice.
    EXPECT_EQ(names.size(), 5u);
}

TEST_F(Launch, ARaceWeekendDrawsTheFieldAtTheTimeTrialAndBuildsTheHeatAndMainGridsFromIt)
{
    prefs().Prefs.Settings.LastSingleRaceMode = GameConstants::SingleRaceMode::RaceWeekend;
    Launch_(RaceType::SinglePlayer, RaceWeekendPhase::TimeTrial);
    EXPECT_EQ(loader().numberOfAiCars, 0);
    EXPECT_EQ(loader().laps, 3);
    EXPECT_EQ(loader().gridPosNumber, 0);
    // The field is the player at entry 0 plus 19 computer drivers. It is filled already at the
    // time trial, although the player drives that session alone.
    ASSERT_EQ(app().RaceWeekendResults.size(), 20u);
    EXPECT_EQ(app().RaceWeekendResults[0].DriverName, player());

    struct Case {
        int timeTrialPlace;
        int firstEntry;
        int playerSlot;
    };
    // The heat takes every second entry of the field, starting from the parity of the player's
    // place. Place 4 uses entries 0, 2, 4 up to 18, and place 5 uses 1, 3, 5 up to 19. Halving
    // either place, rounded down, puts the player on slot 2.
    for (Case c : {Case{4, 0, 2}, Case{5, 1, 2}}) {
        app().SetPlayerTimeTrialPos(c.timeTrialPlace);
        Launch_(RaceType::SinglePlayer, RaceWeekendPhase::HeatRace);
        EXPECT_EQ(loader().numberOfAiCars, 9);
        EXPECT_EQ(loader().laps, 10);
        EXPECT_EQ(loader().gridPosNumber, c.playerSlot) << c.timeTrialPlace;
        // Slot 2 is missing because it is the player's; nine computer cars and the player fill ten
        // slots.
        EXPECT_EQ(Slots(loader()), (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8, 9}));
        for (const AICarsDrivers& driver : loader().carsDrivers) {
            // Reverses the split: slot 3 is entry 6 in the even heat and entry 7 in the odd one.
            int entry = 2 * driver.gridPosNumber + c.firstEntry;
            EXPECT_EQ(driver.driverName, app().RaceWeekendResults[entry].DriverName);
        }
        // The player's own entry, not the computer driver's on the last slot.
        EXPECT_EQ(loader().driversNames[c.playerSlot], player());
        EXPECT_EQ(loader().driversNames[9], app().RaceWeekendResults[18 + c.firstEntry].DriverName);
    }

    // Main race: field entry i on slot i, the player on the main-race slot.
    Launch_(RaceType::SinglePlayer, RaceWeekendPhase::MainRace);
    // The whole field of 20 races here, so one computer driver for each entry except the one whose
    // slot the player takes.
    EXPECT_EQ(loader().numberOfAiCars, 19);
    EXPECT_EQ(loader().laps, prefs().Prefs.Settings.SinglePlayerLapCount);
    EXPECT_EQ(loader().gridPosNumber, app().PlayerMainRaceGridPos());
    ASSERT_EQ(loader().carsDrivers.size(), 19u);
    for (const AICarsDrivers& driver : loader().carsDrivers) {
        EXPECT_EQ(driver.driverName, app().RaceWeekendResults[driver.gridPosNumber].DriverName);
    }
}

TEST_F(Launch, TheTimeTrialSortPlacesThePlayerAndZeroTimesCountAsFastest)
{
    prefs().Prefs.Settings.LastSingleRaceMode = GameConstants::SingleRaceMode::RaceWeekend;
    Launch_(RaceType::SinglePlayer, RaceWeekendPhase::TimeTrial);
    // Gives the entries times from 10 to 29 s in steps of one, so each position after sorting can
    // be worked out by hand.
    for (size_t i = 0; i < app().RaceWeekendResults.size(); ++i) app().RaceWeekendResults[i].FastestLapTime = 10.0f + static_cast<float>(i);
    // Entries 1 to 5, with 11 to 15 s, are faster than 15.5, which puts the player at index 5,
    // counted from 0.
    app().RaceWeekendResults[0].FastestLapTime = 15.5f; // the player: sixth fastest
    app().SortDriversByFastestLap();
    EXPECT_EQ(app().PlayerTimeTrialPos(), 5);
    // After the first sort entry 7 is a slower driver with 17 s. A time of 0 moves that driver to
    // the front and pushes the player from 5 to 6.
    app().RaceWeekendResults[7].FastestLapTime = 0.0f;
    app().SortDriversByFastestLap();
    EXPECT_EQ(app().RaceWeekendResults[0].FastestLapTime, 0.0f);
    EXPECT_EQ(app().PlayerTimeTrialPos(), 6);
}

TEST_F(Launch, ARosterShorterThanTheFieldNamesTheRestZorvex)
{
    prefs().Prefs.Settings.LastSingleRaceMode = GameConstants::SingleRaceMode::RaceWeekend;
    app().CurrentRaceWeekendPhase = RaceWeekendPhase::TimeTrial;
    std::vector<std::string> names{"A", "B"};
    // Drawn names are removed from the list passed in, so it is empty afterwards. The player, A
    // and B take three of the 20 entries, and the remaining 17 get the filler name.
    app().SelectRandomRaceWkndDrivers(names);
    EXPECT_TRUE(names.empty());
    ASSERT_EQ(app().RaceWeekendResults.size(), 20u);
    EXPECT_EQ(std::count_if(app().RaceWeekendResults.begin(), app().RaceWeekendResults.end(),
                            [](const TimeTrialTimeData& d) { return d.DriverName == "Zorvex"; }),
              17);
}

TEST_F(Launch, CareerLapCountsFollowTheCupBeingPlayedNotTheClassRacedLast)
{
    app().CurrentRaceMode = RaceType::Career;
    // Deliberately different from both cups below: a lap count taken from the loader's car would
    // not follow the cup selection.
    loader().selectedCar = "SuperLateModel";
    screens().CareerUIInstance->CurrentCareerCupTypeSelected = GameConstants::CarTypes::StreetStock;
    EXPECT_EQ(app().NextNumOfLapsInRaceWeekend(RaceWeekendPhase::HeatRace), 7);
    screens().CareerUIInstance->CurrentCareerCupTypeSelected = GameConstants::CarTypes::AMod;
    EXPECT_EQ(app().NextNumOfLapsInRaceWeekend(RaceWeekendPhase::MainRace), 20);
    // Outside career the selected cup no longer counts: the heat has 10 laps and the main race
    // uses the player's own lap setting.
    app().CurrentRaceMode = RaceType::SinglePlayer;
    EXPECT_EQ(app().NextNumOfLapsInRaceWeekend(RaceWeekendPhase::HeatRace), 10);
    EXPECT_EQ(app().NextNumOfLapsInRaceWeekend(RaceWeekendPhase::MainRace), prefs().Prefs.Settings.SinglePlayerLapCount);
}

TEST_F(Launch, ACareerWeekendRacesTheCupsDriversOnItsTrackAtItsTimeOfDayAndDifficulty)
{
    CareerModeManager& career = *CareerModeManager::Instance();
    // Career data is set up from empty input before the AMod cup is dereferenced and changed
    // below.
    career.ParseCareerPlayerData({});
    screens().CareerUIInstance->CurrentCareerCupTypeSelected = GameConstants::CarTypes::AMod;
    CareerCupData& cup = *career.CareerData_AMod;
    cup.DifficultyLevel = GameConstants::CareerDifficultyLevel::Hard;
    // The track follows from the cup's race index; index 14 of this cup gives ElbowsUp.
    cup.RaceIndex = 14;
    career.LastTimeOfDay = GameConstants::DayNight::SunSet;
    prefs().SetRaceMode(RaceType::Career);

    app().CurrentRaceWeekendPhase = RaceWeekendPhase::TimeTrial;
    app().LoadNextCareerTrackScene();
    EXPECT_EQ(loader().trackToRace, "ElbowsUp");
    EXPECT_EQ(loader().selectedCar, "AMod");
    EXPECT_EQ(loader().laps, 3);
    EXPECT_EQ(loader().numberOfAiCars, 0);
    EXPECT_EQ(app().CurrentTimeOfDay, GameConstants::DayNight::SunSet);
    ASSERT_EQ(app().RaceWeekendResults.size(), 20u);
    std::vector<std::string> field, cupDrivers = career.GetDriverRefsForCurrentSeries();
    // Starts at 1 because entry 0 is the player. Both lists are then sorted, since the draw may
    // put the cup's drivers in any order.
    for (size_t i = 1; i < 20; ++i) field.push_back(app().RaceWeekendResults[i].DriverName);
    std::sort(field.begin(), field.end());
    std::sort(cupDrivers.begin(), cupDrivers.end());
    EXPECT_EQ(field, cupDrivers);

    // An even place again: 4 halves to slot 2, and the last slot, 9, holds entry 2 * 9 = 18.
    app().SetPlayerTimeTrialPos(4);
    app().CurrentRaceWeekendPhase = RaceWeekendPhase::HeatRace;
    app().LoadNextCareerTrackScene();
    EXPECT_EQ(loader().laps, 10);
    EXPECT_EQ(loader().numberOfAiCars, 9);
    EXPECT_EQ(loader().gridPosNumber, 2);
    EXPECT_EQ(loader().driversNames[2], player());
    EXPECT_EQ(loader().driversNames[9], app().RaceWeekendResults[18].DriverName);
    // The cup's Hard level must select the Hard tuning record for this track and class, so the
    // loader's value is compared with one read directly from the tables.
    const DriversSettings hard = ImportSpreadSheetDataManager::Instance()->GetDriverSettings(
        GameConstants::Tracks::ElbowsUp, GameConstants::CarTypes::AMod, GameConstants::AIDifficulty::Hard);
    EXPECT_EQ(loader().driverSettings.at(0).frontCollDistMin, hard.frontCollDistMin);

    app().CurrentRaceWeekendPhase = RaceWeekendPhase::MainRace;
    app().LoadNextCareerTrackScene();
    EXPECT_EQ(loader().laps, 20);
    EXPECT_EQ(loader().numberOfAiCars, 19);
    EXPECT_EQ(loader().driversNames[loader().gridPosNumber], player());
}

TEST_F(Launch, AMultiplayerRaceLeavesTheSharedTuningRecordOfLaterRacesAlone)
{
    auto& tables = *ImportSpreadSheetDataManager::Instance();
    // Held by value, so it keeps the original numbers whatever the multiplayer launch does to the
    // table.
    const DriversSettings shipped = tables.GetDriverSettings(GameConstants::Tracks::CushinPushin,
                                                             GameConstants::CarTypes::SuperLateModel, GameConstants::AIDifficulty::Easy);
    app().CurrentRaceMode = RaceType::MultiPlayer;
    app().SetTavroProperties(10, GameConstants::Tracks::CushinPushin, GameConstants::CarTypes::SuperLateModel);
    app().LoadSceneToMultiplayer();
    // Multiplayer runs with these distances at zero. The zeros belong in the loader's own settings
    // and must not reach the shared record.
    EXPECT_EQ(loader().driverSettings.at(0).frontCollDistMin, 0.0f);
    EXPECT_EQ(loader().driverSettings.at(0).LENGTH_MARGINMax, 0.0f);
    EXPECT_TRUE(loader().startRaceManually);
    EXPECT_TRUE(loader().driversNames.empty());

    prefs().Prefs.Settings.LastSingleRaceMode = GameConstants::SingleRaceMode::Normal;
    prefs().SetRaceMode(RaceType::SinglePlayer);
    // Track and difficulty are set to those of the record copied above, so the single race reads
    // the very entry multiplayer used.
    prefs().SetLastPlayedTrack(GameConstants::Tracks::CushinPushin);
    prefs().SetAIDifficulty(GameConstants::AIDifficulty::Easy);
    Launch_(RaceType::SinglePlayer);
    const DriversSettings& used = loader().carsDrivers.at(0).driverSettings;
    EXPECT_EQ(used.frontCollDistMin, shipped.frontCollDistMin);
    EXPECT_EQ(used.backCollDistMax, shipped.backCollDistMax);
    EXPECT_EQ(used.LENGTH_MARGINMin, shipped.LENGTH_MARGINMin);
    // Without this the comparisons above would also pass if the record had been zero from the
    // start.
    EXPECT_GT(used.frontCollDistMin, 0.0f);
}

class FirstTimeFlowLaunch : public ShellTest {
protected:
    // The argument makes the fixture start in the first-time flow, which the test confirms before
    // launching.
    FirstTimeFlowLaunch() : ShellTest(true) {}
};

TEST_F(FirstTimeFlowLaunch, TheFirstRaceIsFixedAndPutsThePlayerOnSlotThree)
{
    ASSERT_TRUE(screens().IsInFTUE());
    prefs().SetRaceMode(RaceType::SinglePlayer);
    app().LoadSceneToStartRace();
    EXPECT_EQ(loader().laps, 3);
    EXPECT_EQ(loader().trackToRace, "RichmondRaceway");
    EXPECT_EQ(loader().selectedCar, "SuperLateModel");
    EXPECT_EQ(loader().numberOfAiCars, 5);
    // Slot 3 is left out for the player, so the computer drivers skip from 2 to 4 and the last one
    // stands on slot 5.
    EXPECT_EQ(Slots(loader()), (std::vector<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(loader().gridPosNumber, 3);
    EXPECT_EQ(loader().driversNames[3], prefs().Prefs.Settings.PlayerName);
    EXPECT_EQ(loader().driversNames[5], loader().carsDrivers.back().driverName);
}

class BadPreferences : public ShellTest {
protected:
    // The base constructor has already run when this text is assigned, and SetUp follows later, so
    // the shell must read prefsFile no earlier than SetUp.
    BadPreferences()
    {
        prefsFile = R"({"Cars": {"HotLapsCarType": "MonsterTruck"},
                        "Tracks": {"HotLapsTrack": "Atlantis", "AIDifficultyLevel": "Godlike"},
                        "Settings": {"PlayerName": "Tester", "LastSingleRaceMode": "Marathon"}})";
    }
};

// The valid player name is kept while the unknown names beside it fall back, so one bad value does
// not discard the rest of the file.
TEST_F(BadPreferences, UnknownTrackCarAndModeNamesKeepTheirDefaults)
{
    EXPECT_FALSE(screens().IsInFTUE());
    EXPECT_EQ(prefs().Prefs.Settings.PlayerName, "Tester");
    prefs().SetRaceMode(RaceType::HotLaps);
    app().LoadSceneToStartRace();
    EXPECT_EQ(loader().trackToRace, "CushinPushin");
    EXPECT_EQ(loader().selectedCar, "SuperLateModel");
    EXPECT_EQ(prefs().Prefs.Settings.LastSingleRaceMode, GameConstants::SingleRaceMode::RaceWeekend);
    EXPECT_EQ(loader().driversNames, std::vector<std::string>{"Tester"});
    // A configuration naming no track still answers with a track.
    loader().trackToRace = "Atlantis";
    // The lookup turns the loader's track name back into a track and falls back to the default
    // when the name matches none.
    EXPECT_EQ(app().CurrentSelectedTrack(), GameConstants::Tracks::CushinPushin);
}

TEST_F(Launch, TheTuningLookupsAndTheTimeTrialDrawReadTheRaceBeingLaunched)
{
    prefs().Prefs.Settings.LastSingleRaceMode = GameConstants::SingleRaceMode::Normal;
    prefs().SetRaceMode(RaceType::SinglePlayer);
    prefs().SetPreferredCar(GameConstants::CarTypes::StreetStock);
    prefs().SetLastPlayedTrack(GameConstants::Tracks::ElbowsUp);
    prefs().Prefs.Settings.SteerAssist = GameConstants::SteeringAssistState::LimitedAssist;
    // The lookups below take no arguments and read the current race, so class, track and steering
    // assist must be set and the race launched before them.
    Launch_(RaceType::SinglePlayer);
    EXPECT_FLOAT_EQ(GameConstants::MIN_LAP_TIME(), 9.15f);
    EXPECT_FLOAT_EQ(GameConstants::TireFrictionBalance(), 0.49f);
    EXPECT_FLOAT_EQ(GameConstants::Outside_CornerWall_Friction_SP(), 0.02f);
    EXPECT_EQ(GameConstants::CurrentSelectedRace().mode, RaceType::SinglePlayer);
    EXPECT_FLOAT_EQ(GameConstants::SteerAssistRatio(), 0.15f);

    // The time trial draws from the selected class, track and difficulty.
    auto& tables = *ImportSpreadSheetDataManager::Instance();
    // The two columns give the lower and upper bound of the draw. They lie only 0.0001 s apart, so
    // a lap drawn from another class or track would hardly fall between them.
    tables.ParseTimeTrialData("car,track,easy0,easy1\nStreetStock,ElbowsUp,20.5,20.5001\n");
    const float lap = tables.GetNextRandomLapTime();
    EXPECT_GE(lap, 20.5f);
    // The upper bound is exclusive, the lower one inclusive.
    EXPECT_LT(lap, 20.5001f);
}
