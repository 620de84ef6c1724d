/*
 * Checks the preference tree and its JSON form on their own, then the class that moves the tree to
 * and from disk. The first half works on text and objects in memory: defaults, reading with gaps,
 * list top-ups and fallbacks. The second half uses a real folder and passes data from one
 * PlayerPreferencesFile to the next through the disk, covering login secrets, damaged input,
 * failed writes and permissions. Save answers with the text it wrote, or an empty string on
 * failure, and Read tells a missing file from an unreadable one; many checks rest on these two
 * results.
 */
#include "foundation/PlayerPreferences.h"
#include "foundation/PlayerPreferencesFile.h"
#include "tests/foundation/StoredStateTestSupport.h"

#include <functional>
#include <vector>

namespace {

using GameConstants::CarTypes;
using GameConstants::ControlMode;
using GameConstants::Driver;
using GameConstants::SkinState;
using storagetest::ReadAll;
using storagetest::WriteAll;
namespace fs = std::filesystem;

// Reads into a newly built tree, so a key absent from the text shows its default in the result. A
// caller that expects complaints, or none, passes a report to receive them.
PlayerPreferences Parse(const std::string& json, storage::ReadReport* report = nullptr)
{
    PlayerPreferences prefs;
    storage::ReadReport read = PlayerPreferencesExtension::Deserialize(prefs, json);
    if (report) {
        *report = read;
    }
    return prefs;
}

// Writing, reading and writing again must give the same text. Comparing text covers the skins too,
// which the tree holds through pointers.
TEST(PlayerPreferences, AFreshTreeWrittenAndReadBackIsEqual)
{
    PlayerPreferences fresh;
    const std::string text = PlayerPreferencesExtension::Serialize(fresh);
    storage::ReadReport report;
    PlayerPreferences read = Parse(text, &report);

    EXPECT_TRUE(report.Clean());
    EXPECT_EQ(PlayerPreferencesExtension::Serialize(read), text);
    EXPECT_EQ(read.Settings, fresh.Settings);
    // Fixed fragments of the text pin down key order, enums written as names, whole float values
    // written without a decimal point (100, 0) and an unset optional written as null.
    EXPECT_TRUE(text.starts_with(R"({"Cars":{"HotLapsCarType":"SuperLateModel",)"));
    EXPECT_NE(text.find(R"("Controls":{"HasControlMaps":false,"InputBehaviours":[],"ControlMaps":[]}})"), std::string::npos);
    EXPECT_NE(text.find(R"({"ControlMode":"ExternalController","Sensitivity":-0.5,"TiltDeadZonePercentage":0})"),
              std::string::npos);
    EXPECT_NE(text.find(R"("MusicVolume":100,)"), std::string::npos);
    EXPECT_NE(text.find(R"("HiddenPlayerName":null,)"), std::string::npos);
}

// The order matters as well as the pairs: other tests reach the AMod entry by its position, 3.
TEST(PlayerPreferences, DefaultSkinsHoldTheHouseDriverOfEachClass)
{
    PlayerPreferences::CarData cars;
    ASSERT_EQ(cars.CarTypeSkin.size(), 5u);
    const std::pair<Driver, CarTypes> expected[] = {
        {Driver::Zorvex_StreetStock, CarTypes::StreetStock}, {Driver::Zorvex_SuperLate, CarTypes::SuperLateModel},
        {Driver::Zorvex_CrateLate, CarTypes::CrateLateModel}, {Driver::Zorvex_AMod, CarTypes::AMod},
        {Driver::Zorvex_BMod, CarTypes::BMod}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(cars.CarTypeSkin[i]->Driver, expected[i].first);
        EXPECT_EQ(cars.CarTypeSkin[i]->CarType, expected[i].second);
    }
    // A SkinData built by itself does not follow the pairing above: its driver is the StreetStock
    // one and its car type SuperLateModel. The list of a new CarData has both fields set for each
    // entry.
    PlayerPreferences::CarData::SkinData plain;
    EXPECT_EQ(plain.Driver, Driver::Zorvex_StreetStock);
    EXPECT_EQ(plain.CarType, CarTypes::SuperLateModel);
}

// One entry is appended, whatever is lacking: two stored entries become three and three become
// four. The list is not filled up to the full set of modes.
TEST(PlayerPreferences, AShortSensitivityListGainsExactlyOneExternalControllerEntry)
{
    const std::string two = R"({"Settings":{"ControlsSensitivity":[{"ControlMode":"DirectionalArrows","Sensitivity":1.5},{"ControlMode":"VirtualWheel"}]}})";
    const std::string three = R"({"Settings":{"ControlsSensitivity":[{"ControlMode":"DirectionalArrows"},{"ControlMode":"VirtualWheel"},{"ControlMode":"TiltSteering"}]}})";
    for (const auto& [json, size] : {std::pair{two, 3u}, std::pair{three, 4u}}) {
        const auto list = Parse(json).Settings.ControlsSensitivity;
        ASSERT_EQ(list.size(), size);
        EXPECT_EQ(list.back(), PlayerPreferences::SettingsData::DefaultExternalControllerSensitivity());
        EXPECT_EQ(list.back().ControlMode, ControlMode::ExternalController);
    }
    // The stored entries stay in front with their values; the addition goes to the end.
    EXPECT_EQ(Parse(two).Settings.ControlsSensitivity[0].Sensitivity, 1.5f);
}

TEST(PlayerPreferences, ReadingKeepsDefaultsForMissingKeysAndIgnoresCase)
{
    // A nearly empty document stands for a file with most keys absent. Just the one value given
    // may differ from the defaults.
    PlayerPreferences read = Parse(R"({"Tracks":{"AIQuantity":7}})");
    PlayerPreferences expected;
    expected.Tracks.AIQuantity = 7;
    EXPECT_EQ(PlayerPreferencesExtension::Serialize(read), PlayerPreferencesExtension::Serialize(expected));

    // Enum names are matched without regard to case, so "noassist" finds NoAssist.
    EXPECT_EQ(Parse(R"({"Settings":{"SteerAssist":"noassist"}})").Settings.SteerAssist,
              GameConstants::SteeringAssistState::NoAssist);
}

// An empty list is filled to 21 entries, of which positions 8 to 15 start as Locked and the others
// as None. A list that already has entries is extended and keeps what it has.
TEST(PlayerPreferences, ProgressionTopUpAppendsOnlyTheSkinsAddedSinceTheListWasStored)
{
    PlayerPreferences::CarData cars;
    cars.SetCustomSkinProgressionData();
    ASSERT_EQ(cars.StreetStockCustomSkinsProgression.size(), 21u);
    for (std::size_t k = 0; k < 21; ++k) {
        EXPECT_EQ(cars.StreetStockCustomSkinsProgression[k], k >= 8 && k <= 15 ? SkinState::Locked : SkinState::None) << k;
    }
    EXPECT_EQ(cars.SuperLateCustomSkinsProgression, cars.StreetStockCustomSkinsProgression);

    // Sixteen entries, all New, a value that the top-up itself does not produce, so any stored
    // entry that was overwritten would show. The five appended ones are positions 16 to 20, all
    // outside the locked range and therefore None.
    std::vector<SkinState> stored(16, SkinState::New);
    cars.AModCustomSkinsProgression = stored;
    cars.SetCustomSkinProgressionData();
    ASSERT_EQ(cars.AModCustomSkinsProgression.size(), 21u);
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), cars.AModCustomSkinsProgression.begin()));
    EXPECT_EQ(std::count(cars.AModCustomSkinsProgression.begin() + 16, cars.AModCustomSkinsProgression.end(), SkinState::None), 5);
}

TEST(PlayerPreferences, DriverForACarTypeFallsBackToTheHouseDriverWithAnError)
{
    PlayerPreferences::CarData cars;
    EXPECT_EQ(cars.GetDriverForCarType(CarTypes::AMod), Driver::Zorvex_AMod);
    // Removes the entry so that the lookup finds nothing and has to fall back to the house driver
    // of the class asked for.
    std::erase_if(cars.CarTypeSkin, [](const auto& skin) { return skin->CarType == CarTypes::BMod; });
    storagetest::LogCapture log;
    EXPECT_EQ(cars.GetDriverForCarType(CarTypes::BMod), Driver::Zorvex_BMod);
    EXPECT_TRUE(log.Contains("No driver data found for type: BMod. Returning default skin."));
    // For a value that is no class at all there is no house driver of its own, and the answer is
    // the super late one.
    EXPECT_EQ(cars.GetDriverForCarType(static_cast<CarTypes>(9)), Driver::Zorvex_SuperLate);
}

// Choosing a preset switches the custom skin off but does not erase it: the colour and the number
// stay for when the player returns to it.
TEST(PlayerPreferences, SetSkinChangesDriverAndAlternateButKeepsColoursAndNumber)
{
    PlayerPreferences::CarData cars;
    // A reference into the list, so the checks below see what SetSkin changed.
    auto& skin = *cars.CarTypeSkin[3]; // AMod
    skin.HasCustomSkin = true;
    skin.HoodColor = "#123456";
    skin.CarNumberStr = "42";
    cars.SetSkin(CarTypes::AMod, Driver::Tyler_Fennimoor, 2);
    EXPECT_FALSE(skin.HasCustomSkin);
    EXPECT_EQ(skin.Driver, Driver::Tyler_Fennimoor);
    EXPECT_EQ(skin.AlternateSkinIndex, 2);
    EXPECT_EQ(skin.HoodColor, "#123456");
    EXPECT_EQ(skin.CarNumberStr, "42");
}

// Retired driver names in stored files are translated through this map. A key that was still in
// the roster would redirect a valid driver, and a target that was not would translate to nothing.
TEST(PlayerPreferences, TheRenameMapLeadsFromRetiredNamesToRosterMembers)
{
    const auto& renames = KVDSerializerStrategy::EnumFailDictionary;
    ASSERT_EQ(renames.size(), 10u);
    for (const auto& [old, current] : renames) {
        // The map holds names with spaces as well as with underscores, while enum members have
        // underscores, so both sides are brought to that form before the lookup.
        std::string oldMember = old;
        std::string currentMember = current;
        std::replace(oldMember.begin(), oldMember.end(), ' ', '_');
        std::replace(currentMember.begin(), currentMember.end(), ' ', '_');
        EXPECT_FALSE(zorvex::EnumFromName<Driver>(oldMember)) << old;
        EXPECT_TRUE(zorvex::EnumFromName<Driver>(currentMember)) << current;
        // Both names of a pair must use the same spelling, spaces or underscores, so that the
        // replacement has the form of the text it replaces.
        EXPECT_EQ(old.find('_') == std::string::npos, current.find('_') == std::string::npos) << old;
    }
}

class PlayerPreferencesFileTest : public storedstate::DataFolderFixture {
protected:
    // Builds a new object on each call. What one call saved can reach the next only through the
    // folder, as after a restart.
    PlayerPreferencesFile File() { return PlayerPreferencesFile(folder.Path(), CountingOps()); }
    fs::path Path() { return folder / "PlayerPrefs.json"; }
};

// Neither login secret nor the device-login id reaches the file or the log; the social-login
// session comes back from the protected store and the ticket stays in memory only.
TEST_F(PlayerPreferencesFileTest, SecretsNeverReachTheFileOrTheLog)
{
    PlayerPreferences prefs;
    // Each value ends in a marker of its own, so a search tells which one turned up and finds it
    // even where the text around it was changed.
    prefs.Settings.PlayFabSessionToken = "TICKET-0xSECRET1";
    prefs.Settings.FacebookSessionJson = R"({"access_token":"EAAB-SECRET2"})";
    prefs.Settings.HardwareDeviceId = "DEVICE-SECRET3";

    const std::string written = File().Save(prefs);
    PlayerPreferences read;
    // Read must not touch the ticket: the value already in memory is expected back, neither
    // cleared nor replaced by the blank in the file.
    read.Settings.PlayFabSessionToken = "in-memory";
    ASSERT_EQ(File().Read(read), PlayerPreferencesFile::ReadResult::Loaded);

    // Looks in the three places the text could go: the string returned by Save, the file on disk
    // and the log, which receives the parsed text.
    for (const std::string& text : {written, ReadAll(Path()), log.All()}) {
        EXPECT_EQ(text.find("SECRET1"), std::string::npos);
        EXPECT_EQ(text.find("SECRET2"), std::string::npos);
    }
    EXPECT_EQ(log.All().find("SECRET3"), std::string::npos);
    EXPECT_TRUE(log.Contains("Parsing Prefs: "));
    // The keys stay in the file with empty values instead of being left out.
    EXPECT_NE(ReadAll(Path()).find(R"("PlayFabSessionToken":"",)"), std::string::npos);
    EXPECT_NE(ReadAll(Path()).find(R"("FacebookSessionJson":"",)"), std::string::npos);
    // Goes through each file in the folder, the protected store included, so the session must not
    // appear there as plain text either.
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        EXPECT_EQ(ReadAll(entry.path()).find("SECRET2"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(read.Settings.FacebookSessionJson, prefs.Settings.FacebookSessionJson);
    EXPECT_EQ(read.Settings.PlayFabSessionToken, "in-memory");
    EXPECT_EQ(read.Settings.HardwareDeviceId, "DEVICE-SECRET3");
}

TEST_F(PlayerPreferencesFileTest, ASessionInAnOlderFileMovesToTheProtectedStore)
{
    PlayerPreferences prefs;
    std::string older = PlayerPreferencesExtension::Serialize(prefs);
    const std::string blank = R"("FacebookSessionJson":null)";
    // Puts a session into the text as an older file had it. If the null entry were ever written
    // differently, find would return npos and replace would throw, so the test cannot pass without
    // having set up its case.
    older.replace(older.find(blank), blank.size(), R"("FacebookSessionJson":"OLD-SECRET")");
    WriteAll(Path(), older);

    PlayerPreferences read;
    // Reading takes the session from the file when the file has one; the save that follows moves
    // it into the store and blanks it in the file.
    ASSERT_EQ(File().Read(read), PlayerPreferencesFile::ReadResult::Loaded);
    EXPECT_EQ(read.Settings.FacebookSessionJson, "OLD-SECRET");
    File().Save(read);
    EXPECT_EQ(ReadAll(Path()).find("OLD-SECRET"), std::string::npos);

    PlayerPreferences again;
    File().Read(again);
    // The file no longer has the session at this point, so it can only have come from the store.
    EXPECT_EQ(again.Settings.FacebookSessionJson, "OLD-SECRET");
}

// An older file's session must survive a store that is damaged or cannot be written: a damaged
// key gives way to a new one and the session moves into the store; a store that cannot take it
// leaves the session where it was.
TEST_F(PlayerPreferencesFileTest, TheFileKeepsItsSessionUntilTheStoreHoldsIt)
{
    // The damage is done to the key file before the first read; storeTakesIt says whether the
    // session is then expected to leave the preference file.
    struct Case {
        const char* name;
        std::function<void(const fs::path& key)> damage;
        bool storeTakesIt;
    };
    // Text that is no key can be replaced by a new key. A directory under the key's name cannot be
    // written as a file, so the store has no way to take the session.
    const std::vector<Case> cases = {
        {"damaged key", [](const fs::path& key) { WriteAll(key, "not a key"); }, true},
        {"store that cannot be written", [](const fs::path& key) { fs::create_directory(key); }, false},
    };
    for (const Case& c : cases) {
        // Clears what the case before left behind. remove_all is needed because the key may be a
        // directory, and it does nothing for a name that is absent.
        for (const char* name : {"PlayerPrefs.json", "Credentials.key", "Credentials.bin", "Credentials.key.bak"}) {
            fs::remove_all(folder / name);
        }
        PlayerPreferences prefs;
        std::string older = PlayerPreferencesExtension::Serialize(prefs);
        const std::string blank = R"("FacebookSessionJson":null)";
        older.replace(older.find(blank), blank.size(), R"("FacebookSessionJson":"OLD-SECRET")");
        WriteAll(Path(), older);
        c.damage(folder / "Credentials.key");

        PlayerPreferences read;
        ASSERT_EQ(File().Read(read), PlayerPreferencesFile::ReadResult::Loaded) << c.name;
        // The save of the preferences itself succeeds in both cases; trouble with the store must
        // not cost the player the other settings.
        ASSERT_FALSE(File().Save(read).empty()) << c.name;
        // Compares two booleans: the session is gone from the file exactly when the store took it.
        // Blanking it in the other case would lose the login.
        EXPECT_EQ(ReadAll(Path()).find("OLD-SECRET") == std::string::npos, c.storeTakesIt) << c.name;
        PlayerPreferences again;
        File().Read(again);
        EXPECT_EQ(again.Settings.FacebookSessionJson, "OLD-SECRET") << c.name;
        if (c.storeTakesIt) {
            // The damaged key is kept next to its replacement with its text unchanged.
            EXPECT_EQ(ReadAll(folder / "Credentials.key.bak"), "not a key");
        }
    }
}

// Each bad file gives the defaults (or keeps every usable value), a log line, and a .bak copy of
// exactly what was there; nothing throws.
TEST_F(PlayerPreferencesFileTest, BadFilesFallBackAndAreKeptAsBackup)
{
    struct Case {
        const char* name;
        std::string text;
        PlayerPreferencesFile::ReadResult result;
        const char* logged;
    };
    // Text that cannot be parsed as an object gives Unreadable and plain defaults. A single bad
    // value gives Loaded, and the log names its path, such as Tracks.AIQuantity. The ZVM track
    // stands beside each of those bad values to show that the rest is still read. 1e30 is too
    // large for an integer and 1e300 for a float. The 200000 nested brackets are balanced, so that
    // text is refused for its depth and not for its syntax.
    const Case cases[] = {
        {"corrupt JSON", R"({"Cars":{"HotLapsCarType":"AMod",)", PlayerPreferencesFile::ReadResult::Unreadable, "Failed parsing"},
        {"not an object", "[]", PlayerPreferencesFile::ReadResult::Unreadable, "Failed parsing"},
        {"empty", "", PlayerPreferencesFile::ReadResult::Unreadable, "Failed parsing"},
        {"wrong type", R"({"Tracks":{"AIQuantity":"seven","HotLapsTrack":"ZVM"}})", PlayerPreferencesFile::ReadResult::Loaded,
         "Tracks.AIQuantity"},
        {"unknown member", R"({"Settings":{"SteerAssist":"Autopilot"},"Tracks":{"HotLapsTrack":"ZVM"}})",
         PlayerPreferencesFile::ReadResult::Loaded, "Settings.SteerAssist"},
        {"huge number", R"({"Tracks":{"AIQuantity":1e30,"HotLapsTrack":"ZVM"}})", PlayerPreferencesFile::ReadResult::Loaded,
         "Tracks.AIQuantity"},
        {"huge float", R"({"Settings":{"MusicVolume":1e300},"Tracks":{"HotLapsTrack":"ZVM"}})",
         PlayerPreferencesFile::ReadResult::Loaded, "Settings.MusicVolume"},
        {"null record", R"({"Cars":null,"Tracks":{"HotLapsTrack":"ZVM"}})", PlayerPreferencesFile::ReadResult::Loaded, "Cars"},
        {"null skin", R"({"Cars":{"CarTypeSkin":[null]},"Tracks":{"HotLapsTrack":"ZVM"}})",
         PlayerPreferencesFile::ReadResult::Loaded, "Cars.CarTypeSkin[0]"},
        {"deeply nested", R"({"Cars":)" + std::string(200000, '[') + std::string(200000, ']') +
                              R"(,"Tracks":{"HotLapsTrack":"ZVM"}})",
         PlayerPreferencesFile::ReadResult::Unreadable, "nested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this and the cleared log, what the case before left could satisfy the checks of
        // this one.
        fs::remove(folder / "PlayerPrefs.json.bak");
        WriteAll(Path(), c.text);
        log.lines.clear();

        PlayerPreferences prefs;
        EXPECT_EQ(File().Read(prefs), c.result);

        EXPECT_TRUE(log.Contains(c.logged)) << log.All();
        EXPECT_EQ(ReadAll(folder / "PlayerPrefs.json.bak"), c.text);
        if (c.result == PlayerPreferencesFile::ReadResult::Loaded) {
            EXPECT_EQ(prefs.Tracks.HotLapsTrack, GameConstants::Tracks::ZVM); // the usable values are kept
            // A value that could not be used leaves the default of 5 in place; in the cases
            // without this key it is the default as well.
            EXPECT_EQ(prefs.Tracks.AIQuantity, 5);
            for (const auto& skin : prefs.Cars.CarTypeSkin) {
                // A null in the skin list must not become a null pointer, because the lookups go
                // through each entry without looking for one.
                EXPECT_NE(skin, nullptr);
            }
        } else {
            EXPECT_EQ(PlayerPreferencesExtension::Serialize(prefs), PlayerPreferencesExtension::Serialize(PlayerPreferences()));
        }
        // The next save writes a valid file again.
        ASSERT_FALSE(File().Save(prefs).empty());
        PlayerPreferences again;
        EXPECT_EQ(File().Read(again), PlayerPreferencesFile::ReadResult::Loaded);
    }
}

// A partly usable file stays where it is until a whole new file replaces it: a save that fails
// right after the read leaves it (and its backup) for the next start.
TEST_F(PlayerPreferencesFileTest, AFileWithBadValuesSurvivesAFailedSaveAfterIt)
{
    const std::string text = R"({"Tracks":{"AIQuantity":"seven","HotLapsTrack":"ZVM"}})";
    WriteAll(Path(), text);
    PlayerPreferences prefs;
    ASSERT_EQ(File().Read(prefs), PlayerPreferencesFile::ReadResult::Loaded);
    *failWrites = true;
    // An empty result means that nothing was written; the original and its backup must then both
    // still have the old text.
    EXPECT_EQ(File().Save(prefs), "");
    EXPECT_EQ(ReadAll(Path()), text);
    EXPECT_EQ(ReadAll(folder / "PlayerPrefs.json.bak"), text);
}

TEST_F(PlayerPreferencesFileTest, AFileThatCannotBeOpenedIsKeptAsBackup)
{
    // Permission bits do not stop root, so the file would open and there would be nothing to test.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root opens every file";
    }
    // Valid JSON, so that the refusal can come from opening the file and not from its text.
    WriteAll(Path(), "{}");
    fs::permissions(Path(), fs::perms::none);
    PlayerPreferences prefs;
    EXPECT_EQ(File().Read(prefs), PlayerPreferencesFile::ReadResult::Unreadable);
    EXPECT_TRUE(fs::exists(folder / "PlayerPrefs.json.bak"));
}

// Reading also restores the owner's write permission. Without that the settings would load but
// later changes might not be stored.
TEST_F(PlayerPreferencesFileTest, AReadOnlyFileIsReadAndAfterwardsWritten)
{
    PlayerPreferences prefs;
    prefs.Tracks.AIQuantity = 11;
    File().Save(prefs);
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    PlayerPreferences read;
    ASSERT_EQ(File().Read(read), PlayerPreferencesFile::ReadResult::Loaded);
    EXPECT_EQ(read.Tracks.AIQuantity, 11);
    EXPECT_TRUE((fs::status(Path()).permissions() & fs::perms::owner_write) != fs::perms::none);
    read.Tracks.AIQuantity = 12;
    EXPECT_FALSE(File().Save(read).empty());
    EXPECT_NE(ReadAll(Path()).find(R"("AIQuantity":12)"), std::string::npos);
}

// The old text must remain complete when the write fails, with nothing cut off or mixed in from
// the new one.
TEST_F(PlayerPreferencesFileTest, AnInterruptedWriteLeavesTheOldFileWhole)
{
    PlayerPreferences prefs;
    prefs.Tracks.AIQuantity = 11;
    const std::string old = File().Save(prefs);

    prefs.Tracks.AIQuantity = 12;
    *failWrites = true;
    EXPECT_EQ(File().Save(prefs), "");
    EXPECT_TRUE(log.Contains("Failed saving Stats to disk. Error: "));
    EXPECT_EQ(ReadAll(Path()), old);
    EXPECT_EQ(prefs.Tracks.AIQuantity, 12); // the tree in memory is unchanged

    *failWrites = false;
    // The same tree is saved again unchanged, so after a failure a caller needs no more than
    // another call to Save.
    EXPECT_NE(File().Save(prefs), "");
    EXPECT_NE(ReadAll(Path()).find(R"("AIQuantity":12)"), std::string::npos);
}

TEST_F(PlayerPreferencesFileTest, AMissingFolderIsCreatedAndAnUnusableOneFailsWithALogLine)
{
    // Two levels are absent, so creating just the last folder would not be enough.
    PlayerPreferencesFile nested(folder / "not" / "yet", CountingOps());
    EXPECT_FALSE(nested.Save(PlayerPreferences()).empty());
    EXPECT_TRUE(fs::exists(folder / "not" / "yet" / "PlayerPrefs.json"));

    // An ordinary file where the folder should be makes it impossible to create one. Save then
    // fails with a log line and without throwing, and Read reports NoFile, as for a new player.
    WriteAll(folder / "plain-file", "x");
    PlayerPreferencesFile blocked(folder / "plain-file", CountingOps());
    EXPECT_EQ(blocked.Save(PlayerPreferences()), "");
    EXPECT_TRUE(log.Contains("Failed saving Stats to disk."));
    PlayerPreferences prefs;
    EXPECT_EQ(blocked.Read(prefs), PlayerPreferencesFile::ReadResult::NoFile);
}

// Redaction produces the text meant for the log. It blanks the device id along with the two login
// secrets and leaves other values, such as the player name, readable.
TEST(PlayerPreferencesFileRedaction, BlanksSecretsAndHidesTextThatIsNotJson)
{
    const std::string text =
        R"({"Settings":{"PlayerName":"Ann","PlayFabSessionToken":"t1","FacebookSessionJson":"f2","HardwareDeviceId":"d3"}})";
    EXPECT_EQ(PlayerPreferencesFile::Redacted(text),
              R"({"Settings":{"PlayerName":"Ann","PlayFabSessionToken":"","FacebookSessionJson":"","HardwareDeviceId":""}})");
    // Cut off before its closing braces, this cannot be parsed, so there are no fields to blank
    // one by one. The check asks just that the value is absent and leaves the replacement text
    // open.
    const std::string broken = R"({"Settings":{"FacebookSessionJson":"f2")";
    EXPECT_EQ(PlayerPreferencesFile::Redacted(broken).find("f2"), std::string::npos);
}

} // namespace
