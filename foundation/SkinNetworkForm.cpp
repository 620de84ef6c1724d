/*
 * Writes a skin record as a JSON object and rebuilds one from received text. Both directions share
 * one table of text fields, so a text field added there is both sent and read. Reading starts from
 * a default record, overlays whatever members are usable, and ends with the record check.
 */
#include "foundation/SkinNetworkForm.h"

#include "foundation/SkinRecordCheck.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace SkinNetworkForm {

namespace {

using SkinData = PlayerPreferences::CarData::SkinData;

// The text fields in the order they are written.
constexpr std::pair<const char*, std::string SkinData::*> TEXTS[] = {
    {"CustomSkinName", &SkinData::CustomSkinName}, {"CarNumberStr", &SkinData::CarNumberStr},
    {"HoodColor", &SkinData::HoodColor},           {"RoofColor", &SkinData::RoofColor},
    {"BodyColor", &SkinData::BodyColor},           {"DeckColor", &SkinData::DeckColor},
    {"WingColor", &SkinData::WingColor},           {"SkirtColor", &SkinData::SkirtColor},
    {"NoseColor", &SkinData::NoseColor},           {"NumberColor", &SkinData::NumberColor},
    {"WheelCoverColor", &SkinData::WheelCoverColor}, {"NumberOutlineColor", &SkinData::NumberOutlineColor},
};

// A missing key or a value of the wrong JSON type leaves the field as it was, so one bad member
// doesn't reject the record. A boolean isn't accepted for a number, nor a number for a boolean.
template <typename T>
void Read(const nlohmann::json& object, const char* key, T& field)
{
    const auto found = object.find(key);
    if (found == object.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (found->is_boolean()) field = found->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (found->is_string()) field = found->get<std::string>();
    } else {
        if (found->is_number_integer()) field = found->get<T>();
    }
}

} // namespace

std::string ToJson(const SkinData& skin)
{
    nlohmann::json json{
        {"Driver", static_cast<std::int32_t>(skin.Driver)},
        {"CarType", static_cast<std::int32_t>(skin.CarType)},
        {"AlternateSkinIndex", skin.AlternateSkinIndex},
        {"CarNumberFontIndex", skin.CarNumberFontIndex},
        {"HasCustomSkin", skin.HasCustomSkin},
    };
    for (const auto& [key, field] : TEXTS) json[key] = skin.*field;
    // Texts must be valid UTF-8, or dump throws.
    return json.dump();
}

std::optional<SkinData> FromJson(std::string_view text)
{
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the next test.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    SkinData skin;
    // Seeding the integers from the default record keeps its driver and class when the keys are
    // absent.
    std::int32_t driver = static_cast<std::int32_t>(skin.Driver);
    std::int32_t carType = static_cast<std::int32_t>(skin.CarType);
    Read(json, "Driver", driver);
    Read(json, "CarType", carType);
    skin.Driver = static_cast<GameConstants::Driver>(driver);
    skin.CarType = static_cast<GameConstants::CarTypes>(carType);
    Read(json, "AlternateSkinIndex", skin.AlternateSkinIndex);
    Read(json, "CarNumberFontIndex", skin.CarNumberFontIndex);
    Read(json, "HasCustomSkin", skin.HasCustomSkin);
    for (const auto& [key, field] : TEXTS) Read(json, key, skin.*field);
    // Runs last because the casts above accept any integer, even one that names no enumerator. Its
    // result can be ignored, as unsound fields are already replaced in place.
    GameConstants::CheckSkinRecord(skin);
    return skin;
}

} // namespace SkinNetworkForm
