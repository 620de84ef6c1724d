// The race set-up as a player uses it: the options each mode shows from the stored choices, the
// laps rule, what Start does in each mode, the private race's password and the race name.
#include "FrontEndFixture.h"

#include "frontend/RotateModelOnDrag.h"
#include "platform/ui/TestDriver.h"
#include "shell/screens/OptionPicker.h"

using GameConstants::CarTypes;
using GameConstants::RaceType;
using GameConstants::SingleRaceMode;
using Mode = RaceSetupScreen::RaceSetupUIMode;
using Screen = UIManager::UIScreen;

namespace {

// The trailing slash lets a child's path be appended directly, so every element below is named
// relative to the set-up's background.
constexpr const char* kSetup = "UIManager/ScreensCanvas/RaceSetupUI/Background/";

// At("LapsPicker") gives ".../RaceSetupUI/Background/LapsPicker". Shown goes on from there to the
// text inside that picker's slider, which is what a player reads as the chosen value.
std::string At(std::string_view element) { return std::string(kSetup) + std::string(element); }
std::string Shown(std::string_view picker) { return At(picker) + "/OptionSlider/OptionValueText"; }

// Adds to the fixture the two things that depend on the mode: opening the set-up and reaching the
// lap count stored for it. Tests open the set-up several times in one world, so stored choices and
// screen state carry over from one Open to the next.
class RaceSetup : public FrontEndTest {
protected:
    // The set-up of a mode, as the home screen and the multiplayer menu open it.
    void Open(Mode mode)
    {
        // The race mode and the screen's own mode must agree and be in place before the screen is
        // shown. Any mode other than hot laps and single race counts as multiplayer here.
        app().CurrentRaceMode = mode == Mode::HotLap ? RaceType::HotLaps : mode == Mode::SingleRace ? RaceType::SinglePlayer : RaceType::MultiPlayer;
        raceSetup().CurrentUIMode = mode;
        ShowFromHome(Screen::RaceSetup);
    }
    // Returns a reference into the live preferences, so a test can plant a count no picker would
    // allow, such as 3 or 101. The choice of field follows the same mapping from mode as Open.
    int& StoredLaps(Mode mode)
    {
        auto& settings = prefs().Prefs.Settings;
        return mode == Mode::HotLap ? settings.HotLapsLapCount : mode == Mode::SingleRace ? settings.SinglePlayerLapCount
                                                                                          : settings.MultiplayerLapCount;
    }
};

// Each row plants a single-race mode and a lap count, opens the set-up, may click once or twice,
// and then compares the picker and the preferences with the expected count.
TEST_F(RaceSetup, TheLapsRuleByMode)
{
    // ToRaceWeekend and ToNormal are the same click on the mode picker's Next button. The row's
    // starting mode decides which of the two it leads to; the separate names only keep the table
    // readable.
    enum class Step { None, Next, Previous, ToRaceWeekend, ToNormal, ToNormalThenNext };
    struct Case {
        const char* name;
        Mode mode;
        SingleRaceMode single;
        int stored;
        Step step;
        int shown; // and stored after the step
    };
    // The lower end is 5 for hot laps and a normal single race, 30 for a race weekend and 10 for
    // multiplayer; the upper end is 100. How 12 is treated in a race weekend depends on the way
    // in: found on opening it wraps to 100, but switching from a normal race with the picker
    // raises it to 30. Multiplayer clamps instead, so 3 becomes 10, and a stored race weekend does
    // not lift its minimum to 30.
    const Case cases[] = {
        {"hot laps as stored", Mode::HotLap, SingleRaceMode::Normal, 12, Step::None, 12},
        {"hot laps wrap up", Mode::HotLap, SingleRaceMode::Normal, 100, Step::Next, 5},
        {"hot laps wrap down", Mode::HotLap, SingleRaceMode::Normal, 5, Step::Previous, 100},
        {"below the range reads as the maximum", Mode::HotLap, SingleRaceMode::Normal, 3, Step::None, 100},
        {"above the range reads as the minimum", Mode::HotLap, SingleRaceMode::Normal, 101, Step::None, 5},
        {"single race", Mode::SingleRace, SingleRaceMode::Normal, 7, Step::None, 7},
        {"a race weekend from 30", Mode::SingleRace, SingleRaceMode::RaceWeekend, 30, Step::None, 30},
        // A stored count below a race weekend's 30 is put into the range by the wrap.
        {"below a race weekend's range", Mode::SingleRace, SingleRaceMode::RaceWeekend, 12, Step::None, 100},
        {"a race weekend wraps to 30", Mode::SingleRace, SingleRaceMode::RaceWeekend, 100, Step::Next, 30},
        {"to a race weekend with 12", Mode::SingleRace, SingleRaceMode::Normal, 12, Step::ToRaceWeekend, 30},
        {"back to a normal race keeps 30", Mode::SingleRace, SingleRaceMode::RaceWeekend, 30, Step::ToNormal, 30},
        {"a normal race keeps 100", Mode::SingleRace, SingleRaceMode::RaceWeekend, 100, Step::ToNormal, 100},
        {"a normal race wraps to 5", Mode::SingleRace, SingleRaceMode::RaceWeekend, 100, Step::ToNormalThenNext, 5},
        {"multiplayer", Mode::Multiplayer, SingleRaceMode::RaceWeekend, 10, Step::None, 10},
        {"multiplayer wraps to 10", Mode::Multiplayer, SingleRaceMode::Normal, 100, Step::Next, 10},
        {"multiplayer wraps down", Mode::Multiplayer, SingleRaceMode::Normal, 10, Step::Previous, 100},
        // A stored online count outside the range takes the nearest end.
        {"multiplayer below the range reads as 10", Mode::Multiplayer, SingleRaceMode::Normal, 3, Step::None, 10},
        {"multiplayer just below the range", Mode::Multiplayer, SingleRaceMode::Normal, 9, Step::None, 10},
        {"multiplayer above the range reads as 100", Mode::Multiplayer, SingleRaceMode::Normal, 101, Step::None, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are set again for every row, because the clicks of an earlier row change
        // them, and before Open, because the screen corrects an out-of-range count as it opens.
        prefs().Prefs.Settings.LastSingleRaceMode = c.single;
        StoredLaps(c.mode) = c.stored;
        Open(c.mode);
        // Click returns an empty string when it worked. A failed ASSERT leaves the whole test, so
        // the rows after it are not run.
        switch (c.step) {
        case Step::None: break;
        case Step::Next: ASSERT_EQ(ui::TestDriver::Click(At("LapsPicker/NextOptionButton")), ""); break;
        case Step::Previous: ASSERT_EQ(ui::TestDriver::Click(At("LapsPicker/PreviousOptionButton")), ""); break;
        case Step::ToRaceWeekend:
        case Step::ToNormal: ASSERT_EQ(ui::TestDriver::Click(At("SingleRaceModePicker/NextOptionButton")), ""); break;
        // The order matters: going to a normal race first keeps 100, and Next then wraps to 5.
        // With the laps clicked first, 100 would wrap to the race weekend's 30 and the normal race
        // would keep that.
        case Step::ToNormalThenNext:
            ASSERT_EQ(ui::TestDriver::Click(At("SingleRaceModePicker/NextOptionButton")), "");
            ASSERT_EQ(ui::TestDriver::Click(At("LapsPicker/NextOptionButton")), "");
            break;
        }
        EXPECT_EQ(ui::TestDriver::ReadText(Shown("LapsPicker")), std::to_string(c.shown));
        // The picker's text alone would not show that a correction reached the preferences: a
        // stored 3 in hot laps has to come back as 100 from here too.
        EXPECT_EQ(prefs().GetNumberOfLaps(), c.shown);
        // The range is taken from the mode stored now, not from c.single, since the step may have
        // switched it. A row that goes from normal to race weekend must end with a minimum of 30.
        const RaceSetupUI::LapsRange range = RaceSetupUI::LapsRangeFor(c.mode, prefs().Prefs.Settings.LastSingleRaceMode);
        EXPECT_EQ(raceSetup().LapsPicker->MinValue(), range.min);
        EXPECT_EQ(raceSetup().LapsPicker->MaxValue(), 100);
    }
}

// The three modes are opened one after another in the same world, so what one mode has shown must
// be hidden again by the next. The single race comes first because it brings up the pickers that
// hot laps must take away.
TEST_F(RaceSetup, EachModeShowsItsOptionsFromTheStoredChoices)
{
    prefs().Prefs.Cars.SinglePlayerCarType = CarTypes::BMod;
    prefs().Prefs.Tracks.SinglePlayerTrack = GameConstants::Tracks::Brownstown;
    prefs().Prefs.Tracks.SinglePlayerTimeOfDay = GameConstants::DayNight::Night;
    // The 7 can't be seen at first, as the race weekend hides the opponents picker; it is checked
    // after the switch to a normal race.
    prefs().Prefs.Tracks.AIQuantity = 7;
    prefs().Prefs.Tracks.AIDifficultyLevel = GameConstants::AIDifficulty::Hard;
    Open(Mode::SingleRace);
    EXPECT_EQ(ui::TestDriver::ReadText(At("SelectCarButton/Text")), "B-Mod");
    EXPECT_EQ(ui::TestDriver::ReadText(At("SelectTrackButton/SelectedTrackText")), "Brownstown");
    EXPECT_EQ(ui::TestDriver::ReadText(At("SelectTrackButton/SelectedTimeOfDayText")), "Night");
    EXPECT_EQ(raceSetup().SelectedTrackIconImage->sprite, "TrackSelectionIconsTransparent/Brownstown");
    EXPECT_EQ(raceSetup().SelectedTimeOfDayImage->sprite, "TimeOfDayIcons/Night");
    // The race weekend by default: its field is fixed, so no opponents picker.
    EXPECT_EQ(ui::TestDriver::ReadText(Shown("SingleRaceModePicker")), "Race Weekend");
    EXPECT_FALSE(ui::TestDriver::IsShown(At("NumOfAIOpponentsPicker")));
    EXPECT_EQ(ui::TestDriver::ReadText(Shown("DifficultyPicker")), "Hard");
    EXPECT_EQ(ui::TestDriver::ReadText(At("StartRaceButton/Text")), "Start Race");
    // The showroom's picture of the class, on the class's turntable.
    EXPECT_EQ(raceSetup().SelectedCarRenderTexture->texture, showroom().GetCarRenderTexture(CarTypes::BMod));
    EXPECT_EQ(raceSetup().SelectedCarRotationOnDrag->Turntable.get(), showroom().AnchorFor(CarTypes::BMod));
    // One click leaves the race weekend for a normal race. The opponents picker then appears with
    // the stored 7, so hiding it has not reset the number.
    ASSERT_EQ(ui::TestDriver::Click(At("SingleRaceModePicker/NextOptionButton")), "");
    EXPECT_EQ(ui::TestDriver::ReadText(Shown("NumOfAIOpponentsPicker")), "7");
    // Moving right from the car button leads to the single-race mode picker here. In hot laps that
    // picker is hidden and the same move must lead to the laps picker, otherwise a controller
    // would be sent to an element that isn't shown.
    EXPECT_EQ(raceSetup().SelectCarButton->navigation.selectOnRight.get(), raceSetup().SingleRaceModePicker->OptionSlider.get());

    Open(Mode::HotLap);
    for (const char* hidden : {"SingleRaceModePicker", "NumOfAIOpponentsPicker", "DifficultyPicker", "RaceNameSection",
                               "PrivateToggleSection", "PasswordSection"}) {
        EXPECT_FALSE(ui::TestDriver::IsShown(At(hidden))) << hidden;
    }
    EXPECT_EQ(raceSetup().SelectCarButton->navigation.selectOnRight.get(), raceSetup().LapsPicker->OptionSlider.get());

    Open(Mode::Multiplayer);
    EXPECT_TRUE(ui::TestDriver::IsShown(At("RaceNameSection")));
    EXPECT_TRUE(ui::TestDriver::IsShown(At("PrivateToggleSection")));
    // A multiplayer race starts out public, so the password section waits for the private toggle.
    EXPECT_FALSE(ui::TestDriver::IsShown(At("PasswordSection")));
    EXPECT_FALSE(ui::TestDriver::IsShown(At("DifficultyPicker")));
    EXPECT_EQ(ui::TestDriver::ReadText(At("StartRaceButton/Text")), "Create Race");
}

// The loader keeps what it was asked to load, so the laps and opponents can be checked without
// running a race. In the time trial they come from the phase: 3 laps and no AI cars, whatever
// count and number of opponents are stored.
TEST_F(RaceSetup, StartLoadsTheRaceFromTheStoredChoicesAndARaceWeekendBeginsWithItsTimeTrial)
{
    prefs().Prefs.Tracks.SinglePlayerTimeOfDay = GameConstants::DayNight::SunSet;
    prefs().Prefs.Settings.LastSingleRaceMode = SingleRaceMode::RaceWeekend;
    Open(Mode::SingleRace);
    ASSERT_EQ(ui::TestDriver::Click(At("StartRaceButton")), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::LoadingScreen);
    EXPECT_EQ(app().CurrentTimeOfDay, GameConstants::DayNight::SunSet);
    EXPECT_EQ(app().CurrentRaceWeekendPhase, GameConstants::RaceWeekendPhase::TimeTrial);
    EXPECT_EQ(loader().laps, 3); // a time trial's laps
    EXPECT_EQ(loader().numberOfAiCars, 0);
}

// Start depends on two conditions in multiplayer, the connection and the name, and each is made to
// fail once while the other holds.
TEST_F(RaceSetup, InMultiplayerStartWaitsForTheServiceAndAnAcceptedRaceName)
{
    // The callbacks hold these by reference, so changing ready later changes their answer without
    // opening the screen again.
    bool ready = false;
    std::vector<std::string> badWords{"rude"};
    raceSetup().neighbours.multiplayerReady = [&] { return ready; };
    // A word counts anywhere inside the name, so typing " rude" is enough to have it refused.
    raceSetup().neighbours.containsBadWord = [&](const std::string& name) {
        return std::any_of(badWords.begin(), badWords.end(), [&](const std::string& w) { return name.find(w) != std::string::npos; });
    };
    // A frame runs before the button is read, so that a change of the connection or the name has
    // reached it. A button that gives no answer counts as unusable.
    const auto startUsable = [&] {
        world.RunFrame();
        return ui::TestDriver::IsInteractable(At("StartRaceButton")).value_or(false);
    };
    // The service is still not ready here, which shows that the two offline modes don't wait for
    // it.
    for (Mode mode : {Mode::HotLap, Mode::SingleRace}) {
        Open(mode);
        EXPECT_TRUE(startUsable());
    }
    Open(Mode::Multiplayer);
    EXPECT_FALSE(startUsable()); // not connected
    ready = true;
    EXPECT_TRUE(startUsable());
    prefs().Prefs.Settings.PlayerName = "Mia Racer";
    // A rude name is refused, coloured and never stored; the last accepted name stays.
    ASSERT_EQ(ui::TestDriver::Type(At("RaceNameSection/RaceNameField"), " rude"), "");
    // Selecting another element takes the focus from the name field, which ends the edit and has
    // the name judged.
    ASSERT_EQ(ui::TestDriver::Select(At("LapsPicker/OptionSlider")), "");
    EXPECT_FALSE(startUsable());
    EXPECT_EQ(raceSetup().RaceNameText->color, GameConstants::INAPPROPIATE_NAME_COLOR);
    EXPECT_FALSE(prefs().Prefs.Settings.PreferredMPRaceName.has_value());
    // An emptied name is the default one again, and stored.
    raceSetup().RaceNameField->SetText("");
    raceSetup().RaceNameField->onEndEdit.Invoke("");
    EXPECT_TRUE(startUsable());
    EXPECT_EQ(raceSetup().LastRaceNameEntered(), "Mia Racer's Race");
    EXPECT_EQ(prefs().Prefs.Settings.PreferredMPRaceName.value_or(""), "Mia Racer's Race");
    EXPECT_EQ(raceSetup().RaceNameField->text(), "Mia Racer's Race");
}

// Two races are created in one world, the first private and the second public. The code is
// followed from the toggle through the popup to the created room and the event sent about it.
TEST_F(RaceSetup, APrivateRaceGetsAFourDigitCodeThatStaysAndAPublicRaceNoPassword)
{
    // Keeps what createRoom was called with, apart from the time of day, which isn't checked here.
    struct Room {
        std::string name, password;
        GameConstants::Tracks track;
        CarTypes car;
        int laps = 0, players = 0;
    };
    std::vector<Room> rooms;
    std::vector<nlohmann::json> events;
    RaceSetupUI& setup = raceSetup();
    setup.neighbours.multiplayerReady = [] { return true; };
    setup.neighbours.createRoom = [&](const std::string& name, const std::string& password, GameConstants::Tracks track,
                                      CarTypes car, GameConstants::DayNight, int laps, int players) {
        rooms.push_back({name, password, track, car, laps, players});
    };
    setup.neighbours.sendCustomEvent = [&](const std::string& name, const nlohmann::json& parameters) {
        // Other events are left out, so that events[0] and events[1] belong to the first and
        // second race created.
        if (name == "CreateMpRace") events.push_back(parameters);
    };
    prefs().Prefs.Settings.PreferredMPRaceName = "Friday Night";
    prefs().Prefs.Cars.MultiplayerCarType = CarTypes::AMod;
    Open(Mode::Multiplayer);
    EXPECT_EQ(setup.RaceNameField->text(), "Friday Night");

    ASSERT_EQ(ui::TestDriver::Click(At("PrivateToggleSection/PrivateToggleButton")), "");
    // A copy, to compare with the text after the toggle has gone off and on again: the code must
    // not be drawn anew. Any four digits pass, a leading zero included, because the code is
    // handled as text.
    const std::string code = setup.PasswordEnteredText->text;
    ASSERT_EQ(code.size(), 4u);
    EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }));
    EXPECT_EQ(ui::TestDriver::ReadText(At("PasswordSection/SetPasswordButton/Text")), "Change Password");
    EXPECT_TRUE(ui::TestDriver::IsShown(At("PasswordSection/PasswordEnteredText")));
    ASSERT_EQ(ui::TestDriver::Click(At("PrivateToggleSection/PrivateToggleButton")), "");
    EXPECT_FALSE(ui::TestDriver::IsShown(At("PasswordSection")));
    ASSERT_EQ(ui::TestDriver::Click(At("PrivateToggleSection/PrivateToggleButton")), "");
    EXPECT_EQ(setup.PasswordEnteredText->text, code);

    // A code of its own through the popup: Confirm only with four digits.
    ASSERT_EQ(ui::TestDriver::Click(At("PasswordSection/SetPasswordButton")), "");
    ASSERT_TRUE(ui::TestDriver::IsShown(At("PasswordPopupBg")));
    setup.PasswordField->SetText("12");
    // Comparing with false also requires the button to be found, as an empty answer is not equal
    // to false.
    EXPECT_EQ(ui::TestDriver::IsInteractable(At("PasswordPopupBg/ConfirmPasswordButton")), false);
    setup.PasswordField->SetText("2468");
    ASSERT_EQ(ui::TestDriver::Click(At("PasswordPopupBg/ConfirmPasswordButton")), "");
    EXPECT_FALSE(ui::TestDriver::IsShown(At("PasswordPopupBg")));
    EXPECT_EQ(setup.PasswordEnteredText->text, "2468");

    world.RunFrame();
    ASSERT_EQ(ui::TestDriver::Click(At("StartRaceButton")), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::MultiPlayerWaitingRoom);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].name, "Friday Night");
    EXPECT_EQ(rooms[0].password, "2468");
    EXPECT_EQ(rooms[0].car, CarTypes::AMod);
    // No laps are picked in this test; 10 is the lowest count multiplayer allows. The room gets
    // the class as an enum value, while the event carries its display text, "A-Mod".
    EXPECT_EQ(rooms[0].laps, 10);
    EXPECT_EQ(rooms[0].players, 20);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["IsPublicOrPrivateRace"], "PrivateRace");
    EXPECT_EQ(events[0]["SelectedCarType"], "A-Mod");
    EXPECT_EQ(events[0]["SelectedLaps"], 10);

    // Switched off, the room is public whatever code was confirmed.
    Open(Mode::Multiplayer);
    // The toggle is still on from the first race, so a single click makes this one public. The
    // confirmed 2468 must then not reach the room.
    ASSERT_EQ(ui::TestDriver::Click(At("PrivateToggleSection/PrivateToggleButton")), "");
    world.RunFrame();
    ASSERT_EQ(ui::TestDriver::Click(At("StartRaceButton")), "");
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[1].password, "");
    EXPECT_EQ(events[1]["IsPublicOrPrivateRace"], "PublicRace");
}

// HasSeenGarage decides where the shortcut leads: to the car picker in its garage mode while it is
// unset, straight to the garage once it is set. On the first path the picker already has the class
// stored for hot laps selected.
TEST_F(RaceSetup, TheGarageShortcutPassesThroughTheCarPickerOnTheFirstVisit)
{
    prefs().Prefs.Cars.HotLapsCarType = CarTypes::StreetStock;
    Open(Mode::HotLap);
    ASSERT_EQ(ui::TestDriver::Click(At("GarageShortcutButton")), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::CarSelection);
    EXPECT_EQ(carPicker().CurrentUIMode, CarSelectionScreen::CarSelectionUIMode::Garage);
    EXPECT_EQ(carPicker().CarSelected, CarTypes::StreetStock);
    prefs().Prefs.FtueData.HasSeenGarage = true;
    Open(Mode::HotLap);
    ASSERT_EQ(ui::TestDriver::Click(At("GarageShortcutButton")), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::GarageScreen);
}

} // namespace
