// The car-class and track pickers as a player uses them: what a pick stores, where it leads,
// where the track list scrolls, and that leaving without a pick stores nothing.
#include "FrontEndFixture.h"

#include "foundation/DescriptionTerms.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TestDriver.h"
#include "shell/Localisation.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using GameConstants::CarTypes;
using GameConstants::DayNight;
using GameConstants::RaceType;
using GameConstants::Tracks;
using Screen = UIManager::UIScreen;

namespace {

constexpr const char* kCars = "UIManager/ScreensCanvas/CarSelectionUI/Background/";
constexpr const char* kTracks = "UIManager/ScreensCanvas/TrackSelectionUI/Background/";
constexpr const char* kBack = "UIManager/BarsCanvas/TopBarUI/Bar/BackButton";

std::string Card(Tracks track)
{
    return std::string(kTracks) + "TrackSelectionScrollRect/Viewport/Content/" + std::string(zorvex::EnumName(track)) + "Selection";
}

class Pickers : public FrontEndTest {
protected:
    std::string PrefsFileText()
    {
        std::ifstream file(prefs().FilePath());
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The picker opened from the race set-up of a race mode, as the home screen's buttons do.
    void OpenFromRaceSetup(Screen picker, RaceType mode)
    {
        app().CurrentRaceMode = mode;
        trackPicker().SetCurrentUIMode(TrackSelectionScreen::TrackSelectionUIMode::RaceSetup);
        carPicker().CurrentUIMode = CarSelectionScreen::CarSelectionUIMode::RaceSetup;
        ShowFromHome(Screen::RaceSetup);
        screens().ShowUI(picker);
    }
};

TEST_F(Pickers, APickedClassIsTheRaceModesClassOrOpensTheGarage)
{
    // From the race set-up of hot laps only the hot-laps class changes, and the set-up is back.
    OpenFromRaceSetup(Screen::CarSelection, RaceType::HotLaps);
    EXPECT_EQ(ui::TestDriver::ReadText(std::string(kCars) + "BModSelection/Text"), "B-Mod");
    ASSERT_EQ(ui::TestDriver::Click(std::string(kCars) + "BModSelection"), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::RaceSetup);
    EXPECT_EQ(prefs().Prefs.Cars.HotLapsCarType, CarTypes::BMod);
    EXPECT_EQ(prefs().Prefs.Cars.SinglePlayerCarType, CarTypes::SuperLateModel);
    EXPECT_EQ(prefs().Prefs.Cars.MultiplayerCarType, CarTypes::SuperLateModel);
    EXPECT_NE(PrefsFileText().find("\"HotLapsCarType\":\"BMod\""), std::string::npos);

    // In the garage's mode a pick opens the garage for the class and stores no choice.
    const std::string stored = PrefsFileText();
    carPicker().CurrentUIMode = CarSelectionScreen::CarSelectionUIMode::Garage;
    ShowFromHome(Screen::CarSelection);
    ASSERT_EQ(ui::TestDriver::Click(std::string(kCars) + "StreetStockSelection"), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::GarageScreen);
    EXPECT_EQ(carPicker().CarSelected, CarTypes::StreetStock);
    EXPECT_EQ(prefs().Prefs.Cars.HotLapsCarType, CarTypes::BMod);
    EXPECT_EQ(PrefsFileText(), stored);
}

TEST_F(Pickers, TheTrackListScrollsToTheStoredTracksGroupWithTheFrameOnItsCard)
{
    for (const auto& member : zorvex::EnumMembers<Tracks>()) {
        const Tracks track = member.value;
        SCOPED_TRACE(member.name);
        prefs().Prefs.Tracks.SinglePlayerTrack = track;
        OpenFromRaceSetup(Screen::TrackSelection, RaceType::SinglePlayer);
        const float expected = TrackSelectionUI::ScrollPositionOf(track).value();
        EXPECT_FLOAT_EQ(trackPicker().TrackSelectionScrollRect->horizontalNormalizedPosition(), expected);
        // The groups: 0 for the first four of the list, 0.4 for the next four, 1 for the last five.
        const int index = static_cast<int>(member.value);
        const bool first = track == Tracks::CushinPushin || track == Tracks::ZVM || track == Tracks::TheClip ||
                           track == Tracks::DownUnderSpeedway;
        const bool middle = track == Tracks::ElbowsUp || track == Tracks::Floodplains || track == Tracks::AtomicSpeedway ||
                            track == Tracks::KentuckyLakeSpeedway;
        EXPECT_FLOAT_EQ(expected, first ? 0.0f : middle ? 0.4f : 1.0f) << index;
        EXPECT_TRUE(ui::TestDriver::IsShown(std::string(kTracks) + "TrackSelectionScrollRect/Viewport/Content/" +
                                            std::string(member.name) + "Selection/HighlightedSelection"));
        EXPECT_FALSE(trackPicker().TimeOfDayTogglesBg->activeSelf());
        // The card is in view, whole, at that position.
        EXPECT_EQ(ui::TestDriver::Click(Card(track)), "");
        EXPECT_EQ(ui::TestDriver::ReadText(Card(track) + "/Text"), LocalisationManager::Translate(DescriptionTerm(track)));
    }
    EXPECT_FALSE(TrackSelectionUI::ScrollPositionOf(static_cast<Tracks>(13)).has_value());
    // The controller scrolls by its axis, within the list.
    trackPicker().UpdateScroll(-8.0f);
    EXPECT_FLOAT_EQ(trackPicker().TrackSelectionScrollRect->horizontalNormalizedPosition(), 1.0f);
    trackPicker().UpdateScroll(20.0f);
    EXPECT_FLOAT_EQ(trackPicker().TrackSelectionScrollRect->horizontalNormalizedPosition(), 0.5f);
}

TEST_F(Pickers, AClickedTrackThenBackStoresNothing)
{
    prefs().SetLastPlayedTrack(Tracks::RichmondRaceway);
    OpenFromRaceSetup(Screen::TrackSelection, RaceType::HotLaps);
    const std::string stored = PrefsFileText();
    ASSERT_EQ(ui::TestDriver::Click(Card(Tracks::Brownstown)), "");
    // The time-of-day toggles come up on the card just clicked.
    EXPECT_TRUE(ui::TestDriver::IsShown(Card(Tracks::Brownstown) + "/TimeOfDayTogglesBg/NightTimeToggle"));
    ASSERT_EQ(ui::TestDriver::Click(kBack), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::RaceSetup);
    EXPECT_EQ(prefs().GetLastPlayedTrack(), Tracks::RichmondRaceway);
    EXPECT_EQ(PrefsFileText(), stored);
    EXPECT_EQ(trackPicker().LastSelectedTrackIconSprite(), "TrackSelectionIconsTransparent/RichmondRaceway");
}

TEST_F(Pickers, ATrackAndATimeOfDayAreStoredTogetherForTheRaceMode)
{
    OpenFromRaceSetup(Screen::TrackSelection, RaceType::SinglePlayer);
    // The stored first track's group is in view; the controller's stick scrolls to the last.
    EXPECT_NE(ui::TestDriver::Click(Card(Tracks::Brownstown)), "");
    trackPicker().UpdateScroll(-40.0f);
    ASSERT_EQ(ui::TestDriver::Click(Card(Tracks::Brownstown)), "");
    ASSERT_EQ(ui::TestDriver::Click(Card(Tracks::Brownstown) + "/TimeOfDayTogglesBg/NightTimeToggle"), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::RaceSetup);
    EXPECT_EQ(prefs().Prefs.Tracks.SinglePlayerTrack, Tracks::Brownstown);
    EXPECT_EQ(prefs().Prefs.Tracks.SinglePlayerTimeOfDay, DayNight::Night);
    EXPECT_EQ(prefs().Prefs.Tracks.HotLapsTrack, Tracks::CushinPushin);
    EXPECT_NE(PrefsFileText().find("\"SinglePlayerTrack\":\"Brownstown\""), std::string::npos);
    EXPECT_EQ(trackPicker().LastSelectedTimeOfDaySprite(), "TimeOfDayIcons/Night");

    // The same time again on another track: the toggle went off silently when the picker hid.
    screens().ShowUI(Screen::TrackSelection);
    EXPECT_FALSE(trackPicker().NightTimeToggle->isOn());
    ASSERT_EQ(ui::TestDriver::Click(Card(Tracks::RichmondRaceway)), "");
    ASSERT_EQ(ui::TestDriver::Click(Card(Tracks::RichmondRaceway) + "/TimeOfDayTogglesBg/NightTimeToggle"), "");
    EXPECT_EQ(prefs().Prefs.Tracks.SinglePlayerTrack, Tracks::RichmondRaceway);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::RaceSetup);
}

TEST_F(Pickers, ForTheLeaderboardsAPickOpensTheBoardWithoutFrameTogglesOrStoring)
{
    ASSERT_EQ(ui::TestDriver::Click("UIManager/ScreensCanvas/HomeScreenUI/Background/LeaderboardButton"), "");
    EXPECT_TRUE(ui::TestDriver::IsShown(std::string(kTracks) + "MPRankLeaderboardButton"));
    EXPECT_FALSE(trackPicker().HighlightedSelectionGo->activeSelf());
    const std::string stored = PrefsFileText();
    trackPicker().UpdateScroll(-40.0f);
    ASSERT_EQ(ui::TestDriver::Click(Card(Tracks::FairburySpeedway)), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::LeaderboardsScreen);
    EXPECT_EQ(trackPicker().SelectedTrack, Tracks::FairburySpeedway);
    EXPECT_FALSE(trackPicker().TimeOfDayTogglesBg->activeSelf());
    EXPECT_EQ(PrefsFileText(), stored);
    // Back to the race set-up's mode: the rank board's button is gone again.
    OpenFromRaceSetup(Screen::TrackSelection, RaceType::HotLaps);
    EXPECT_FALSE(ui::TestDriver::IsShown(std::string(kTracks) + "MPRankLeaderboardButton"));
}

TEST_F(Pickers, EveryClassTrackTimeAndLevelIsShownByATermWithAnEnglishText)
{
    const auto check = [](auto members) {
        for (const auto& member : members) {
            const std::string_view term = DescriptionTerm(member.value);
            SCOPED_TRACE(term);
            EXPECT_FALSE(term.empty()) << member.name;
            EXPECT_NE(LocalisationManager::Translate(term), term);
        }
    };
    check(zorvex::EnumMembers<CarTypes>());
    check(zorvex::EnumMembers<Tracks>());
    check(zorvex::EnumMembers<DayNight>());
    check(zorvex::EnumMembers<GameConstants::AIDifficulty>());
    check(zorvex::EnumMembers<GameConstants::SingleRaceMode>());
    check(zorvex::EnumMembers<GameConstants::MultplayerMode>());
    check(zorvex::EnumMembers<RaceType>());
    EXPECT_EQ(DescriptionTerm(static_cast<CarTypes>(-1)), "");
}

} // namespace
