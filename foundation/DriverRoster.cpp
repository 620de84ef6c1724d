/*
 * Answers lookups from a class or driver to rosters, skin tables, profile records and resource
 * paths. Rosters and skin tables are constants picked by a switch on the class, while records come
 * from a replaceable query that falls back to the shipped ones. The private Known... helpers
 * report a class outside the five as empty or null, and the public functions decide whether to
 * log, substitute the super late model data or return nothing. The alternate-skin totals are the
 * one result cached here, and installing a query clears them.
 */
#include "foundation/DriverRoster.h"

#include "foundation/EnumHelpers.h"
#include "platform/engine/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace GameConstants {

namespace {

using KVD::Util::Helpers::EnumHelpers::Description;

// The function-local static is built on the first call, so a query can be installed or read during
// static initialisation. Returning a reference lets the setter assign to the same object the
// lookups read.
std::function<std::span<const KVDDriver>()>& RegisteredDriversQuery()
{
    static std::function<std::span<const KVDDriver>()> query;
    return query;
}

// The query runs again on every lookup, so record lookups follow the current source. The span is
// only a view; the source must keep its records alive while a lookup reads them.
std::span<const KVDDriver> RegisteredDrivers()
{
    const auto& query = RegisteredDriversQuery();
    return query ? query() : ShippedDriverRecords();
}

// Sums of AlternateSkinCount over each class roster, -1 until first asked for.
int _totalAlternateSuperLateSkins = -1;
int _totalAlternateAModSkins = -1;
int _totalAlternateCrateLateSkins = -1;
int _totalAlternateBModSkins = -1;
int _totalAlternateStreetStockSkins = -1;

// Gives the address of the class's cached total so that callers can both read and reset it; null
// marks a class outside the five.
int* AlternateSkinTotal(CarTypes carType)
{
    switch (carType) {
    case CarTypes::SuperLateModel: return &_totalAlternateSuperLateSkins;
    case CarTypes::AMod: return &_totalAlternateAModSkins;
    case CarTypes::CrateLateModel: return &_totalAlternateCrateLateSkins;
    case CarTypes::BMod: return &_totalAlternateBModSkins;
    case CarTypes::StreetStock: return &_totalAlternateStreetStockSkins;
    }
    return nullptr;
}

// The roster of one of the five classes; empty for any other value.
std::span<const Driver> KnownRoster(CarTypes carType)
{
    switch (carType) {
    case CarTypes::SuperLateModel: return SuperLateModelDrivers;
    case CarTypes::AMod: return AModDrivers;
    case CarTypes::CrateLateModel: return CrateLateModelDrivers;
    case CarTypes::BMod: return BModDrivers;
    case CarTypes::StreetStock: return StreetStockDrivers;
    }
    return {};
}

// Null, unlike a fallback table, lets each caller log its own message before substituting one.
const CustomSkinUnlockTable* KnownCustomSkins(CarTypes carType)
{
    switch (carType) {
    case CarTypes::SuperLateModel: return &SuperLateModelCustomSkins;
    case CarTypes::AMod: return &AModCustomSkins;
    case CarTypes::CrateLateModel: return &CrateLateModelCustomSkins;
    case CarTypes::BMod: return &BModCustomSkins;
    case CarTypes::StreetStock: return &StreetStockCustomSkins;
    }
    return nullptr;
}

// The two pieces of a member name around its "_" and the livery suffix, as the skin files are
// named: "Zorvex", "SuperLate", "_2".
struct DriverPathParts {
    std::string first;
    std::string second;
    std::string suffix;
};

// Donnie_BrackwellJr with index 2 gives "Donnie", "BrackwellJr" and "_2".
DriverPathParts PathParts(Driver driver, int alternateSkinIndex)
{
    const std::string name = Description(driver);
    // Without an underscore, find gives npos, so substr keeps the whole name as the first part and
    // the second stays empty.
    const auto split = name.find('_');
    DriverPathParts parts;
    parts.first = name.substr(0, split);
    if (split != std::string::npos) {
        const std::string rest = name.substr(split + 1);
        // Stops at the next underscore, so anything after a second one is left out of the path.
        parts.second = rest.substr(0, rest.find('_'));
    }
    // Only -1 means no suffix; index 0 gives "_0".
    if (alternateSkinIndex != -1) {
        parts.suffix = fmt::format("_{0}", alternateSkinIndex);
    }
    return parts;
}

// The patterns see the class as {0}, the two name parts as {1} and {2}, and the suffix as {3}. The
// suffix brings its own underscore, so a pattern shouldn't add one before it.
std::string FormatDriverPath(std::string_view pattern, Driver driver, CarTypes carType,
                             int alternateSkinIndex)
{
    const DriverPathParts parts = PathParts(driver, alternateSkinIndex);
    return fmt::format(fmt::runtime(pattern), Description(carType), parts.first, parts.second,
                       parts.suffix);
}

} // namespace

// The totals are reset only here. If an installed query starts to return different records, totals
// already counted keep their old sums until a query is installed again.
void SetRegisteredDriversQuery(std::function<std::span<const KVDDriver>()> query)
{
    RegisteredDriversQuery() = std::move(query);
    for (const CarTypes carType : {CarTypes::SuperLateModel, CarTypes::AMod,
                                   CarTypes::CrateLateModel, CarTypes::BMod,
                                   CarTypes::StreetStock}) {
        *AlternateSkinTotal(carType) = -1;
    }
}

// Returns a copy, so the result outlives the span it was found in. If a driver is registered
// twice, the first record wins.
std::optional<KVDDriver> GetDriverData(Driver driver)
{
    const auto records = RegisteredDrivers();
    const auto found = std::ranges::find(records, driver, &KVDDriver::DriverRef);
    if (found == records.end()) {
        engine::Log::Error("No registered driver data for {0}", Description(driver));
        return std::nullopt;
    }
    return *found;
}

// An unknown name is silent, but a valid member without a record still logs an error through the
// overload above. The career merge calls this to decide whether a stored name needs its
// replacement looked up.
std::optional<KVDDriver> GetDriverData(std::string_view memberName)
{
    const auto driver = zorvex::EnumFromName<Driver>(memberName);
    if (!driver) {
        return std::nullopt;
    }
    return GetDriverData(*driver);
}

std::optional<KVDDriver> GetDriverDataFromRealName(std::string_view realName)
{
    const auto records = RegisteredDrivers();
    const auto found = std::ranges::find(records, realName, &KVDDriver::RealName);
    if (found == records.end()) {
        return std::nullopt;
    }
    // Looks the driver up again by member, so the result is the same record that GetDriverData
    // gives for that driver.
    return GetDriverData(found->DriverRef);
}

// Relies on each roster listing its Zorvex driver first; reordering a roster would change the
// preset used when a livery fails to load.
std::optional<Driver> GetHouseDriver(CarTypes carType)
{
    const auto roster = KnownRoster(carType);
    if (roster.empty()) {
        return std::nullopt;
    }
    return roster.front();
}

std::span<const Driver> GetDriversForCarType(CarTypes carType)
{
    const auto roster = KnownRoster(carType);
    if (roster.empty()) {
        engine::Log::Error("No drivers found for {0}.", Description(carType));
        return SuperLateModelDrivers;
    }
    return roster;
}

// These are the enumeration member names, not RealName, so they can be passed back to
// GetDriverData. An unknown class yields the super late names, with the error logged by the roster
// lookup.
std::vector<std::string> GetDriverNamesForCarType(CarTypes carType)
{
    std::vector<std::string> names;
    for (const Driver driver : GetDriversForCarType(carType)) {
        names.push_back(Description(driver));
    }
    return names;
}

std::span<const CustomSkinUnlock> GetCustomSkinsForCarType(CarTypes carType)
{
    if (const auto* table = KnownCustomSkins(carType)) {
        return *table;
    }
    engine::Log::Error("No drivers found for {0}.", Description(carType));
    return SuperLateModelCustomSkins;
}

// The match is exact, not cumulative: Easy gives CustomSkin8 and CustomSkin9, Medium only
// CustomSkin10 and CustomSkin11. None gives the 13 schemes open from the start.
std::vector<CustomSkinUnlock> GetCustomCarSkinsForCareerDifficulty(CarTypes carType,
                                                                   CareerDifficultyLevel level)
{
    const CustomSkinUnlockTable* table = KnownCustomSkins(carType);
    if (table == nullptr) {
        engine::Log::Error(
            "Could not find custom skins - Car Type: {0} Career Difficulty: {1}. Returning Super Late's",
            Description(carType), Description(level));
        table = &SuperLateModelCustomSkins;
    }
    std::vector<CustomSkinUnlock> skins;
    std::ranges::copy_if(*table, std::back_inserter(skins),
                         [level](const CustomSkinUnlock& entry) { return entry.second == level; });
    return skins;
}

int GetTotalAlternateSkinsForCarType(CarTypes carType)
{
    int* total = AlternateSkinTotal(carType);
    if (total == nullptr) {
        engine::Log::Error("No alternate skins found for car type: {0}", Description(carType));
        return 0;
    }
    // A negative total means not counted yet, so a real sum of 0 is kept and not counted again.
    if (*total < 0) {
        int sum = 0;
        // Drivers without a record add nothing, and their errors are logged during this one count
        // instead of on each call.
        for (const Driver driver : KnownRoster(carType)) {
            if (const auto record = GetDriverData(driver)) {
                sum += record->AlternateSkinCount;
            }
        }
        *total = sum;
    }
    return *total;
}

std::string DriverResourcePath(Driver driver, CarTypes carType, int alternateSkinIndex)
{
    return FormatDriverPath(DRIVER_RESOURCE_FILE_PATH, driver, carType, alternateSkinIndex);
}

std::string DriverThumbnailResourcePath(Driver driver, CarTypes carType, int alternateSkinIndex)
{
    return FormatDriverPath(DRIVER_THUMBNAIL_RESOURCE_FILE_PATH, driver, carType,
                            alternateSkinIndex);
}

// The two late model classes share one folder and the two modified classes another, so one skin
// file serves both classes of a pair. The skin name goes into the path as given.
std::string CustomSkinResourcePath(std::string_view skinName, CarTypes carType)
{
    std::string folder;
    switch (carType) {
    case CarTypes::SuperLateModel:
    case CarTypes::CrateLateModel: folder = CUSTOM_SKINS_LATE_MODEL_FOLDER_NAME; break;
    case CarTypes::AMod:
    case CarTypes::BMod: folder = CUSTOM_SKINS_MODIFIEDS_FOLDER_NAME; break;
    case CarTypes::StreetStock: folder = Description(CarTypes::StreetStock); break;
    default: folder = Description(carType); break; // loads nothing, so the lookup falls back
    }
    return fmt::format(fmt::runtime(CUSTOM_SKINS_RESOURCE_FILE_PATH), folder, skinName);
}

// The class only selects the pattern; the skin's member name is the sole argument, so AMod and
// BMod get identical paths for the same skin.
std::string CustomSkinThumbnailResourcePath(CustomSkinType skin, CarTypes carType)
{
    std::string_view pattern;
    switch (carType) {
    case CarTypes::SuperLateModel:
    case CarTypes::CrateLateModel:
        pattern = CUSTOM_SKIN_LATE_MODEL_THUMBNAIL_RESOURCE_FILE_PATH;
        break;
    case CarTypes::StreetStock: pattern = CUSTOM_SKIN_STREET_STOCK_THUMBNAIL_RESOURCE_FILE_PATH; break;
    case CarTypes::AMod:
    case CarTypes::BMod: pattern = CUSTOM_SKIN_MODIFIEDS_THUMBNAIL_RESOURCE_FILE_PATH; break;
    default:
        engine::Log::Error("Could not find path for car type: {0}", Description(carType));
        pattern = CUSTOM_SKIN_LATE_MODEL_THUMBNAIL_RESOURCE_FILE_PATH;
        break;
    }
    return fmt::format(fmt::runtime(pattern), Description(skin));
}

namespace detail {

// Defined here so that the templates in the header can log without the header including the log
// itself.
void LogPresetSkinNotFound(const std::string& path)
{
    engine::Log::Warning("Preset Skin not found - loading default preset. Skin: {0}", path);
}

void LogCustomSkinNotFound(const std::string& path)
{
    engine::Log::Warning("Custom Skin not found - loading default preset. Skin: {0}", path);
}

} // namespace detail

} // namespace GameConstants
