/*
 * Turns the race configuration into a grid of spawned, configured cars. Awake fetches the record
 * and runs Spawn, which settles maxCars first because the slot order, the car numbers and the
 * spawn loop are sized from it. The slot order lists the main player, then the otherPlayers, then
 * the computer cars. The set-up methods share one cursor into the drawn numbers and the running
 * pitNumber, so cars are set up one after another. Some limits are corrected in the record itself,
 * and later reads see the corrected values.
 */
#include "race/TavroPlaceCars.h"

#include "platform/physics/Rigidbody.h"
#include "race/TavroCarCamera.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroManager.h"
#include "race/TavroNavigateTWaypoints.h"
#include "race/TavroStatistics.h"
#include "race/TavroWPManager.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>

namespace {

// One shared generator feeds the draws made here, so adding, removing or reordering a draw changes
// the results of those after it.
engine::RandomGenerator& Dice()
{
    return engine::Random::Shared();
}

// A number drawn with min <= r < maxExclusive; min when the range is empty.
int DrawIndex(int min, int maxExclusive)
{
    return maxExclusive <= min ? min : Dice().Next(min, maxExclusive);
}

// The whole text has to be a number: "07" gives 7, while "12a", "" and a value too large for an
// int give 0.
int ParseNumber(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (error == std::errc() && end == text.data() + text.size()) ? value : 0;
}

// Works on its own copy, so the list entry a caller passes in keeps its backslashes.
std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The object name a template path gives its copies: its last part.
std::string_view TemplateName(std::string_view path)
{
    // The path "cars/red" gives "red", and a bare "red" comes back whole. The view points into the
    // caller's text and must not outlive it.
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// What a human car takes from the configuration: the main record for player 0, the entry of
// otherPlayers for the others.
struct HumanSettings {
    std::string name;
    std::string carNumber;
    bool controlDigital, autoBrake, autoSteering, autoThrottle, startEngineOnStart;
    bool enableABS, enableTCL, enableESC, enableSteerHelp;
    float abs, tcl, tclMinSpd, esc, steerHelp;
};

// A template because the main record and an otherPlayers entry are unrelated types that share
// these field names. A field added here must exist in both.
template <typename Source>
HumanSettings HumanFrom(const Source& s)
{
    // The values are matched to HumanSettings by position. Most neighbours have the same type, so
    // a swapped pair would still compile and quietly exchange two driving aids.
    return {s.playerName,      s.carNumber, s.controlDigital, s.autoBrake, s.autoSteering, s.autoThrottle,
            s.startEngineOnStart, s.enableABS, s.enableTCL,   s.enableESC, s.enableSteerHelp, s.abs,
            s.tcl,             s.tclMinSpd, s.esc,            s.steerHelp};
}

} // namespace

// ---- Template lists and lookups ----

void TavroPlaceCars::CreateCarsList(std::vector<std::string>& carList,
                                    const std::vector<TavroLevelLoadVariables::TavroCarsPaths>& list, bool isForPlayer,
                                    bool isForAI, bool isForCops)
{
    // Appends to carList without clearing it, in list order. A group must be enabled in any case;
    // isForCops then accepts it whatever its player and AI flags say.
    for (const TavroLevelLoadVariables::TavroCarsPaths& group : list) {
        if (group.enabled && (isForCops || (isForPlayer && group.enabledForPlayers) || (isForAI && group.enabledForAI))) {
            carList.insert(carList.end(), group.preloadedCarsPath.begin(), group.preloadedCarsPath.end());
        }
    }
}

std::string TavroPlaceCars::GetCarItem(const std::string& carName, const std::vector<std::string>& cars)
{
    return GetCarPath(carName, cars, false);
}

// An empty list gives an empty path, which the caller has to check for. The name is matched
// anywhere in the path and list order decides: "car1" picks "cars/car10" if that comes before
// "cars/car1". An empty name matches the first entry.
std::string TavroPlaceCars::GetCarPath(const std::string& carName, const std::vector<std::string>& cars, bool logLoad)
{
    if (cars.empty()) {
        return {};
    }
    for (const std::string& path : cars) {
        if (path.find(carName) != std::string::npos) {
            if (logLoad) engine::Log::Error("1. ANOTHER LOAD!!!!! {0}", carName);
            return Slashes(path);
        }
    }
    if (logLoad) engine::Log::Error("2. ANOTHER LOAD!!!!! {0}", carName);
    return Slashes(cars.front());
}

namespace {

// Templates kept as objects: the first whose name equals carName, else the first.
std::string GetCarObject(const std::string& carName, const std::vector<std::string>& cars)
{
    // Compares the whole last part of the path, unlike GetCarPath: "car1" does not pick
    // "cars/car10" here. The path is returned exactly as listed.
    if (cars.empty()) {
        return {};
    }
    for (const std::string& path : cars) {
        if (TemplateName(path) == carName) {
            return path;
        }
    }
    return cars.front();
}

// Takes out the first entry that equals the path character for character. Later duplicates stay,
// and a path that is not in the list changes nothing.
void RemoveTemplate(std::vector<std::string>& list, const std::string& path)
{
    if (const auto found = std::find(list.begin(), list.end(), path); found != list.end()) {
        list.erase(found);
    }
}

} // namespace

// ---- Driver parameters ----

void TavroPlaceCars::LoadAI(TavroCarControllerAI& AIDriver, const std::string& name, const DriversSettings& driverSettings)
{
    // The other overload takes a list it can index, so the single record is copied into a list of
    // one and index 0 is the only possible pick.
    std::vector<DriversSettings> one{driverSettings};
    LoadAI(AIDriver, name, one);
}

void TavroPlaceCars::LoadAI(TavroCarControllerAI& AIDriver, const std::string& name,
                            std::vector<DriversSettings>& driverSettings)
{
    // The name is set before the early return, so a car without driver settings is still named.
    AIDriver.driverName = name;
    if (driverSettings.empty()) {
        engine::Log::Warning("There are no driver settings to draw {0}'s driving from; the car keeps its defaults", name);
        return;
    }
    TavroLevelLoadVariables& settings = Settings();
    const int last = static_cast<int>(driverSettings.size()) - 1;
    // Both bounds are fitted to the list and written back to the configuration record, so the
    // correction outlasts this call.
    if (settings.levelOfAICarsMin > last) settings.levelOfAICarsMin = 0;
    if (settings.levelOfAICarsMax > last) settings.levelOfAICarsMax = last;
    // The upper level is exclusive unless the two levels meet. With three records and levels 0 and
    // 5, the maximum becomes 2 and the draw gives 0 or 1; levels 2 and 2 form an empty range and
    // give 2. The clamp catches a negative minimum, which would otherwise index before the list.
    const int index = std::clamp(DrawIndex(settings.levelOfAICarsMin, settings.levelOfAICarsMax), 0, last);
    const DriversSettings& s = driverSettings[index];
    // Parameters are drawn independently within the chosen record's ranges, so two drivers with
    // the same record can still drive differently. Equal bounds pin a value.
    const auto draw = [](float min, float max) { return Dice().Range(min, max); };

    AIDriver.AggressivenessOnBrake = draw(s.AggressivenessOnBrakeMin, s.AggressivenessOnBrakeMax);
    AIDriver.speedSteeringFactor = draw(s.speedSteeringFactorMin, s.speedSteeringFactorMax);
    AIDriver.LOOKAHEAD_FACTOR = draw(s.LOOKAHEAD_FACTORMin, s.LOOKAHEAD_FACTORMax);
    AIDriver.CorneringSpeedFactor = draw(s.CorneringSpeedFactorMin, s.CorneringSpeedFactorMax);
    // This only warns; the zero stays in the car.
    if (AIDriver.CorneringSpeedFactor == 0.0f) {
        engine::Log::Warning("The cornering speed factor on the AI settings is 0, this makes the AI cars to not move, please "
                             "use a higher value that zero");
    }
    AIDriver.maxDriftAngle = draw(s.maxDriftAngleMin, s.maxDriftAngleMax);
    AIDriver.steeringDriftFactor = draw(s.steeringDriftFactorMin, s.steeringDriftFactorMax);
    AIDriver.sideAvoidingFactor = draw(s.sideAvoidingFactorMin, s.sideAvoidingFactorMax);
    AIDriver.collisionSideFactor = draw(s.collisionSideFactorMin, s.collisionSideFactorMax);
    AIDriver.overtakeFactor = draw(s.overtakeFactorMin, s.overtakeFactorMax);
    AIDriver.humanError = draw(s.humanErrorMin, s.humanErrorMax);
    AIDriver.overtakeSpeedDiference = draw(s.overtakeSpeedDiferenceMin, s.overtakeSpeedDiferenceMax);
    AIDriver.overtakeOffsetIncrementMax = draw(s.overtakeOffsetIncrementMaxMin, s.overtakeOffsetIncrementMaxMax);
    AIDriver.overtakeOffsetIncrementMin = draw(s.overtakeOffsetIncrementMinMin, s.overtakeOffsetIncrementMinMax);
    AIDriver.shifFactor = draw(s.shifFactorMin, s.shifFactorMax);
    AIDriver.shiftUpFactor = draw(s.shiftUpFactorMin, s.shiftUpFactorMax);
    AIDriver.FullAccelMaring = draw(s.FullAccelMaringMin, s.FullAccelMaringMax);
    AIDriver.frontCollDist = draw(s.frontCollDistMin, s.frontCollDistMax);
    AIDriver.backCollDist = draw(s.backCollDistMin, s.backCollDistMax);
    AIDriver.sideMargin = draw(s.sideMarginMin, s.sideMarginMax);
    AIDriver.heightMargin = draw(s.heightMarginMin, s.heightMarginMax);
    AIDriver.LENGTH_MARGIN = draw(s.LENGTH_MARGINMin, s.LENGTH_MARGINMax);
    AIDriver.SIDE_MARGIN = draw(s.SIDE_MARGINMin, s.SIDE_MARGINMax);
    AIDriver.driftingThrotleFactor = draw(s.driftingThrotleFactorMin, s.driftingThrotleFactorMax);
    AIDriver.backToLineIncrement = draw(s.backToLineIncrementMin, s.backToLineIncrementMax);
    // This mode and LookAheadConst are copied as they are, since the record holds a single value
    // for them and no range.
    AIDriver.subTrackChoosedMode = s.subTrackChoosedMode;
    AIDriver.LookAheadConst = s.LookAheadConst;
    AIDriver.offTrackThrottleMulpilier = draw(s.offTrackThrottleMulpilierMin, s.offTrackThrottleMulpilierMax);
    AIDriver.jumpThrottleMulpilier = draw(s.jumpThrottleMulpilierMin, s.jumpThrottleMulpilierMax);
    AIDriver.jumpThrottleTime = draw(s.jumpThrottleTimeMin, s.jumpThrottleTimeMax);
    AIDriver.targetDistanceFromPlayer = draw(s.trgtDistFromPlayerMin, s.trgtDistFromPlayerMax);
    AIDriver.targetDistanceFromPlayerThreshold = draw(s.trgtDistPlayerThresholdMin, s.trgtDistPlayerThresholdMax);
    AIDriver.maxAgressivenesOnBrakeDAC = draw(s.maxAgressOnBrkDACMin, s.maxAgressOnBrkDACMax);
    AIDriver.minAgressivenesOnBrakeDAC = draw(s.minAgressOnBrkDACMin, s.minAgressOnBrkDACMax);
    AIDriver.maxCorneringSpeedFactorDAC = draw(s.maxCornerSpdFctrDACMin, s.maxCornerSpdFctrDACMax);
    AIDriver.minCorneringSpeedFactorDAC = draw(s.minCornerSpdFctrDACMin, s.minCornerSpdFctrDACMax);
}

// ---- Car numbers ----

std::vector<int> TavroPlaceCars::GetRandomCarsNumbers()
{
    const TavroLevelLoadVariables& settings = Settings();
    // Numbers the random draw must not hand out, because a driver or player already has them by
    // configuration.
    std::vector<int> used;
    int fixedCount = static_cast<int>(settings.otherPlayers.size());
    if (settings.assignCarsToAIDrivers) {
        for (const AICarsDrivers& driver : settings.carsDrivers) {
            if (!driver.randomCarNumber) {
                // Numbers are reserved by value, not by text, so a configured "07" keeps 7 out of
                // the draw.
                used.push_back(ParseNumber(driver.carNumber));
                ++fixedCount;
            }
        }
    }
    // When the players' numbers are random there is nothing to reserve for them; they take theirs
    // from the same drawn list as the computer cars.
    if (!settings.playerRandomCarNumber) {
        for (const TavroOtherPlayers& player : settings.otherPlayers) {
            used.push_back(ParseNumber(player.carNumber));
        }
        used.push_back(ParseNumber(settings.carNumber));
    }
    // Widens a configured range that is too narrow for the cars still needing a number. With a
    // range of 1 to 5, maxCars 10 and a fixedCount of 2, the span 4 is below 8, so the upper end
    // becomes 1 + 8 = 9.
    int upper = settings.carNumberMax;
    if (settings.carNumberMax - settings.carNumberMin < maxCars - fixedCount) {
        upper = settings.carNumberMin + (maxCars - fixedCount);
    }
    return GetRandomUniqueNumbers(settings.carNumberMin, upper, maxCars, used);
}

// Draws distinct numbers without retrying, in one pass over the top count values of the range. The
// result can hold fewer than count numbers, so a caller must check its size before indexing.
std::vector<int> TavroPlaceCars::GetRandomUniqueNumbers(int min, int max, int count, const std::vector<int>& usedNumbers)
{
    // Starting from the used numbers makes the duplicate test in add reject them as well; they are
    // removed again at the end.
    std::vector<int> numbers(usedNumbers);
    const auto add = [&numbers](int value) {
        if (std::find(numbers.begin(), numbers.end(), value) == numbers.end()) {
            numbers.push_back(value);
            return true;
        }
        return false;
    };
    // Draws below v, and falls back to v itself when the draw is taken. Earlier rounds cannot have
    // produced this v, so the fallback fails only if v is a used number. With min 1, max 5 and
    // count 3, v runs 3, 4, 5: a draw of 2 is kept, a second 2 is replaced by 4, and a draw of 1
    // is kept, giving 2, 4, 1.
    for (int v = max - count + 1; v <= max; ++v) {
        const int r = v <= min ? min : Dice().Next(min, v);
        if (!add(r)) {
            add(v);
        }
    }
    // Strips the seeded numbers and keeps the order of the rest, which is the order in which cars
    // receive them.
    std::erase_if(numbers, [&usedNumbers](int value) {
        return std::find(usedNumbers.begin(), usedNumbers.end(), value) != usedNumbers.end();
    });
    return numbers;
}

void TavroPlaceCars::AssignCarNumber(bool random, TavroCarControllerAI& AI, int& carNumbersIndexer,
                                     const std::vector<int>& randomCarNumbers, const std::string& carNumber)
{
    // A fixed number leaves the cursor alone, so it uses up none of the drawn numbers.
    if (!random) {
        AI.carNumber = carNumber;
        return;
    }
    if (carNumbersIndexer < 0 || carNumbersIndexer >= static_cast<int>(randomCarNumbers.size())) {
        // Fixed numbers that collided with the draw leave fewer numbers than cars.
        engine::Log::Warning("No random car number left for {0}; it keeps its number {1}", AI.driverName, AI.carNumber);
        ++carNumbersIndexer;
        return;
    }
    // The cursor is shared by human and computer cars, and moving it on after the assignment is
    // what keeps two cars from getting the same drawn number.
    AI.carNumber = std::to_string(randomCarNumbers[carNumbersIndexer]);
    ++carNumbersIndexer;
}

// ---- Grid order ----

void TavroPlaceCars::GetOtherPlayersPositions(std::vector<int>& randomPos1, int numberOfPlayers, int maxCars, bool flag)
{
    TavroLevelLoadVariables& settings = Settings();
    const int P = numberOfPlayers - 1;
    // Entries in the order: the players plus the computer cars that still fit. Two players,
    // maxCars 10 and five computer cars give 2 + min(8, 5) = 7. The inner maximum keeps the
    // computer share from going negative when maxCars is below the number of players.
    const int n = numberOfPlayers + std::max(0, std::min(maxCars - numberOfPlayers, settings.numberOfAiCars));
    const bool copSlots = settings.activateCopMode && settings.spawnCopsAtRandomPos;
    // Random draws cover slots 0 to m - 1. In the cop case the last numberOfCops slots stay out of
    // them: with n = 7 and two cops, m is 5 and a draw gives 0 to 4.
    int m = n;
    if (copSlots && settings.numberOfAiCars >= 1 && settings.numberOfCops < settings.numberOfAiCars) {
        m = n - settings.numberOfCops;
    }
    std::vector<bool> taken(static_cast<std::size_t>(std::max(m, 0)), false);
    const auto mark = [&taken](int slot) {
        // Configured grid positions can lie outside the drawing range. They need no mark, since a
        // draw cannot return them, and the check keeps them from writing past the list.
        if (slot >= 0 && slot < static_cast<int>(taken.size())) taken[slot] = true;
    };
    const auto freeSlot = [&taken, m]() {
        if (std::find(taken.begin(), taken.end(), false) == taken.end()) {
            return 0; // every slot of the range is taken: drawing again would never end
        }
        int slot = 0;
        do {
            // Draws again until it hits a free slot. The caller has to mark the result, or the
            // next call may return it again.
            slot = DrawIndex(0, m);
        } while (taken[slot]);
        return slot;
    };

    std::vector<int> order(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (flag) {
        int driver = copSlots ? settings.numberOfCops : 0;
        const int firstComputer = numberOfPlayers + (copSlots ? settings.numberOfCops : 0);
        // Computer cars go first, so a position configured for a driver is taken before the
        // players draw from what remains. With cop slots, the loop skips the first numberOfCops
        // computer entries and driver skips as many records, which keeps an entry paired with its
        // own driver record.
        for (int e = firstComputer; e < n; ++e) {
            if (!settings.randomGridAI && settings.assignCarsToAIDrivers &&
                driver < static_cast<int>(settings.carsDrivers.size())) {
                order[e] = settings.carsDrivers[driver++].gridPosNumber;
            } else {
                order[e] = freeSlot();
            }
            mark(order[e]);
        }
        // Players fill the slots left over, including the main player, whose configured
        // gridPosNumber is not used on a random grid.
        for (int e = 0; e < std::min(numberOfPlayers, n); ++e) {
            order[e] = freeSlot();
            mark(order[e]);
        }
    } else if (n > 0) {
        // A start position outside the drawing range falls back to slot 0, and the record is
        // changed to match.
        if (settings.gridPosNumber < 0 || settings.gridPosNumber >= m) {
            settings.gridPosNumber = 0;
        }
        order[0] = settings.gridPosNumber;
        mark(order[0]);
        int driver = 0;
        for (int j = 0; j < n - 1; ++j) {
            int& entry = order[j + 1];
            // The first P entries after the main player belong to otherPlayers in list order, so
            // numberOfPlayers must not exceed the size of that list plus one.
            if (j < P) {
                entry = settings.otherPlayers[j].gridPosNumber;
                mark(entry);
            } else if (!settings.randomGridAI && driver < static_cast<int>(settings.carsDrivers.size())) {
                entry = settings.carsDrivers[driver++].gridPosNumber;
            } else {
                entry = freeSlot();
                if (!(copSlots && settings.dontAddCops) || j >= m - 1) {
                    mark(entry);
                }
            }
        }
    }
    // Appends, so the caller has to pass an empty list if entry 0 is to be the main player.
    randomPos1.insert(randomPos1.end(), order.begin(), order.end());
}

// ---- Spawn ----

TavroLevelLoadVariables& TavroPlaceCars::Settings()
{
    // Looks the record up on first use, so the public methods that need it also work before Awake
    // has stored it. If no record is registered either, the caller gets an exception instead of a
    // null reference.
    if (!_loadedStettings) {
        // The application's own reference to the record arrives with the application shell;
        // until then the registered record is the one.
        _loadedStettings = TavroLevelLoadVariables::Instance();
    }
    if (!_loadedStettings) {
        throw engine::MissingReferenceException("Reference of type 'TavroLevelLoadVariables' is missing");
    }
    return *_loadedStettings;
}

TavroManager* TavroPlaceCars::Manager() const
{
    // The reference set on the component wins over the global instance. The callers here still
    // test the result for null, or hand it on as it is.
    return TavroManagerRef ? TavroManagerRef.get() : TavroManager::instance();
}

void TavroPlaceCars::Awake()
{
    _instance = this;
    _loadedStettings = TavroLevelLoadVariables::Instance();
    if (!_loadedStettings) {
        engine::Log::Error("No race configuration (TavroLevelLoadVariables) is loaded; no car is spawned");
        // The driver list is initialized even though no car will be spawned.
        if (TavroStatisticsRef) TavroStatisticsRef->InitializeDriverList();
        return;
    }
    Spawn();
}

void TavroPlaceCars::ApplyRollingStart(TavroCarControllerAI& car) const
{
    const TavroLevelLoadVariables& settings = *_loadedStettings;
    if (settings.raceStartType != TavroLevelLoadVariables::RaceStartType::Rolling) {
        car.rollingStart = false;
        return;
    }
    // The velocity follows the car's own forward direction, so the car must already stand in its
    // grid slot with the slot's rotation. A car without a rigid body gets the flag and the speed
    // limit but no push.
    car.rollingStart = true;
    if (auto* body = car.GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(car.transform().forward() * settings.rollingStartInitialSpeed);
    }
    car.speedOverride = settings.rollingStartSpeedRestriction;
}

void TavroPlaceCars::EnableTracker(TavroCarControllerAI& car) const
{
    if (auto* tracker = car.GetComponent<TavroNavigateTWaypoints>()) {
        tracker->SetEnabled(true);
        tracker->manager = Manager();
        tracker->lapCounterWidth = _loadedStettings->lapCounterWidth;
    }
}

void TavroPlaceCars::Spawn()
{
    TavroLevelLoadVariables& settings = *_loadedStettings;
    const int P = static_cast<int>(settings.otherPlayers.size());
    TavroManager* manager = Manager();
    TavroWPManager* description = TavroWPManagerRef ? TavroWPManagerRef.get() : nullptr;

    TavroCarCamera::initialView = settings.initialPreviewOnRace;
    if (description) {
        description->dnfCarsOnOtherLayer = settings.dnfCarsOnOtherLayer;
        description->dnfLayer = settings.dnfLayer;
    }
    if (manager) {
        manager->raceModes = settings.raceModes;
        manager->lastManStandingIsByTime = settings.lastManStandingIsByTime;
        manager->lastManStandingCounterTime = settings.lastManStandingCounterTime;
    }

    // Template paths for the player and for the computer cars.
    std::vector<std::string> playerCars;
    std::vector<std::string> computerCars;
    // Preloaded groups can give players and computer cars different templates, through their
    // flags. Otherwise both start from the same list, as two separate copies, so removing a
    // template from computerCars leaves the players' choice intact.
    if (settings.preloadCarsEnabled) {
        CreateCarsList(playerCars, settings.preloadedCarsPath, true, false, false);
        CreateCarsList(computerCars, settings.preloadedCarsPath, false, true, false);
    } else {
        playerCars = settings.CarsForRace;
        computerCars = settings.CarsForRace;
    }

    _driverNames = settings.driversNames;
    if (_driverNames.empty() && settings.numberOfAiCars > 0 && !settings.assignCarsToAIDrivers) {
        engine::Log::Warning("You are trying to spawn {0}AI cars, but the drivers names list is empty, no car would be "
                             "spawned if the drivers names list is empty",
                             settings.numberOfAiCars);
    }
    if (TavroStatisticsRef) {
        TavroStatistics::totalLaps = settings.laps;
        TavroStatisticsRef->dontAddCops = settings.dontAddCops;
        TavroStatisticsRef->startRaceManually = settings.startRaceManually;
    }

    // How many cars race.
    if (settings.assignCarsToAIDrivers && static_cast<int>(settings.carsDrivers.size()) < maxCars) {
        maxCars = static_cast<int>(settings.carsDrivers.size()) + P + 1;
    }
    if (description && description->pitsActive) {
        // Pit numbers are handed out upwards from the first one, and both ends count: pits 3 to 8
        // serve 8 - 3 + 1 = 6 cars.
        pitNumber = TavroWPManager::initalPitNumber;
        maxCars = std::min(maxCars, TavroWPManager::finalPitNumber - TavroWPManager::initalPitNumber + 1);
    }
    if (description) {
        description->copModeActive = settings.activateCopMode;
    }
    // Element 0 is the grid's root and holds no car, so 13 elements make 12 slots. The maximum
    // covers an empty list.
    const int slots = std::max(0, static_cast<int>(GridPositions.size()) - 1);
    maxCars = std::min(maxCars, slots);
    if (static_cast<int>(_driverNames.size()) + 1 < maxCars) {
        maxCars = static_cast<int>(_driverNames.size()) + 1 + P;
    }
    // Too many computer cars for the limit: their number is cut in the record, because
    // GetOtherPlayersPositions reads it from there.
    if (maxCars < settings.numberOfAiCars) {
        settings.numberOfAiCars = settings.AIcarDemo ? maxCars - P : maxCars - P - 1;
    }
    if (settings.numberOfAiCars + 1 < maxCars) {
        maxCars = settings.numberOfAiCars + 1 + P;
    }
    maxCars = std::max(maxCars, 0);
    if (maxCars == 0) {
        engine::Log::Warning("Tha maximum cars is equal to 0, this means that either there is no Grid positions setup or if "
                             "the pits stop is active, there is not enough pits stops defined for all the cars");
    }

    // The order and the numbers are drawn after maxCars and numberOfAiCars are final; earlier they
    // would be sized for a different field of cars.
    std::vector<int> order;
    GetOtherPlayersPositions(order, P + 1, maxCars, settings.randomGrid);
    usedGridPosition.assign(static_cast<std::size_t>(slots), false);
    std::vector<int> numbers = GetRandomCarsNumbers();
    int numberCursor = 0;

    // An entry past the end of the order gets slot 0 instead of reading outside the list.
    const auto slotOf = [&order](int entry) { return entry < static_cast<int>(order.size()) ? order[entry] : 0; };
    const auto markSlot = [this](int slot) {
        if (slot >= 0 && slot < static_cast<int>(usedGridPosition.size())) usedGridPosition[slot] = true;
    };
    // Instantiates a template at a grid slot; null (logged) when it cannot be found.
    const auto place = [this](const std::string& path, int slot) -> engine::GameObject* {
        if (path.empty() || !engine::Templates::Exists(path) || slot < 0 || slot + 1 >= static_cast<int>(GridPositions.size()) ||
            !GridPositions[slot + 1]) {
            engine::Log::Error("The car template '{0}' cannot be placed on grid slot {1}; no more cars are spawned", path, slot);
            return nullptr;
        }
        const engine::Transform& at = *GridPositions[slot + 1];
        engine::GameObject& car = engine::Instantiate(path, at.position(), at.rotation());
        car.SetActive(true);
        // The set-up methods dereference this component without a test, so a copy that lacks it is
        // destroyed here and reported as a failed placement.
        if (!car.GetComponent<TavroCarControllerAI>()) {
            engine::Log::Error("The car template '{0}' has no TavroCarControllerAI; no more cars are spawned", path);
            engine::Destroy(car);
            return nullptr;
        }
        return &car;
    };

    const bool canSpawn = maxCars >= 1 && (!playerCars.empty() || settings.instantiateCarsManually);
    int k = 0;
    for (int j = 0; canSpawn && j < maxCars; ++j) {
        // k numbers the computer cars and also indexes the driver names, so it is held within the
        // names: with three names it stays between 0 and 2, and with none it is 0.
        k = std::max(0, std::min(k, static_cast<int>(_driverNames.size()) - 1));
        // Humans take the first P + 1 turns. With two otherPlayers, playerCounts runs 0, 1, 2 and
        // then stays at 2, so turn 3 and later ones go to computer cars. It ends as the last
        // human's index, not as a count.
        if (j == playerCounts) {
            const int h = playerCounts;
            markSlot(slotOf(j));
            // An online race stops here, standings unfilled: each player spawns its networked car
            // on its own grid slot and joins the race through the registry.
            if (InMultiplayerRace && InMultiplayerRace()) return;
            const std::string& carName = h == 0 ? settings.selectedCar : settings.otherPlayers[h - 1].selectedCar;
            const std::string path =
                settings.preloadCarsEnabled ? GetCarPath(carName, playerCars, true) : GetCarObject(carName, playerCars);
            // Has to happen before the computer cars draw their templates, so that none of them
            // can draw this one afterwards.
            if (settings.uniquePlayersCars) {
                RemoveTemplate(computerCars, path);
            }
            engine::GameObject* car = place(path, slotOf(h));
            // A failed placement ends the whole loop, but the driver list is still initialized
            // below with the cars placed so far.
            if (!car) break;
            SetUpHumanCar(*car->GetComponent<TavroCarControllerAI>(), h, slotOf(h), numbers, numberCursor);
            playerCounts = h + 1 < P + 1 ? h + 1 : P;
            // Raised after set-up, so subscribers receive a car with its name, number and inputs
            // in place. The flag stays true in an AIcarDemo race, although the car's isPlayer is
            // false there.
            OnCarCreated.Invoke(*car, true);
        } else {
            const int o = DrawIndex(0, static_cast<int>(computerCars.size()));
            if (!settings.spawnCopsAtRandomPos) {
                markSlot(slotOf(k + P + 1));
            }
            std::string path;
            if (settings.assignCarsToAIDrivers && k < static_cast<int>(settings.carsDrivers.size())) {
                const std::string& carName = settings.carsDrivers[k].car;
                path = settings.preloadCarsEnabled ? GetCarPath(carName, computerCars, true)
                                                   : GetCarObject(carName, computerCars);
            } else {
                // For an empty list o is 0, which is not a valid index, so this test must come
                // before the list is read.
                if (computerCars.empty()) break;
                path = Slashes(computerCars[o]);
                // The path has been copied out before the entry is erased. With three templates,
                // at most three cars can be drawn this way before the loop stops.
                if (settings.uniqueAICars) {
                    computerCars.erase(computerCars.begin() + o);
                }
            }
            engine::GameObject* car = place(path, slotOf(k + P + 1));
            if (!car) break;
            if (settings.preloadCarsEnabled && !settings.assignCarsToAIDrivers) {
                engine::Log::Error("5. ANOTHER LOAD!!!!! {0}", car->name);
            }
            SetUpComputerCar(*car->GetComponent<TavroCarControllerAI>(), k, slotOf(k + P + 1), numbers, numberCursor);
            OnCarCreated.Invoke(*car, false);
            ++k;
        }
        // Stores the turn number, not the grid slot the car stands in.
        lastGridPosition = j;
        // Moves on after the set-up has copied the value into the car: starting at pit 3,
        // successive cars get 3, 4, 5.
        ++pitNumber;
    }
    if (TavroStatisticsRef) {
        TavroStatisticsRef->InitializeDriverList();
    }
}

void TavroPlaceCars::SetUpHumanCar(TavroCarControllerAI& car, int h, int slot, std::vector<int>& numbers, int& numberCursor)
{
    const TavroLevelLoadVariables& settings = *_loadedStettings;
    // h counts from the main player, so human 1 is otherPlayers[0].
    const HumanSettings human = h == 0 ? HumanFrom(settings) : HumanFrom(settings.otherPlayers[h - 1]);
    TavroCarControllInput* hub = car.GetCarInputs();

    // A standing start must not leave the template's rolling-start flag on: the computer would
    // drive the car off before the start.
    ApplyRollingStart(car);
    if (TavroManager* manager = Manager()) {
        manager->OpponentsVar.emplace_back(&car);
    }
    EnableTracker(car);
    if (hub) hub->carPilot = true;
    car.isPlayer = true;
    car.pitNumber = pitNumber;
    car.respawnHeight = settings.respawnHeight;
    car.respawnOutOfLimitMaxDistance = settings.respawnOutOfLimitMaxDistance;
    car.myGridPosition = slot;
    car.playerNumber = h;
    car.SetEnabled(true);
    car.resetTime = settings.respawnTime;
    car._resetTime1 = settings.unstuckTime;
    car.respawnAtWP = settings.respawnAtWP;
    car.respawn = settings.respwanActive;
    // Must follow the assignments above, which mark the car as human-driven. In a demo race the
    // car keeps its player number and settings but is handed to the computer.
    if (settings.AIcarDemo) {
        if (hub) hub->carPilot = false;
        car.isPlayer = false;
    }
    car.alwaysRespawn = settings.alwaysRespawnPlayers;
    car.respawnSpeed = settings.respawnSpeed;
    if (hub) {
        hub->controllerInputDigital = human.controlDigital;
        hub->absEnable = human.enableABS;
        hub->ABSSlip = human.abs;
        hub->tclEnable = human.enableTCL;
        hub->TCLSlip = human.tcl;
        hub->TCLminSPD = human.tclMinSpd;
        hub->escEnable = human.enableESC;
        hub->escFactor = human.esc;
        hub->steerHelpEnable = human.enableSteerHelp;
        hub->steerHelp = human.steerHelp;
    }
    // The name is set before the number because AssignCarNumber reports the driver's name when no
    // number is left.
    car.driverName = human.name;
    AssignCarNumber(settings.playerRandomCarNumber, car, numberCursor, numbers, human.carNumber);
    car.autoBrake = human.autoBrake;
    car.autoSteering = human.autoSteering;
    car.autoThrottle = human.autoThrottle;
    if (hub) hub->startEngine = human.startEngineOnStart;
    // LoadAI takes a list it may change, while the record is read-only in this method, so it gets
    // a copy. Human cars receive drawn driving parameters too.
    std::vector<DriversSettings> driverSettings = settings.driverSettings;
    LoadAI(car, human.name, driverSettings);
}

void TavroPlaceCars::SetUpComputerCar(TavroCarControllerAI& car, int k, int slot, std::vector<int>& numbers,
                                      int& numberCursor)
{
    TavroLevelLoadVariables& settings = *_loadedStettings;
    TavroCarControllInput* hub = car.GetCarInputs();

    car.copMode = false;
    ApplyRollingStart(car);
    EnableTracker(car);
    if (hub) hub->carPilot = false;
    car.isPlayer = false;
    car.respawnHeight = settings.respawnHeight;
    car.respawnOutOfLimitMaxDistance = settings.respawnOutOfLimitMaxDistance;
    car.SetEnabled(true);
    car.pitNumber = pitNumber;
    car.myGridPosition = slot;
    car.threeWideStyle = settings.threeWideStyle;
    if (hub) hub->controllerInputDigital = false;
    car.resetTime = settings.respawnTime;
    car._resetTime1 = settings.unstuckTime;
    car.alwaysRespawn = settings.alwaysRespawnAI;
    car.respawnSpeed = settings.respawnSpeed;
    if (TavroManager* manager = Manager()) {
        manager->OpponentsVar.emplace_back(&car);
    }
    car.respawnAtWP = settings.respawnAtWP;
    car.respawn = settings.respwanActive;

    // k links the car to its driver record, the same pairing the grid order and the template
    // choice use.
    if (settings.assignCarsToAIDrivers && k < static_cast<int>(settings.carsDrivers.size())) {
        AICarsDrivers& driver = settings.carsDrivers[k];
        // Wrapped in a list so that both sides of the choice below have the same type and go to
        // the same LoadAI overload. Without useOwnSettings the driver draws from the common
        // records.
        std::vector<DriversSettings> own{driver.driverSettings};
        LoadAI(car, driver.driverName, driver.useOwnSettings ? own : settings.driverSettings);
        AssignCarNumber(driver.randomCarNumber, car, numberCursor, numbers, driver.carNumber);
    } else {
        // Running out of names leaves the driver's name empty rather than reading past the list.
        const std::string name = k < static_cast<int>(_driverNames.size()) ? _driverNames[k] : std::string();
        LoadAI(car, name, settings.driverSettings);
        // Cars without a driver record always draw their number, so the fixed text is left empty.
        AssignCarNumber(true, car, numberCursor, numbers, {});
    }
}
