/*
 * Runs PlayerPreferencesManager against a data folder of its own and checks, depending on the
 * case, the preference tree in memory, the stored JSON, the number of writes and the log. The
 * calls the manager makes to its neighbours end in members of the fixture, and the answers it gets
 * come from there, so a test steers it by changing the race mode, the weekend phase or the
 * first-time flag at any point. A stored file has to be in place before the manager is made. Cases
 * that count writes mostly take the difference around the calls they test, so that earlier writes
 * do not matter.
 */
#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestWorld.h"
#include "tests/foundation/StoredStateTestSupport.h"

#include <functional>

namespace {

using GameConstants::AIDifficulty;
using GameConstants::CarTypes;
using GameConstants::ControlMode;
using GameConstants::DayNight;
using GameConstants::Driver;
using GameConstants::RaceType;
using GameConstants::RaceWeekendPhase;
using GameConstants::SkinState;
using GameConstants::Tracks;
using storagetest::ReadAll;
namespace fs = std::filesystem;

// True when text is prefix followed by `digits` decimal digits, each at most maxDigit.
bool Matches(const std::string& text, std::string_view prefix, std::size_t digits, char maxDigit = '9')
{
    // The exact size is tested first, so the range below holds just the digits. "Player 12345678"
    // with the prefix "Player " and 8 digits passes because 7 + 8 = 15 characters.
    if (!text.starts_with(prefix) || text.size() != prefix.size() + digits) {
        return false;
    }
    // An empty range passes, so with zero digits a text equal to the prefix matches. With maxDigit
    // '8' the text "018" passes and "019" does not.
    return std::all_of(text.begin() + static_cast<long>(prefix.size()), text.end(),
                       [&](char c) { return c >= '0' && c <= maxDigit; });
}

// Holds both sides of the manager's outside calls: values it asks for and records of what it
// reports. The callbacks capture this fixture, so a change to a member counts from the next call
// on, without a new manager.
class PlayerPreferencesManagerTest : public storedstate::DataFolderFixture {
protected:
    engine::TestWorld world;
    // The neighbours the manager calls, played by the test.
    RaceType raceMode = RaceType::HotLaps;
    RaceWeekendPhase phase = RaceWeekendPhase::None;
    bool inFTUE = false;
    // A counter instead of a flag, so that a second showing would be noticed.
    int ftueShown = 0;
    // Event name and parameters joined without a separator, in call order, as in Age{"Age":33}.
    std::vector<std::string> events;
    // One line for each texture the showroom is told to apply, in call order: "preset driver car
    // alternate" or "custom car". An alternate of -1 is what the house skins carry.
    std::vector<std::string> shown;

    // The component as the boot scene creates it (its Awake has run), wired to the test.
    PlayerPreferencesManager* Make()
    {
        // Every callback answers from the fixture at the time of the call and copies nothing,
        // which is why tests may set raceMode after this method returns.
        PlayerPreferencesManager::Neighbours n;
        n.currentRaceMode = [this] { return raceMode; };
        n.setCurrentRaceMode = [this](RaceType mode) { raceMode = mode; };
        n.currentRaceWeekendPhase = [this] { return phase; };
        n.isInFTUE = [this] { return inFTUE; };
        n.showFTUE = [this] { ++ftueShown; };
        n.sendAnalyticsEvent = [this](const std::string& name, const nlohmann::json& parameters) {
            events.push_back(name + parameters.dump());
        };
        n.setPresetCarTexture = [this](Driver driver, CarTypes car, int alternate) {
            shown.push_back(fmt::format("preset {0} {1} {2}", zorvex::EnumName(driver), zorvex::EnumName(car), alternate));
        };
        n.setCustomCarTexture = [this](CarTypes car, const PlayerPreferencesManager::SkinData&) {
            shown.push_back(fmt::format("custom {0}", zorvex::EnumName(car)));
        };
        // The default player name and the car numbers are random, and the golden file contains
        // them. The fixed seed has to come before the component is created, so that each draw made
        // from there on repeats from run to run.
        engine::Random::InitState(2026);
        auto& manager = engine::GameObject::Create("PlayerPreferences").AddComponent<PlayerPreferencesManager>();
        manager.SetNeighbours(std::move(n));
        // The counting file operations feed PrefsWrites and have to be installed before Start,
        // whose writes are counted too.
        manager.SetFileOps(CountingOps());
        return &manager;
    }

    // A manager as the boot scene leaves it after its first frame.
    PlayerPreferencesManager* Started()
    {
        auto manager = Make();
        manager->Start();
        return manager;
    }

    // Counts writes of the preference file alone. Tests that prepare state first keep the value
    // from before and compare the difference.
    int PrefsWrites() const { return Writes("PlayerPrefs.json"); }
    fs::path Path() const { return folder.Path() / "PlayerPrefs.json"; }
};

// Guards the stored format byte for byte: a changed key, key order, default value or order of
// random draws shows up as a difference from the golden text.
TEST_F(PlayerPreferencesManagerTest, AFirstStartWritesTheGoldenFile)
{
    auto manager = Started();

    const std::string written = ReadAll(Path());
    // In an update run the fresh text replaces the golden file in the source tree, so a deliberate
    // format change is accepted by running once in that mode and checking the new file in.
    if (storedstate::UpdateGoldens()) {
        storagetest::WriteAll(fs::path(ZORVEX_TEST_DATA_DIR) / "PlayerPrefs.golden.json", written);
    }
    EXPECT_EQ(written, storedstate::Golden("PlayerPrefs.golden.json"));
    // The path is expected with a forward slash between folder and file name.
    EXPECT_EQ(manager->FilePath(), folder.Path().string() + "/PlayerPrefs.json");
}

// With no file present, Start treats the player as new: the first-time flow is shown once, and a
// name, car numbers and the skin progression lists are filled in.
TEST_F(PlayerPreferencesManagerTest, AFirstStartNamesThePlayerNumbersTheCarsAndFillsTheProgression)
{
    auto manager = Started();

    EXPECT_EQ(ftueShown, 1);
    EXPECT_FALSE(manager->HasDataLoaded());
    EXPECT_TRUE(Matches(manager->Prefs.Settings.PlayerName, "Player ", 8)) << manager->Prefs.Settings.PlayerName;
    // Index 7 is the first digit after the seven characters of "Player ". With a non-zero digit
    // there, the eight-digit number is at least 10000000.
    EXPECT_NE(manager->Prefs.Settings.PlayerName[7], '0');
    // Car numbers are strings of exactly three digits, leading zeros included, and each digit is 0
    // to 8, so "007" is possible and "190" is not.
    for (const auto& skin : manager->Prefs.Cars.CarTypeSkin) {
        EXPECT_TRUE(Matches(skin->CarNumberStr, "", 3, '8')) << skin->CarNumberStr;
    }
    EXPECT_EQ(manager->Prefs.Cars.BModCustomSkinsProgression.size(), 21u);
    EXPECT_EQ(PrefsWrites(), 2); // the default name and the top-up
    EXPECT_EQ(manager->LastPresetSkinsSelected().size(), 5u);
    // The showroom is told of the StreetStock entry first, the first one in the default list.
    EXPECT_EQ(shown.front(), "preset Zorvex_StreetStock StreetStock -1");
    EXPECT_TRUE(log.Contains("Player has no name so setting temp name Player "));
}

// Loads the golden file in place of a first start. Start must leave the text identical, which also
// shows that the name and the progression lists are not filled in again.
TEST_F(PlayerPreferencesManagerTest, ARoundTripThroughTheFileChangesNothing)
{
    storagetest::WriteAll(Path(), storedstate::Golden("PlayerPrefs.golden.json"));
    auto manager = Started();

    EXPECT_TRUE(manager->HasDataLoaded());
    EXPECT_EQ(ftueShown, 0);
    EXPECT_EQ(ReadAll(Path()), storedstate::Golden("PlayerPrefs.golden.json"));
    // A backup is made for a file that has something wrong with it, so a good one must not leave
    // any.
    EXPECT_FALSE(fs::exists(folder / "PlayerPrefs.json.bak"));
    EXPECT_TRUE(log.Contains("Parsing Prefs: {\"Cars\":"));
}

// A skin in the file names resources (a livery, a scheme's texture, a font): what is not its
// class's own is put back to the default before the showroom is told of it.
TEST_F(PlayerPreferencesManagerTest, AStoredSkinThatIsNotItsClassesIsPutRightBeforeItIsShown)
{
    // Starts from a valid stored tree and spoils a single entry, so whatever the log says about
    // another class would be an error of the check itself.
    nlohmann::json file = nlohmann::json::parse(storedstate::Golden("PlayerPrefs.golden.json"));
    for (auto& skin : file["Cars"]["CarTypeSkin"]) {
        if (skin["CarType"] != "AMod") continue;
        // A real driver of the roster, but of another class. A check that merely looked for a
        // known name would let it through.
        skin["Driver"] = "Zorvex_BMod";
        skin["AlternateSkinIndex"] = 40;
        skin["CustomSkinName"] = "../../../etc/passwd";
        skin["CarNumberStr"] = "12345";
        skin["CarNumberFontIndex"] = 7;
        skin["HoodColor"] = "red";
        // A proper value among the bad ones. It has to survive, which shows that the entry is
        // corrected field by field and not replaced as a whole.
        skin["HasCustomSkin"] = true;
    }
    storagetest::WriteAll(Path(), file.dump());
    auto manager = Started();

    const PlayerPreferencesManager::SkinData& amod = *manager->GetSkinDataForCar(CarTypes::AMod);
    // Serves as the expected value for fields whose default is the same in every class. The driver
    // is not compared with it, because a plain SkinData names the StreetStock driver while this
    // entry must return to the AMod one.
    const PlayerPreferencesManager::SkinData defaults;
    EXPECT_EQ(amod.Driver, Driver::Zorvex_AMod);
    EXPECT_EQ(amod.AlternateSkinIndex, -1);
    EXPECT_EQ(amod.CustomSkinName, defaults.CustomSkinName);
    EXPECT_EQ(amod.CarNumberStr, defaults.CarNumberStr);
    EXPECT_EQ(amod.CarNumberFontIndex, 1);
    EXPECT_EQ(amod.HoodColor, defaults.HoodColor);
    EXPECT_TRUE(amod.HasCustomSkin);
    EXPECT_TRUE(log.Contains("The AMod skin's custom skin is not one of its class's. Using the default."));
    // The sound records are left as they were.
    EXPECT_FALSE(log.Contains("The BMod skin's"));
}

// Every per-race-mode getter and setter, in every mode and in the first-time flow.
TEST_F(PlayerPreferencesManagerTest, PerRaceModeChoicesUseTheFieldsOfTheCurrentMode)
{
    struct Row {
        RaceType mode;
        bool ftue;
        CarTypes car;        // GetPreferredCar after SetPreferredCar(AMod)
        int laps;            // GetNumberOfLaps after SetNumberOfLaps(7)
        Tracks track;        // GetLastPlayedTrack after SetLastPlayedTrack(ZVM)
        DayNight time;       // GetTimeOfDay after SetTimeOfDay(Night)
        const char* stored;  // which mode's fields changed: "hot", "single", "multi" or "none"
    };
    // Career stores nothing and answers with fixed values. The unknown mode 9 is handled like hot
    // laps. In the first-time flow the car and the track are fixed on reading, yet the setters
    // still store: the SinglePlayer row reads SuperLateModel while SinglePlayerCarType holds AMod.
    // Laps and time of day are not overridden there.
    const Row rows[] = {
        {RaceType::HotLaps, false, CarTypes::AMod, 7, Tracks::ZVM, DayNight::Night, "hot"},
        {RaceType::SinglePlayer, false, CarTypes::AMod, 7, Tracks::ZVM, DayNight::Night, "single"},
        {RaceType::MultiPlayer, false, CarTypes::AMod, 7, Tracks::ZVM, DayNight::Night, "multi"},
        {RaceType::Career, false, CarTypes::SuperLateModel, 20, Tracks::CushinPushin, DayNight::Day, "none"},
        {static_cast<RaceType>(9), false, CarTypes::AMod, 7, Tracks::ZVM, DayNight::Night, "hot"},
        {RaceType::SinglePlayer, true, CarTypes::SuperLateModel, 7, Tracks::RichmondRaceway, DayNight::Night, "single"},
        {RaceType::Career, true, CarTypes::SuperLateModel, 20, Tracks::RichmondRaceway, DayNight::Day, "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("mode {0} ftue {1}", static_cast<int>(row.mode), row.ftue));
        // A new manager for each row, because the checks below take a field holding AMod, 7, ZVM
        // or Night as proof that this row wrote it. Values left by the row before would break
        // that.
        auto manager = Make();
        raceMode = row.mode;
        inFTUE = row.ftue;
        const int before = PrefsWrites();

        manager->SetPreferredCar(CarTypes::AMod);
        manager->SetNumberOfLaps(7);
        manager->SetLastPlayedTrack(Tracks::ZVM);
        manager->SetTimeOfDay(DayNight::Night);

        EXPECT_EQ(PrefsWrites() - before, 4); // every setter writes, also when it stores nothing
        EXPECT_EQ(manager->GetPreferredCar(), row.car);
        EXPECT_EQ(manager->GetNumberOfLaps(), row.laps);
        EXPECT_EQ(manager->GetLastPlayedTrack(), row.track);
        EXPECT_EQ(manager->GetTimeOfDay(), row.time);

        const auto& p = manager->Prefs;
        const std::string stored = row.stored;
        // Each line compares two booleans, so it fails both when the right field was not set and
        // when a field of another mode was touched.
        EXPECT_EQ(p.Cars.HotLapsCarType == CarTypes::AMod, stored == "hot");
        EXPECT_EQ(p.Cars.SinglePlayerCarType == CarTypes::AMod, stored == "single");
        EXPECT_EQ(p.Cars.MultiplayerCarType == CarTypes::AMod, stored == "multi");
        EXPECT_EQ(p.Settings.HotLapsLapCount == 7, stored == "hot");
        EXPECT_EQ(p.Settings.SinglePlayerLapCount == 7, stored == "single");
        EXPECT_EQ(p.Settings.MultiplayerLapCount == 7, stored == "multi");
        EXPECT_EQ(p.Tracks.HotLapsTrack == Tracks::ZVM, stored == "hot");
        EXPECT_EQ(p.Tracks.SinglePlayerTrack == Tracks::ZVM, stored == "single");
        EXPECT_EQ(p.Tracks.MultiplayerTrack == Tracks::ZVM, stored == "multi");
        EXPECT_EQ(p.Tracks.HotLapsTimeOfDay == DayNight::Night, stored == "hot");
        EXPECT_EQ(p.Tracks.SinglePlayerTimeOfDay == DayNight::Night, stored == "single");
        EXPECT_EQ(p.Tracks.MultiplayerTimeOfDay == DayNight::Night, stored == "multi");
    }
}

// The count is fixed by the situation where there is one to fix it, and is otherwise the player's
// own stored choice.
TEST_F(PlayerPreferencesManagerTest, OpponentCountFollowsModeWeekendPhaseAndFirstTimeFlow)
{
    struct Row {
        RaceType mode;
        GameConstants::SingleRaceMode single;
        RaceWeekendPhase phase;
        bool ftue;
        int expected;
    };
    using GameConstants::SingleRaceMode;
    // A weekend phase counts in SinglePlayer with RaceWeekend chosen, and in Career even with
    // Normal. There TimeTrial gives 0 and MainRace 19 in the SinglePlayer rows, and HeatRace gives
    // 9 in both. Phase None falls back to the stored 12, as do MultiPlayer and a normal single
    // race whatever the phase. HotLaps gives 0. The first-time flow wins over the phase: the last
    // row would be 19 and is 5.
    const Row rows[] = {
        {RaceType::HotLaps, SingleRaceMode::Normal, RaceWeekendPhase::MainRace, false, 0},
        {RaceType::SinglePlayer, SingleRaceMode::RaceWeekend, RaceWeekendPhase::TimeTrial, false, 0},
        {RaceType::SinglePlayer, SingleRaceMode::RaceWeekend, RaceWeekendPhase::HeatRace, false, 9},
        {RaceType::SinglePlayer, SingleRaceMode::RaceWeekend, RaceWeekendPhase::MainRace, false, 19},
        {RaceType::SinglePlayer, SingleRaceMode::RaceWeekend, RaceWeekendPhase::None, false, 12},
        {RaceType::SinglePlayer, SingleRaceMode::Normal, RaceWeekendPhase::MainRace, false, 12},
        {RaceType::MultiPlayer, SingleRaceMode::RaceWeekend, RaceWeekendPhase::MainRace, false, 12},
        {RaceType::Career, SingleRaceMode::Normal, RaceWeekendPhase::HeatRace, false, 9},
        {RaceType::Career, SingleRaceMode::Normal, RaceWeekendPhase::None, false, 12},
        {RaceType::SinglePlayer, SingleRaceMode::RaceWeekend, RaceWeekendPhase::MainRace, true, 5},
    };
    auto manager = Make();
    // Chosen to differ from the fixed answers 0, 5, 9 and 19, so a result of 12 can come from
    // nowhere but the stored field.
    manager->Prefs.Tracks.AIQuantity = 12;
    for (const Row& row : rows) {
        raceMode = row.mode;
        phase = row.phase;
        inFTUE = row.ftue;
        manager->Prefs.Settings.LastSingleRaceMode = row.single;
        EXPECT_EQ(manager->GetAIQuantity(), row.expected)
            << static_cast<int>(row.mode) << " " << static_cast<int>(row.phase) << " " << row.ftue;
    }
}

// Each setter that saves writes the file exactly once; the others never write.
TEST_F(PlayerPreferencesManagerTest, EachSavingSetterWritesTheFileOnce)
{
    using M = PlayerPreferencesManager;
    // The names serve as trace text when a case fails. A new setter that saves belongs in this
    // table, and one that leaves the saving to a later call belongs in the next.
    const std::vector<std::pair<const char*, std::function<void(M&)>>> saving = {
        {"SetSingleRaceMode", [](M& m) { m.SetSingleRaceMode(GameConstants::SingleRaceMode::Normal); }},
        {"SetMultiplayerMode", [](M& m) { m.SetMultiplayerMode(GameConstants::MultplayerMode::FullEvent); }},
        {"SetAIQuantity", [](M& m) { m.SetAIQuantity(3); }},
        {"SetAIDifficulty", [](M& m) { m.SetAIDifficulty(AIDifficulty::Hard); }},
        {"SetCameraLocation", [](M& m) { m.SetCameraLocation(GameConstants::CarCameraTypes::Hood); }},
        {"SetPreferredInputMode", [](M& m) { m.SetPreferredInputMode(ControlMode::TiltSteering); }},
        {"SetArrowsSensitivity", [](M& m) { m.SetArrowsSensitivity(1.5f); }},
        {"SetVirtualWheel", [](M& m) { m.SetVirtualWheel(1.5f); }},
        {"SetTiltSensitivity", [](M& m) { m.SetTiltSensitivity(1.5f); }},
        {"SetExternalControllerSensitivity", [](M& m) { m.SetExternalControllerSensitivity(0.5f); }},
        {"SetTiltDeadZoneSensitivity", [](M& m) { m.SetTiltDeadZoneSensitivity(15); }},
        {"SetControllerDeadZoneSensitivity", [](M& m) { m.SetControllerDeadZoneSensitivity(10); }},
        {"SetDirtMode", [](M& m) { m.SetDirtMode(false); }},
        {"SetScreenDirtMode", [](M& m) { m.SetScreenDirtMode(false); }},
        {"SetNameTagsMode", [](M& m) { m.SetNameTagsMode(false); }},
        {"SetPlayerAgeAndGender", [](M& m) { m.SetPlayerAgeAndGender(33, GameConstants::Gender::Female); }},
        {"SetPlayerName", [](M& m) { m.SetPlayerName("Ann Racer"); }},
        {"SetDefaultName", [](M& m) { m.SetDefaultName(false); }},
        {"SetPreferredLoginMode", [](M& m) { m.SetPreferredLoginMode(GameConstants::LogInMode::Guest); }},
        {"SetPlayFabId", [](M& m) { m.SetPlayFabId("ABC123"); }},
        {"SetSessionToken", [](M& m) { m.SetSessionToken("ticket"); }},
        {"SetFBAccessToken", [](M& m) { m.SetFBAccessToken({"token", "12/27/2026 12:00:00", "42", {"public_profile"}}); }},
        {"SetContactUsFormName", [](M& m) { m.SetContactUsFormName("Ann"); }},
        {"SetContactUsFormEmail", [](M& m) { m.SetContactUsFormEmail("ann@example.org"); }},
        {"SetRemoveRankPointFlag", [](M& m) { m.SetRemoveRankPointFlag(true); }},
        {"ChangePresetSkin saved", [](M& m) { m.ChangePresetSkin(Driver::Tyler_Fennimoor, CarTypes::AMod, 1, true); }},
        {"ChangeCustomSkinData saved", [](M& m) { m.ChangeCustomSkinData(*m.GetSkinDataForCar(CarTypes::BMod), true); }},
        {"SetProgressionStateDataForCustomSkin", [](M& m) { m.SetProgressionStateDataForCustomSkin(0, CarTypes::BMod, SkinState::New); }},
        {"ResetCustomisations", [](M& m) { m.ResetCustomisations(); }},
        {"SavePlayerPrefChanges", [](M& m) { m.SavePlayerPrefChanges(); }},
    };
    // Four kinds of call are silent: passing the mode on to a neighbour, volume changes, values
    // that are refused or equal to the stored one (a count of 0, an empty name, the same address),
    // and previews, whose last argument is false.
    const std::vector<std::pair<const char*, std::function<void(M&)>>> silent = {
        {"SetRaceMode", [](M& m) { m.SetRaceMode(RaceType::Career); }},
        {"SetAIQuantity(0)", [](M& m) { m.SetAIQuantity(0); }},
        {"SetPreferredInputMode unchanged", [](M& m) { m.SetPreferredInputMode(ControlMode::DirectionalArrows); }},
        {"SetMusicVolume", [](M& m) { m.SetMusicVolume(40); }},
        {"SetVehicleSoundsVolume", [](M& m) { m.SetVehicleSoundsVolume(40); }},
        {"SetSFXVolume", [](M& m) { m.SetSFXVolume(40); }},
        {"SetUIVolume", [](M& m) { m.SetUIVolume(40); }},
        {"SetContactUsFormName empty", [](M& m) { m.SetContactUsFormName(""); }},
        {"SetContactUsFormEmail unchanged", [](M& m) { m.SetContactUsFormEmail("same@example.org"); }},
        {"ChangePresetSkin preview", [](M& m) { m.ChangePresetSkin(Driver::Tyler_Fennimoor, CarTypes::AMod, 1, false); }},
        {"ChangeCustomSkinData preview", [](M& m) { m.ChangeCustomSkinData(*m.GetSkinDataForCar(CarTypes::BMod), false); }},
    };
    // Both tables go through the same loop, paired with the number of writes expected from each
    // call.
    for (const auto& [expected, setters] : {std::pair{1, saving}, std::pair{0, silent}}) {
        for (const auto& [name, setter] : setters) {
            SCOPED_TRACE(name);
            // A new manager for each setter keeps one entry from changing the outcome of another;
            // the "unchanged" entries depend on the values they find.
            auto manager = Make();
                manager->Prefs.Settings.PlayerContactEmail = "same@example.org";
            // Fills the lists first, so that element 0 exists when the next statement assigns it.
            manager->Prefs.Cars.SetCustomSkinProgressionData();
            // The top-up leaves element 0 at None, from where it cannot move. Locked makes the
            // step to New in the saving table a permitted one.
            manager->Prefs.Cars.BModCustomSkinsProgression[0] = SkinState::Locked;
            const int before = PrefsWrites();
            setter(*manager);
            EXPECT_EQ(PrefsWrites() - before, expected);
        }
    }
}

// Covers setters that convert a value, pass it on or report it, where what arrives is not simply
// the argument.
TEST_F(PlayerPreferencesManagerTest, SettersStoreWhatTheyAreGiven)
{
    auto manager = Make();
    const auto& s = manager->Prefs.Settings;

    // The argument is a whole percentage and the stored value a fraction: 15 becomes 0.15. Element
    // 2 belongs to tilt steering and element 3 to the external controller. These comparisons allow
    // for rounding, while 0.25 is exact in binary and is compared directly.
    manager->SetTiltDeadZoneSensitivity(15);
    EXPECT_FLOAT_EQ(s.ControlsSensitivity[2].TiltDeadZonePercentage, 0.15f);
    manager->SetControllerDeadZoneSensitivity(10);
    EXPECT_FLOAT_EQ(s.ControlsSensitivity[3].TiltDeadZonePercentage, 0.10f);
    manager->SetExternalControllerSensitivity(0.25f);
    EXPECT_EQ(s.ControlsSensitivity[3].Sensitivity, 0.25f);

    manager->SetAIDifficulty(AIDifficulty::Insane);
    EXPECT_EQ(manager->Prefs.Tracks.AIDifficultyLevel, AIDifficulty::Insane);
    // The race mode is not kept in the tree; the manager hands it to its neighbour, which is
    // raceMode here.
    manager->SetRaceMode(RaceType::MultiPlayer);
    EXPECT_EQ(raceMode, RaceType::MultiPlayer);

    manager->SetPlayerAgeAndGender(33, GameConstants::Gender::Female);
    // One call sends two events, gender before age, with the gender as its name and the age as a
    // number.
    EXPECT_EQ(events, (std::vector<std::string>{R"(Gender{"Gender":"Female"})", R"(Age{"Age":33})"}));

    // The token record is kept as one JSON string inside the settings. Key order is part of the
    // expected text.
    manager->SetFBAccessToken({"tok", "12/27/2026 12:00:00", "42", {"public_profile", "email"}});
    EXPECT_EQ(s.FacebookSessionJson,
              R"({"access_token":"tok","expiration_timestamp":"12/27/2026 12:00:00","user_id":"42","permissions":["public_profile","email"]})");

    // A sensitivity list shorter than the modes is never indexed past its end.
    manager->Prefs.Settings.ControlsSensitivity.resize(2);
    // With two entries left there is no element 2 for tilt steering. The call must leave the list
    // alone and log the name of the mode.
    manager->SetTiltSensitivity(2.0f);
    EXPECT_TRUE(log.Contains("TiltSteering"));
}

// Without force an existing name is kept. With force a space and a number are appended to it, so
// "Ann" may become "Ann 7" or "Ann 42".
TEST_F(PlayerPreferencesManagerTest, DefaultNameKeepsANameAndAForcedUpdateAddsANumber)
{
    auto manager = Make();
    manager->Prefs.Settings.PlayerName = "Ann";
    manager->SetDefaultName(false);
    EXPECT_EQ(manager->Prefs.Settings.PlayerName, "Ann");
    manager->SetDefaultName(true);
    // The number is not padded, so both one and two digits are accepted. Together with the next
    // check this allows 0 to 98.
    EXPECT_TRUE(Matches(manager->Prefs.Settings.PlayerName, "Ann ", 1) || Matches(manager->Prefs.Settings.PlayerName, "Ann ", 2))
        << manager->Prefs.Settings.PlayerName;
    EXPECT_NE(manager->Prefs.Settings.PlayerName, "Ann 99");
    EXPECT_TRUE(log.Contains("Player name force updated to Ann "));
}

// The permitted path is Locked, then New, then None; None is the end state of a skin that has been
// seen. Requests for another step leave the entry as it is.
TEST_F(PlayerPreferencesManagerTest, CustomSkinProgressionOnlyMovesForward)
{
    auto manager = Make();
    manager->Prefs.Cars.SetCustomSkinProgressionData();
    auto& list = manager->Prefs.Cars.StreetStockCustomSkinsProgression;

    // The lists have 21 entries, so 30 and -1 lie outside on either side. Both answer Locked,
    // which shows nothing to the player as available.
    EXPECT_EQ(manager->GetProgressionDataForCustomSkin(30, CarTypes::StreetStock), SkinState::Locked);
    EXPECT_EQ(manager->GetProgressionDataForCustomSkin(-1, CarTypes::StreetStock), SkinState::Locked);

    const SkinState states[] = {SkinState::None, SkinState::Locked, SkinState::New};
    for (SkinState from : states) {
        for (SkinState to : states) {
            // Put back before each of the nine combinations, because a permitted step in the round
            // before has changed it.
            list[0] = from;
            manager->SetProgressionStateDataForCustomSkin(0, CarTypes::StreetStock, to);
            const bool allowed = (from == SkinState::Locked && to == SkinState::New) ||
                                 (from == SkinState::New && to == SkinState::None);
            EXPECT_EQ(list[0], allowed ? to : from) << static_cast<int>(from) << "->" << static_cast<int>(to);
        }
    }

    // A capture of its own, so the two messages below must come from the calls that follow.
    storagetest::LogCapture capture;
    const int before = PrefsWrites();
    // A car type outside the enum changes no list, but the call still saves once.
    manager->SetProgressionStateDataForCustomSkin(0, static_cast<CarTypes>(7), SkinState::New);
    EXPECT_EQ(PrefsWrites() - before, 1);
    EXPECT_TRUE(capture.Contains("Cannot set custom skin state data - Custom Skin Index: 0 Car Type: 7"));
    // Reading falls back to the super late list. Index 8 is the first Locked entry after a top-up,
    // whereas index 0 would be None, so the answer agrees with the list named in the log.
    EXPECT_EQ(manager->GetProgressionDataForCustomSkin(8, static_cast<CarTypes>(7)), SkinState::Locked);
    EXPECT_TRUE(capture.Contains("Returning super late."));
}

// Completing the Hard level of a class concerns positions 12 and 13 of its list. Unlocking goes
// through the same forward-only rule, so a skin already seen does not become new again.
TEST_F(PlayerPreferencesManagerTest, CompletingACupUnlocksItsSkinsAtTheirTablePositions)
{
    auto manager = Make();
    manager->Prefs.Cars.SetCustomSkinProgressionData();
    auto& list = manager->Prefs.Cars.AModCustomSkinsProgression;
    list[13] = SkinState::None; // already seen: stays

    const int before = PrefsWrites();
    manager->UnlockCustomSkinForCompletingCup(CarTypes::AMod, GameConstants::CareerDifficultyLevel::Hard);

    // Two writes although only position 12 changes: the step refused at position 13 is saved as
    // well.
    EXPECT_EQ(PrefsWrites() - before, 2); // once per skin of the level
    // Checks the neighbours too: 8 to 11, 14 and 15 must still be Locked, and those outside 8 to
    // 15 None, so an offset by one would be found.
    for (std::size_t k = 0; k < list.size(); ++k) {
        const SkinState expected = k == 12 ? SkinState::New
                                 : k == 13 ? SkinState::None
                                 : (k >= 8 && k <= 15) ? SkinState::Locked
                                           : SkinState::None;
        EXPECT_EQ(list[k], expected) << k;
    }
}

TEST_F(PlayerPreferencesManagerTest, ResettingCustomisationsRestoresTheHouseSkinsWithOneWrite)
{
    auto manager = Make();
    // The list holds pointers, so the const reference still allows the entries themselves to be
    // changed.
    for (const auto& skin : manager->Prefs.Cars.CarTypeSkin) {
        skin->Driver = Driver::Tyler_Fennimoor;
        skin->HasCustomSkin = true;
        skin->HoodColor = "#000000";
        skin->AlternateSkinIndex = 3;
    }
    const int before = PrefsWrites();
    manager->ResetCustomisations();

    // All five entries are reset before the save; saving inside the loop would give five writes.
    EXPECT_EQ(PrefsWrites() - before, 1);
    for (const auto& skin : manager->Prefs.Cars.CarTypeSkin) {
        EXPECT_EQ(skin->Driver, GameConstants::GetHouseDriver(skin->CarType));
        EXPECT_EQ(skin->CarNumberStr, "001");
        EXPECT_FALSE(skin->HasCustomSkin);
        EXPECT_EQ(skin->HoodColor, "#336699");
        EXPECT_EQ(skin->AlternateSkinIndex, -1);
    }
    // The showroom is told as well, and BMod comes last because it is the last entry of the list.
    EXPECT_EQ(shown.back(), "preset Zorvex_BMod BMod -1");
}

TEST_F(PlayerPreferencesManagerTest, SkinLookupsShareTheLiveEntriesAndFallBackWithAnError)
{
    auto manager = Make();
    // The lookup hands out the live entry and not a copy, so an edit through it is an edit of the
    // tree. Callers that only want to look must not write to it.
    manager->GetSkinDataForCar(CarTypes::AMod)->CarNumberStr = "77";
    EXPECT_EQ(manager->Prefs.Cars.CarTypeSkin[3]->CarNumberStr, "77");

    EXPECT_EQ(manager->GetDriverFromLastSavedSkin(CarTypes::AMod)->DriverRef, Driver::Zorvex_AMod);
    // With the BMod entry gone the two lookups fall back differently: the skin lookup returns the
    // SuperLateModel entry, the driver lookup the house driver of BMod itself. Both log an error.
    std::erase_if(manager->Prefs.Cars.CarTypeSkin, [](const auto& s) { return s->CarType == CarTypes::BMod; });
    EXPECT_EQ(manager->GetSkinDataForCar(CarTypes::BMod)->CarType, CarTypes::SuperLateModel);
    EXPECT_TRUE(log.Contains("No skin data for car: BMod"));
    EXPECT_EQ(manager->GetDriverFromLastSavedSkin(CarTypes::BMod)->DriverRef, Driver::Zorvex_BMod);
    EXPECT_TRUE(log.Contains("Could not find driver for car type - BMod. Returning default skin."));
}

TEST_F(PlayerPreferencesManagerTest, RevertingSkinsReappliesTheEntriesRecordedAtLoad)
{
    auto manager = Started();
    // The false means that the change is shown without being saved. It must not replace the skins
    // recorded at load, or the revert would bring back the preview.
    manager->ChangePresetSkin(Driver::Tyler_Fennimoor, CarTypes::AMod, 1, false); // a preview only
    // Drops the lines from the start and the preview, so the five that follow come from the revert
    // alone.
    shown.clear();
    manager->RevertPresetSkins();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[3], "preset Zorvex_AMod AMod -1");
}

// The secrets and the device-login id never reach the log, also when the file is read back.
TEST_F(PlayerPreferencesManagerTest, SecretsStayOutOfTheLogAcrossARestart)
{
    {
        auto manager = Started();
        manager->SetSessionToken("TICKET-SECRET");
        manager->SetFBAccessToken({"FB-SECRET", "later", "42", {}});
        // Set directly in the tree, without a setter that saves. It reaches the next manager
        // because OnDestroy saves.
        manager->Prefs.Settings.HardwareDeviceId = "DEVICE-SECRET";
        manager->OnDestroy();
    }
    // A second manager on the same folder stands for the next run of the game. It gets the
    // social-login session and the device id back, but no session ticket.
    auto restarted = Started();
    EXPECT_EQ(restarted->Prefs.Settings.HardwareDeviceId, "DEVICE-SECRET");
    EXPECT_NE(restarted->Prefs.Settings.FacebookSessionJson.value_or("").find("FB-SECRET"), std::string::npos);
    EXPECT_FALSE(restarted->Prefs.Settings.PlayFabSessionToken);
    for (const char* secret : {"TICKET-SECRET", "FB-SECRET", "DEVICE-SECRET"}) {
        EXPECT_EQ(log.All().find(secret), std::string::npos) << secret;
    }
    // The device id is left out here: it is looked for in the log alone, and the restart above
    // shows that it is stored.
    for (const char* secret : {"TICKET-SECRET", "FB-SECRET"}) {
        EXPECT_EQ(ReadAll(Path()).find(secret), std::string::npos) << secret;
    }
}

// A damaged file is not the same as no file: the first-time flow stays hidden, although no data
// counts as loaded. The original text goes to the backup, and by the end of Start a readable file
// is in its place.
TEST_F(PlayerPreferencesManagerTest, AnUnreadableFileIsKeptAndTheFirstFrameCarriesOnWithDefaults)
{
    storagetest::WriteAll(Path(), "{\"Cars\":{");
    auto manager = Started();
    EXPECT_FALSE(manager->HasDataLoaded());
    EXPECT_EQ(ftueShown, 0);
    EXPECT_EQ(ReadAll(folder / "PlayerPrefs.json.bak"), "{\"Cars\":{");
    PlayerPreferences reread;
    EXPECT_TRUE(PlayerPreferencesExtension::Deserialize(reread, ReadAll(Path())).Clean());
}

TEST_F(PlayerPreferencesManagerTest, DeletingStartsFromDefaultsAndRemovesTheFile)
{
    auto manager = Started();
    // Moves the count away from its default of 5, so the check after the deletion can tell a reset
    // tree from an untouched one.
    manager->SetAIQuantity(9);
    manager->DeletePlayerSettingsFile();
    // Resetting must not save afterwards, or the file would be back at once.
    EXPECT_FALSE(fs::exists(Path()));
    EXPECT_EQ(manager->Prefs.Tracks.AIQuantity, 5);
    EXPECT_EQ(manager->LastPresetSkinsSelected().size(), 5u);
}

} // namespace
