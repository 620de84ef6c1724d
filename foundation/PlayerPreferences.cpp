/*
 * Supplies the default skins and steering settings of the preference tree, edits its skin entries
 * and moves the tree to and from JSON. Loading goes through a temporary tree, so a failed parse
 * costs nothing, and then replaces each sub-record whole. It tops up the sensitivity list itself,
 * but the custom skin progression lists grow only when SetCustomSkinProgressionData is called,
 * which therefore belongs after a load. A table of renamed drivers is built once at start-up.
 */
#include "foundation/PlayerPreferences.h"

#include "foundation/DriverRoster.h"
#include "platform/engine/Log.h"

namespace {

using GameConstants::CarTypes;
using GameConstants::Driver;
using SkinData = PlayerPreferences::CarData::SkinData;

// Falls back to Zorvex_SuperLate for a class that has no house driver.
Driver HouseDriverOrSuperLate(CarTypes carType)
{
    return GameConstants::GetHouseDriver(carType).value_or(Driver::Zorvex_SuperLate);
}

// Appends states for table entries beyond the end of the stored list and leaves the stored ones
// alone. With 2 stored states and 4 skins in the table, positions 0 and 1 are passed over and 2
// and 3 are added. Matching is by position only, so a skin placed ahead of existing ones in the
// table would take over another skin's stored state.
void TopUp(std::vector<GameConstants::SkinState>& progression, CarTypes carType)
{
    std::size_t position = 0;
    for (const auto& [skin, level] : GameConstants::GetCustomSkinsForCarType(carType)) {
        if (position >= progression.size()) {
            // A skin with no career level attached has nothing to unlock it, so it starts as None
            // instead of Locked.
            progression.push_back(level == GameConstants::CareerDifficultyLevel::None ? GameConstants::SkinState::None
                                                                                      : GameConstants::SkinState::Locked);
        }
        ++position;
    }
}

} // namespace

std::vector<std::shared_ptr<SkinData>> PlayerPreferences::CarData::DefaultCarTypeSkin()
{
    // Each call creates new entries, so two default trees never share skins; copying a CarData
    // does share them.
    return {
        std::make_shared<SkinData>(Driver::Zorvex_StreetStock, CarTypes::StreetStock),
        std::make_shared<SkinData>(Driver::Zorvex_SuperLate, CarTypes::SuperLateModel),
        std::make_shared<SkinData>(Driver::Zorvex_CrateLate, CarTypes::CrateLateModel),
        std::make_shared<SkinData>(Driver::Zorvex_AMod, CarTypes::AMod),
        std::make_shared<SkinData>(Driver::Zorvex_BMod, CarTypes::BMod),
    };
}

Driver PlayerPreferences::CarData::GetDriverForCarType(CarTypes carType) const
{
    for (const auto& skin : CarTypeSkin) {
        if (skin->CarType == carType) {
            return skin->Driver;
        }
    }
    engine::Log::Error("No driver data found for type: {0}. Returning default skin.",
                       KVD::Util::Helpers::EnumHelpers::Description(carType));
    return HouseDriverOrSuperLate(carType);
}

void PlayerPreferences::CarData::SetSkin(CarTypes carType, Driver driver, std::int32_t alternateSkinIndex)
{
    // No early exit, so duplicates of a class stay in step. The edit goes through the shared
    // pointers and is seen at once by whoever holds the same entries; a class without an entry
    // changes nothing.
    for (const auto& skin : CarTypeSkin) {
        if (skin->CarType == carType) {
            skin->HasCustomSkin = false;
            skin->Driver = driver;
            skin->AlternateSkinIndex = alternateSkinIndex;
        }
    }
}

void PlayerPreferences::CarData::SetCustomSkinProgressionData()
{
    // Calling this again adds nothing, because the lists are then as long as their tables.
    TopUp(StreetStockCustomSkinsProgression, CarTypes::StreetStock);
    TopUp(AModCustomSkinsProgression, CarTypes::AMod);
    TopUp(CrateLateCustomSkinsProgression, CarTypes::CrateLateModel);
    TopUp(BModCustomSkinsProgression, CarTypes::BMod);
    TopUp(SuperLateCustomSkinsProgression, CarTypes::SuperLateModel);
}

std::vector<PlayerPreferences::SettingsData::ControlSensitivity>
PlayerPreferences::SettingsData::DefaultControlsSensitivity()
{
    // The list is indexed by ControlMode value, so this order must follow the enum. The external
    // controller stays last because Deserialize appends its entry at the end.
    return {
        ControlSensitivity(GameConstants::ControlMode::DirectionalArrows),
        ControlSensitivity(GameConstants::ControlMode::VirtualWheel),
        ControlSensitivity(GameConstants::ControlMode::TiltSteering),
        DefaultExternalControllerSensitivity(),
    };
}

PlayerPreferences::SettingsData::ControlSensitivity
PlayerPreferences::SettingsData::DefaultExternalControllerSensitivity()
{
    ControlSensitivity external(GameConstants::ControlMode::ExternalController);
    external.Sensitivity = -0.5f;
    external.TiltDeadZonePercentage = 0.0f;
    return external;
}

namespace PlayerPreferencesExtension {

std::string Serialize(const PlayerPreferences& prefs)
{
    return storage::JsonWriter::Write(prefs);
}

storage::ReadReport Deserialize(PlayerPreferences& prefs, std::string_view json)
{
    PlayerPreferences parsed;
    storage::ReadReport report = storage::JsonReader::Read(json, parsed);
    if (!report.parsed) {
        return report;
    }
    // The skin entries are replaced along with Cars: pointers to skins taken before a load still
    // work but no longer belong to this tree, so holders must fetch them again.
    prefs.Cars = std::move(parsed.Cars);
    prefs.Tracks = std::move(parsed.Tracks);
    prefs.FtueData = std::move(parsed.FtueData);
    prefs.Settings = std::move(parsed.Settings);
    prefs.Controls = std::move(parsed.Controls);
    // A list stored before the external controller existed gains its entry, exactly one.
    if (prefs.Settings.ControlsSensitivity.size() < static_cast<std::size_t>(GameConstants::CONTROLMODE_LENGTH)) {
        prefs.Settings.ControlsSensitivity.push_back(PlayerPreferences::SettingsData::DefaultExternalControllerSensitivity());
    }
    return report;
}

} // namespace PlayerPreferencesExtension

const std::map<std::string, std::string> KVDSerializerStrategy::EnumFailDictionary = [] {
    // Members renamed when the roster's spellings were corrected.
    const std::pair<const char*, const char*> renames[] = {
        {"Donnie_Brackwell", "Donnie_BrackwellJr"},
        {"Jerry_Vantrell", "Jerry_VantrellIII"},
        {"Kayla_Rushgrave", "Kayla_Rushgrove"},
        {"Tara_Aldercot", "Tara_Aldercott"},
        {"Keith_Larkspur", "Keith_Larkspurr"},
    };
    std::map<std::string, std::string> dictionary;
    // Each row gives two keys, one with the underscore and one with a space. Both names in a row
    // must contain an underscore, since the result of find is used as an index unchecked; only the
    // first one is replaced.
    for (const auto& [old, current] : renames) {
        dictionary.emplace(old, current);
        std::string oldSpaced = old;
        std::string currentSpaced = current;
        oldSpaced[oldSpaced.find('_')] = ' ';
        currentSpaced[currentSpaced.find('_')] = ' ';
        dictionary.emplace(oldSpaced, currentSpaced);
    }
    return dictionary;
}();
