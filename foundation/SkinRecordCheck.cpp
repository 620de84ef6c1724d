/*
 * Validates a skin record in place, field by field, logging and replacing each value that fails.
 * The order matters: the class is settled first, because the roster and custom schemes are looked
 * up by it, then the driver, whose data limits the alternate skin. One flag collects the outcome
 * and is never set back to true.
 */
#include "foundation/SkinRecordCheck.h"

#include "foundation/DriverRoster.h"
#include "foundation/HexColorUtil.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace GameConstants {

namespace {

// Always returns false, so a caller can replace a field and clear its flag in one statement.
template <typename T>
bool Replace(T& field, T value, std::string_view name, CarTypes car)
{
    engine::Log::Warning("The {0} skin's {1} is not one of its class's. Using the default.", zorvex::EnumName(car), name);
    field = std::move(value);
    return false;
}

// Exactly three characters, padded with spaces if need be: " 42" passes, "42" does not.
bool IsCarNumber(std::string_view text)
{
    return text.size() == 3 && std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '0' && c <= '9'); });
}

} // namespace

bool CheckSkinRecord(PlayerPreferences::CarData::SkinData& skin)
{
    using SkinData = PlayerPreferences::CarData::SkinData;
    const SkinData defaults;
    bool sound = true;
    if (zorvex::EnumName(skin.CarType).empty()) sound = Replace(skin.CarType, CarTypes::SuperLateModel, "class", skin.CarType);
    const CarTypes car = skin.CarType;
    const auto roster = GetDriversForCarType(car);
    if (std::find(roster.begin(), roster.end(), skin.Driver) == roster.end()) {
        sound = Replace(skin.Driver, roster.front(), "driver", car);
        // The index referred to the rejected driver's skins, so it must not carry over to the
        // replacement.
        skin.AlternateSkinIndex = -1;
    }
    const auto record = GetDriverData(skin.Driver);
    // With two alternates, -1, 0 and 1 are accepted and 2 is replaced; a driver without a record
    // allows only -1.
    const int alternates = record ? record->AlternateSkinCount : 0;
    if (skin.AlternateSkinIndex < -1 || skin.AlternateSkinIndex >= alternates) sound = Replace(skin.AlternateSkinIndex, -1, "alternate skin", car);
    const auto schemes = GetCustomSkinsForCarType(car);
    const bool known = std::any_of(schemes.begin(), schemes.end(),
                                   [&](const CustomSkinUnlock& entry) { return zorvex::EnumName(entry.first) == skin.CustomSkinName; });
    if (!known) sound = Replace(skin.CustomSkinName, defaults.CustomSkinName, "custom skin", car);
    if (!IsCarNumber(skin.CarNumberStr)) sound = Replace(skin.CarNumberStr, defaults.CarNumberStr, "car number", car);
    if (skin.CarNumberFontIndex != 1 && skin.CarNumberFontIndex != 2) sound = Replace(skin.CarNumberFontIndex, 1, "number font", car);
    const std::pair<std::string SkinData::*, const char*> colours[] = {
        {&SkinData::HoodColor, "hood colour"},     {&SkinData::RoofColor, "roof colour"},
        {&SkinData::BodyColor, "body colour"},     {&SkinData::DeckColor, "deck colour"},
        {&SkinData::WingColor, "wing colour"},     {&SkinData::SkirtColor, "skirt colour"},
        {&SkinData::NoseColor, "nose colour"},     {&SkinData::NumberColor, "number colour"},
        {&SkinData::WheelCoverColor, "wheel cover colour"}, {&SkinData::NumberOutlineColor, "number outline colour"}};
    for (const auto& [field, name] : colours) {
        const std::string& text = skin.*field;
        // The length test comes first, so the first character is read only when there is one.
        // "#FF8000" has the required shape; "FF8000" is one character short.
        if (text.size() != 7 || text[0] != '#' || !HexColorUtil::TryFromHexString(text)) sound = Replace(skin.*field, defaults.*field, name, car);
    }
    return sound;
}

} // namespace GameConstants
