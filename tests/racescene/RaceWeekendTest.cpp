// A whole single-race weekend from the home screen of a first start (an empty data folder), the
// computer driving the player's car: time trial, its list as it comes and sorted in the heat
// groups, heat race, the main race's grid, main race, results, back to the race set-up. The
// script drives it as a player does; between its steps the laps, the grid and the standings
// are checked against the weekend's field.
#include "app/SceneList.h"
#include "tests/app/ScriptText.h"

#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroStatistics.h"
#include "racescene/EndOfRaceUI.h"
#include "racescene/PlayerAPI.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using GameConstants::RaceWeekendPhase;

class RaceWeekendTest : public ::testing::Test {
protected:
    ApplicationManager& app() { return *ApplicationManager::Instance(); }
    TavroLevelLoadVariables& loader() { return *app().TavroLoader; }
    EndOfRaceUI& results() { return dynamic_cast<EndOfRaceUI&>(*UIManager::Instance()->EndOfRaceUIInstance); }
    const std::vector<TimeTrialTimeData>& field() { return app().RaceWeekendResults; }
    std::string player() { return PlayerPreferencesManager::Instance()->Prefs.Settings.PlayerName; }

    // A driver as the rows show it.
    std::string Shown(const std::string& driverName)
    {
        if (driverName == player()) return player();
        return GameConstants::GetDriverData(driverName)->RealName;
    }
    std::string RowText(int row, engine::Ref<ui::Text> EndOfRaceResultElement::*column)
    {
        return (results().EndOfRaceResultElements[row].get()->*column)->text;
    }

    void Run(const char* script)
    {
        std::ostringstream printed;
        ASSERT_EQ(app::RunScript((std::filesystem::path(ZORVEX_TEST_DATA_DIR) / script).string(), printed), 0) << printed.str();
    }

    // The standings of the race just run, by driver.
    std::vector<std::string> Standings()
    {
        std::vector<std::string> names;
        for (const auto& car : TavroStatistics::instance()->OpponentsVar) names.push_back(car->driverName);
        return names;
    }

    engine::TestWorld world;
};

TEST_F(RaceWeekendTest, AWholeWeekendFromTheHomeScreen)
{
    ASSERT_NO_FATAL_FAILURE(apptest::BootPastFirstTimeFlow(world));

    // ---- Time trial: three laps alone, then the field's list as drawn ----
    Run("RaceWeekend1TimeTrial.script");
    ASSERT_EQ(app().CurrentRaceWeekendPhase, RaceWeekendPhase::TimeTrial);
    EXPECT_EQ(loader().laps, 3);
    EXPECT_EQ(Standings().size(), 1u);
    ASSERT_NE(PlayerAPI::Instance(), nullptr);
    EXPECT_EQ(PlayerAPI::Instance()->LapTimes().size(), 3u);
    ASSERT_EQ(field().size(), 20u);
    EXPECT_EQ(field()[0].DriverName, player());
    EXPECT_FLOAT_EQ(field()[0].FastestLapTime, PlayerAPI::Instance()->FastestLapTime());
    EXPECT_GT(field()[0].FastestLapTime, 0.0f);
    std::set<std::string> drivers;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        drivers.insert(field()[i].DriverName);
        EXPECT_EQ(RowText(i, &EndOfRaceResultElement::DriverNameText), Shown(field()[i].DriverName));
        EXPECT_GT(field()[i].FastestLapTime, 0.0f);
    }
    EXPECT_EQ(drivers.size(), 20u) << "twenty drivers, each once";

    // ---- Sorted standings ----
    Run("RaceWeekend2Standings.script");
    const int timeTrialPlace = app().PlayerTimeTrialPos();
    ASSERT_GE(timeTrialPlace, 0);
    EXPECT_EQ(field()[timeTrialPlace].DriverName, player());
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            EXPECT_LE(field()[i - 1].FastestLapTime, field()[i].FastestLapTime);
        }
        EXPECT_EQ(RowText(i, &EndOfRaceResultElement::DriverNameText), Shown(field()[i].DriverName));
        EXPECT_EQ(results().EndOfRaceResultElements[i]->HighlightBg->enabled(), i == timeTrialPlace);
    }
    const std::vector<TimeTrialTimeData> afterTimeTrial = field();

    // ---- Heat race: the player's group, in time-trial order, ten laps ----
    Run("RaceWeekend3HeatRace.script");
    ASSERT_EQ(app().CurrentRaceWeekendPhase, RaceWeekendPhase::HeatRace);
    const int parity = timeTrialPlace % 2;
    EXPECT_EQ(loader().laps, 10);
    EXPECT_EQ(loader().gridPosNumber, timeTrialPlace / 2);
    for (int slot = 0; slot < 10; ++slot) {
        EXPECT_EQ(slot == timeTrialPlace / 2 ? player() : loader().driversNames[slot], afterTimeTrial[2 * slot + parity].DriverName) << slot;
    }
    const std::vector<std::string> heat = Standings();
    ASSERT_EQ(heat.size(), 10u);
    for (int r = 0; r < 10; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(RowText(r, &EndOfRaceResultElement::DriverNameText), Shown(heat[r]));
        EXPECT_EQ(RowText(r, &EndOfRaceResultElement::ResultIndexText), std::to_string(r + 1));
    }
    // The heat's finishing order fills the player's group; the other group keeps its places.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(field()[i].DriverName, i % 2 == parity ? heat[i / 2] : afterTimeTrial[i].DriverName);
    }

    // ---- The main race's grid ----
    Run("RaceWeekend4Grid.script");
    const int gridSlot = app().PlayerMainRaceGridPos();
    EXPECT_EQ(field()[gridSlot].DriverName, player());
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RowText(i, &EndOfRaceResultElement::DriverNameText), Shown(field()[i].DriverName));
        EXPECT_EQ(RowText(i, &EndOfRaceResultElement::RaceWeekendGroupText), i % 2 == 0 ? "A" : "B");
    }
    const std::vector<TimeTrialTimeData> grid = field();

    // ---- Main race: the whole field on the grid shown, the stored laps ----
    Run("RaceWeekend5MainRace.script");
    ASSERT_EQ(app().CurrentRaceWeekendPhase, RaceWeekendPhase::MainRace);
    EXPECT_EQ(loader().laps, 30);
    EXPECT_EQ(loader().gridPosNumber, gridSlot);
    for (int slot = 0; slot < 20; ++slot) {
        EXPECT_EQ(slot == gridSlot ? player() : loader().driversNames[slot], grid[slot].DriverName) << slot;
    }
    const std::vector<std::string> main = Standings();
    ASSERT_EQ(main.size(), 20u);
    for (int r = 0; r < 20; ++r) {
        EXPECT_EQ(RowText(r, &EndOfRaceResultElement::DriverNameText), Shown(main[r])) << r;
    }

    // ---- Back to the race set-up ----
    Run("RaceWeekend6Leave.script");
    EXPECT_EQ(app().CurrentRaceWeekendPhase, RaceWeekendPhase::None);
}

} // namespace
