#pragma once

// Who drives which class, the skins a class offers, and the lookups that turn a driver or skin
// into its profile record and resource paths.

#include "foundation/GameConstants.h"
#include "foundation/KVDDriver.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace GameConstants {

// ---- Class rosters, in the order the garage and store list them ----

inline constexpr std::array<Driver, 23> StreetStockDrivers = {
    Driver::Zorvex_StreetStock, Driver::Travis_Brindlecott, Driver::Wade_Havelmore,
    Driver::Corey_Quillard, Driver::Dustin_Dunsworthy, Driver::Shane_Pellicott,
    Driver::Cody_Varnholt, Driver::Brent_Thistlewade, Driver::Randy_Corrander,
    Driver::Luke_Mabberly, Driver::Jesse_Ostravel, Driver::Darren_Kettleby,
    Driver::Kayla_Rushgrove, Driver::Tanner_Tamberlin, Driver::Derek_Wexcombe,
    Driver::Austin_Gallowfield, Driver::Casey_Hobbercroft, Driver::Logan_Lindqvale,
    Driver::Garrett_Pruitmore, Driver::Blake_Sorrelby, Driver::Chase_Amberhollow,
    Driver::Jody_Wickerholt, Driver::Donnie_BrackwellJr};

inline constexpr std::array<Driver, 26> AModDrivers = {
    Driver::Zorvex_AMod, Driver::Tyler_Fennimoor, Driver::Ryan_Stoddingham,
    Driver::Nathan_Crowbeck, Driver::Brandon_Kilgarrow, Driver::Jared_Mossington,
    Driver::Evan_Halverick, Driver::Colton_Brisquet, Driver::Hunter_Wollacott,
    Driver::Mason_Yarborne, Driver::Devin_Carrowmore, Driver::Zach_Penhallick,
    Driver::Jordan_Tillbury, Driver::Caleb_Ravensholt, Driver::Dylan_Merriwick,
    Driver::Troy_Ashgrove, Driver::Sean_Beddlestone, Driver::Adam_Quarrington,
    Driver::Kevin_Dorsethwaite, Driver::Mitch_Harrowgate, Driver::Scott_Lambrecker,
    Driver::Tommy_Graftwood, Driver::Gavin_Tewksley, Driver::Spencer_Oxhallow,
    Driver::Kenny_Moorcastle, Driver::Micah_Brightholm};

inline constexpr std::array<Driver, 23> BModDrivers = {
    Driver::Zorvex_BMod, Driver::Jake_Thornwaite, Driver::Tara_Aldercott, Driver::Danny_Rookwood,
    Driver::Curtis_Emberley, Driver::Alan_Sweetbriar, Driver::Dale_Hollinsgrove,
    Driver::Neil_Drummondale, Driver::Keith_Larkspurr, Driver::Rusty_Cobbleridge,
    Driver::Terry_Wintersall, Driver::Vince_Oakhampton, Driver::Roger_Fenwright,
    Driver::Lance_Brackenholt, Driver::Phil_Dewbarrow, Driver::Glen_Mirefield,
    Driver::Howard_Stillmoor, Driver::Kurt_Ravelstone, Driver::Ray_Copperleigh,
    Driver::Hank_Bellweather, Driver::Jimmy_Gorsedge, Driver::Lee_Sandermoor,
    Driver::Carl_Whitlowe};

inline constexpr std::array<Driver, 21> CrateLateModelDrivers = {
    Driver::Zorvex_CrateLate, Driver::Bobby_Wrenfield, Driver::Jamie_Culverton,
    Driver::Ricky_Stanthorpe, Driver::Josh_Pemberwick, Driver::Matt_Glenhaven,
    Driver::Chad_Nettlefold, Driver::Aaron_Biscombe, Driver::Jeff_Marlowick,
    Driver::Greg_Tollibrand, Driver::Eric_Hawkslade, Driver::Brad_Cinderford,
    Driver::Todd_Ellingsworth, Driver::Jason_Morrowdale, Driver::Brittany_Sandivar,
    Driver::Dean_Kestrelford, Driver::Ronnie_Blackwyck, Driver::Marty_Fallowmere,
    Driver::Wes_Grimsbury, Driver::Clint_Vandermoss, Driver::Gary_Pickervale};

inline constexpr std::array<Driver, 36> SuperLateModelDrivers = {
    Driver::Zorvex_SuperLate, Driver::Brody_Kingsworth, Driver::Wyatt_Dunmorrow,
    Driver::Nick_Brambleford, Driver::Kody_Swanwick, Driver::Seth_Hallowmere,
    Driver::Cole_Marchbank, Driver::Trent_Harlowfield, Driver::Ethan_Wyndermere,
    Driver::Jessica_Castellow, Driver::Drew_Penderbrook, Driver::Jace_Tindlemark,
    Driver::Bryce_Oldcastle, Driver::Grant_Falconridge, Driver::Jeremy_Lockhaven,
    Driver::Reid_Summerlade, Driver::Mark_Stonebury, Driver::Paul_Windlecombe,
    Driver::Justin_Greyholm, Driver::Tony_Rimmerton, Driver::Steve_Callowick,
    Driver::Joey_Barnwhistle, Driver::Andy_Meadowvane, Driver::Bret_Larchwood,
    Driver::Kent_Drossmere, Driver::Kris_Ashenfeld, Driver::Ross_Ellerthwaite,
    Driver::Brett_Corvane, Driver::Dominic_Fairwhistle, Driver::Owen_Grisedale,
    Driver::Marcus_Pevensworth, Driver::Lacey_Rathbourne, Driver::Levi_Stratherne,
    Driver::Riley_Thackerby, Driver::Cameron_Goldthorne, Driver::Jerry_VantrellIII};

// ---- Career fields: the cup's nineteen computer drivers per level, led by the house driver ----

inline constexpr std::array<Driver, 19> StreetStockEasyDrivers = {
    Driver::Zorvex_StreetStock, Driver::Travis_Brindlecott, Driver::Wade_Havelmore,
    Driver::Corey_Quillard, Driver::Dustin_Dunsworthy, Driver::Shane_Pellicott,
    Driver::Cody_Varnholt, Driver::Brent_Thistlewade, Driver::Randy_Corrander,
    Driver::Luke_Mabberly, Driver::Jesse_Ostravel, Driver::Darren_Kettleby,
    Driver::Kayla_Rushgrove, Driver::Tanner_Tamberlin, Driver::Derek_Wexcombe,
    Driver::Austin_Gallowfield, Driver::Casey_Hobbercroft, Driver::Logan_Lindqvale,
    Driver::Garrett_Pruitmore};
inline constexpr std::array<Driver, 19> StreetStockMediumDrivers = StreetStockEasyDrivers;
inline constexpr std::array<Driver, 19> StreetStockHardDrivers = StreetStockEasyDrivers;
inline constexpr std::array<Driver, 19> StreetStockInsaneDrivers = StreetStockEasyDrivers;

inline constexpr std::array<Driver, 19> AModEasyDrivers = {
    Driver::Zorvex_AMod, Driver::Nathan_Crowbeck, Driver::Tyler_Fennimoor,
    Driver::Ryan_Stoddingham, Driver::Brandon_Kilgarrow, Driver::Jared_Mossington,
    Driver::Evan_Halverick, Driver::Colton_Brisquet, Driver::Hunter_Wollacott,
    Driver::Mason_Yarborne, Driver::Devin_Carrowmore, Driver::Zach_Penhallick,
    Driver::Jordan_Tillbury, Driver::Caleb_Ravensholt, Driver::Dylan_Merriwick,
    Driver::Troy_Ashgrove, Driver::Sean_Beddlestone, Driver::Adam_Quarrington,
    Driver::Kevin_Dorsethwaite};
inline constexpr std::array<Driver, 19> AModMediumDrivers = AModEasyDrivers;
inline constexpr std::array<Driver, 19> AModHardDrivers = AModEasyDrivers;
inline constexpr std::array<Driver, 19> AModInsaneDrivers = AModEasyDrivers;

inline constexpr std::array<Driver, 19> BModEasyDrivers = {
    Driver::Zorvex_BMod, Driver::Jake_Thornwaite, Driver::Tara_Aldercott, Driver::Danny_Rookwood,
    Driver::Curtis_Emberley, Driver::Alan_Sweetbriar, Driver::Dale_Hollinsgrove,
    Driver::Neil_Drummondale, Driver::Keith_Larkspurr, Driver::Rusty_Cobbleridge,
    Driver::Terry_Wintersall, Driver::Vince_Oakhampton, Driver::Roger_Fenwright,
    Driver::Lance_Brackenholt, Driver::Phil_Dewbarrow, Driver::Glen_Mirefield,
    Driver::Howard_Stillmoor, Driver::Kurt_Ravelstone, Driver::Ray_Copperleigh};
inline constexpr std::array<Driver, 19> BModMediumDrivers = BModEasyDrivers;
inline constexpr std::array<Driver, 19> BModHardDrivers = BModEasyDrivers;
inline constexpr std::array<Driver, 19> BModInsaneDrivers = BModEasyDrivers;

inline constexpr std::array<Driver, 19> CrateLateModelEasyDrivers = {
    Driver::Zorvex_CrateLate, Driver::Bobby_Wrenfield, Driver::Jamie_Culverton,
    Driver::Ricky_Stanthorpe, Driver::Josh_Pemberwick, Driver::Matt_Glenhaven,
    Driver::Chad_Nettlefold, Driver::Aaron_Biscombe, Driver::Jeff_Marlowick,
    Driver::Greg_Tollibrand, Driver::Eric_Hawkslade, Driver::Brad_Cinderford,
    Driver::Todd_Ellingsworth, Driver::Jason_Morrowdale, Driver::Brittany_Sandivar,
    Driver::Dean_Kestrelford, Driver::Ronnie_Blackwyck, Driver::Marty_Fallowmere,
    Driver::Wes_Grimsbury};
inline constexpr std::array<Driver, 19> CrateLateModelMediumDrivers = CrateLateModelEasyDrivers;
inline constexpr std::array<Driver, 19> CrateLateModelHardDrivers = CrateLateModelEasyDrivers;
inline constexpr std::array<Driver, 19> CrateLateModelInsaneDrivers = CrateLateModelEasyDrivers;

inline constexpr std::array<Driver, 19> SuperLateModelEasyDrivers = {
    Driver::Zorvex_SuperLate, Driver::Cole_Marchbank, Driver::Brody_Kingsworth,
    Driver::Trent_Harlowfield, Driver::Ethan_Wyndermere, Driver::Jessica_Castellow,
    Driver::Drew_Penderbrook, Driver::Tony_Rimmerton, Driver::Jace_Tindlemark,
    Driver::Bryce_Oldcastle, Driver::Kody_Swanwick, Driver::Grant_Falconridge,
    Driver::Jeremy_Lockhaven, Driver::Reid_Summerlade, Driver::Mark_Stonebury,
    Driver::Paul_Windlecombe, Driver::Steve_Callowick, Driver::Justin_Greyholm,
    Driver::Joey_Barnwhistle};
inline constexpr std::array<Driver, 19> SuperLateModelMediumDrivers = SuperLateModelEasyDrivers;
inline constexpr std::array<Driver, 19> SuperLateModelHardDrivers = SuperLateModelEasyDrivers;
inline constexpr std::array<Driver, 19> SuperLateModelInsaneDrivers = SuperLateModelEasyDrivers;

// ---- Custom paint schemes: the career cup whose completion unlocks each (None: from the start) ----

using CustomSkinUnlock = std::pair<CustomSkinType, CareerDifficultyLevel>;
using CustomSkinUnlockTable = std::array<CustomSkinUnlock, 21>;

inline constexpr CustomSkinUnlockTable DefaultCustomSkinUnlocks = {{
    {CustomSkinType::CustomSkin0, CareerDifficultyLevel::None},
    {CustomSkinType::CustomSkin1, CareerDifficultyLevel::None},
    {CustomSkinType::CustomSkin2, CareerDifficultyLevel::None},
    {CustomSkinType::CustomSkin3, CareerDifficultyLevel::None},
    {CustomSkinType::CustomSkin4, CareerDifficultyLevel::None},
    {CustomSkinType::CustomSkin5, CareerDifficultyLevel::None},
    {CustomSkinType::CustomSkin6, CareerDifficultyLevel::None},
    {CustomSkinType::CustomSkin7, CareerDifficultyLevel::None},
    {CustomSkinType::CustomSkin8, CareerDifficultyLevel::Easy},
    {CustomSkinType::CustomSkin9, CareerDifficultyLevel::Easy},
    {CustomSkinType::CustomSkin10, CareerDifficultyLevel::Medium},
    {CustomSkinType::CustomSkin11, CareerDifficultyLevel::Medium},
    {CustomSkinType::CustomSkin12, CareerDifficultyLevel::Hard},
    {CustomSkinType::CustomSkin13, CareerDifficultyLevel::Hard},
    {CustomSkinType::CustomSkin14, CareerDifficultyLevel::Insane},
    {CustomSkinType::CustomSkin15, CareerDifficultyLevel::Insane},
    {CustomSkinType::CustomSkin16, CareerDifficultyLevel::None},
    {CustomSkinType::CustomSkin17, CareerDifficultyLevel::None},
    {CustomSkinType::CustomSkin18, CareerDifficultyLevel::None},
    {CustomSkinType::CustomSkin19, CareerDifficultyLevel::None},
    {CustomSkinType::CustomSkin20, CareerDifficultyLevel::None},
}};

inline constexpr CustomSkinUnlockTable StreetStockCustomSkins = DefaultCustomSkinUnlocks;
inline constexpr CustomSkinUnlockTable AModCustomSkins = DefaultCustomSkinUnlocks;
inline constexpr CustomSkinUnlockTable CrateLateModelCustomSkins = DefaultCustomSkinUnlocks;
inline constexpr CustomSkinUnlockTable BModCustomSkins = DefaultCustomSkinUnlocks;
inline constexpr CustomSkinUnlockTable SuperLateModelCustomSkins = DefaultCustomSkinUnlocks;

// ---- Custom paint palette: ten hues, each from light to dark (some swatches repeat) ----

inline constexpr std::array<std::string_view, 100> CarSkinColours = {
    "#ff7b7b", "#ff3b3b", "#ff0000", "#cc3333", "#bb1515", "#902121", "#671f1f", "#660000", "#330000", "#1a0000",
    "#ff99ff", "#ff33cc", "#ff0066", "#cc3399", "#cc0066", "#993399", "#663366", "#660066", "#330033", "#330033",
    "#9999ff", "#6633ff", "#0000ff", "#6633cc", "#3300cc", "#6633cc", "#333399", "#333366", "#000066", "#000033",
    "#99ccff", "#3399ff", "#0066ff", "#3366cc", "#0066cc", "#336699", "#336666", "#003366", "#003333", "#000033",
    "#bcffff", "#33ccff", "#00ffff", "#33cccc", "#00cccc", "#11b4b4", "#339999", "#004e4e", "#001c1c", "#000a09",
    "#99ffcc", "#66cccc", "#00ffcc", "#33cc99", "#00996e", "#336658", "#006545", "#004e2f", "#001c13", "#00160c",
    "#99ff99", "#66cc66", "#00ff00", "#16d90f", "#14a404", "#628b09", "#4c5828", "#073500", "#141c00", "#020c00",
    "#ffff94", "#ecde4e", "#fff200", "#fff200", "#a49f00", "#877300", "#564f0e", "#3f3b00", "#3f3b00", "#0f0e00",
    "#ffdb94", "#edb246", "#ff9900", "#e06900", "#a44400", "#872d00", "#56210e", "#3f1200", "#250f00", "#0f0600",
    "#ffffff", "#e3e3e3", "#b8b8b8", "#9e9e9e", "#8b8b8b", "#808080", "#565656", "#474747", "#2c2c2c", "#000000",
};

// ---- Driver records ----

// Where the record lookups search: the boot scene's ApplicationManager installs a query over its
// RegisteredDrivers; an empty query means the shipped records. Installing a query starts the
// alternate-skin totals afresh, since they are sums over these records.
void SetRegisteredDriversQuery(std::function<std::span<const KVDDriver>()> query);

// The driver's record; logs an error and gives nothing when none is registered.
std::optional<KVDDriver> GetDriverData(Driver driver);
// The record of the member with exactly this name (case-sensitive); nothing, silently, otherwise.
std::optional<KVDDriver> GetDriverData(std::string_view memberName);
std::optional<KVDDriver> GetDriverDataFromRealName(std::string_view realName);

// ---- Rosters and skins; a class outside the five logs an error and falls back as noted ----

// The class's own driver (the first of its roster); nothing for a class outside the five.
std::optional<Driver> GetHouseDriver(CarTypes carType);
// Falls back to the super late model roster.
std::span<const Driver> GetDriversForCarType(CarTypes carType);
std::vector<std::string> GetDriverNamesForCarType(CarTypes carType);
// Falls back to the super late model table.
std::span<const CustomSkinUnlock> GetCustomSkinsForCarType(CarTypes carType);
// The schemes a cup of this level unlocks, in table order.
std::vector<CustomSkinUnlock> GetCustomCarSkinsForCareerDifficulty(CarTypes carType,
                                                                   CareerDifficultyLevel level);
// Alternate liveries over the class roster, counted once and kept; 0 for a class outside the five.
int GetTotalAlternateSkinsForCarType(CarTypes carType);

// ---- Resource paths (no extension; alternate skin index -1 is the preset livery) ----

std::string DriverResourcePath(Driver driver, CarTypes carType, int alternateSkinIndex);
std::string DriverThumbnailResourcePath(Driver driver, CarTypes carType, int alternateSkinIndex);
std::string CustomSkinResourcePath(std::string_view skinName, CarTypes carType);
// Logs an error and gives the late model path for a class outside the five.
std::string CustomSkinThumbnailResourcePath(CustomSkinType skin, CarTypes carType);

namespace detail {
void LogPresetSkinNotFound(const std::string& path);
void LogCustomSkinNotFound(const std::string& path);

// The class's house-driver preset, tried once; nothing for a class outside the five.
template <typename Load>
auto HouseDriverPreset(CarTypes carType, Load& load) -> decltype(load(std::string()))
{
    if (const auto house = GetHouseDriver(carType)) {
        return load(DriverResourcePath(*house, carType, -1));
    }
    return {};
}
} // namespace detail

// The texture lookups take the engine's resource loader for the asset type they want: a callable
// from a resource path to std::optional<Asset>, empty when nothing of that type loads there.

// The driver's livery; when it does not load, the class's house-driver preset.
template <typename Load>
auto GetPresetDriverResource(Driver driver, CarTypes carType, int alternateSkinIndex, Load&& load)
    -> decltype(load(std::string()))
{
    const std::string path = DriverResourcePath(driver, carType, alternateSkinIndex);
    if (auto texture = load(path)) {
        return texture;
    }
    detail::LogPresetSkinNotFound(path);
    return detail::HouseDriverPreset(carType, load);
}

template <typename Load>
auto GetThumbnailForDriver(Driver driver, CarTypes carType, int alternateSkinIndex, Load&& load)
    -> decltype(load(std::string()))
{
    return load(DriverThumbnailResourcePath(driver, carType, alternateSkinIndex));
}

// The custom scheme's texture; when it does not load, the class's house-driver preset.
template <typename Load>
auto GetCustomSkinResource(std::string_view skinName, CarTypes carType, Load&& load)
    -> decltype(load(std::string()))
{
    const std::string path = CustomSkinResourcePath(skinName, carType);
    if (auto texture = load(path)) {
        return texture;
    }
    detail::LogCustomSkinNotFound(path);
    return detail::HouseDriverPreset(carType, load);
}

template <typename Load>
auto GetThumbnailForCustomSkin(CustomSkinType skin, CarTypes carType, Load&& load)
    -> decltype(load(std::string()))
{
    return load(CustomSkinThumbnailResourcePath(skin, carType));
}

} // namespace GameConstants
