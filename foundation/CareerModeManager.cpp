// The career model: the series being played, its texts and its progress from weekend to weekend.
// The backend storage and the login merge are in CareerModeManagerStorage.cpp.

#include "foundation/CareerModeManager.h"

#include "foundation/CareerConstants.h"
#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/TimingHelpers.h"

#include <fmt/format.h>

#include <algorithm>

using GameConstants::AIDifficulty;
using GameConstants::CareerDifficultyLevel;
using GameConstants::CarTypes;
using GameConstants::DayNight;
using GameConstants::Tracks;

namespace {

// The text is used beyond the logs: it also forms the parameter names and values of the analytics
// events below, so a changed enum description changes those too.
std::string Name(auto value) { return KVD::Util::Helpers::EnumHelpers::Description(value); }

// A translated term used as a format; a term whose placeholders do not fit is shown as it is.
template <typename... Args>
std::string FormatTerm(const std::string& term, const Args&... args)
{
    // The term is known only at run time, so fmt cannot check it when compiling and throws
    // instead, for example when a term asks for {2} and only two arguments are passed.
    try {
        return fmt::format(fmt::runtime(term), args...);
    } catch (const fmt::format_error&) {
        return term;
    }
}

} // namespace

void CareerModeManager::Awake()
{
    // Sunset is not among the starting values; GetNextTimeOfDay gives it after a day race.
    KVDSingleton<CareerModeManager>::Awake();
    // Not stored: the first career race of each run is by day or by night.
    LastTimeOfDay = engine::Random::Shared().Next(2) == 0 ? DayNight::Day : DayNight::Night;
}

void CareerModeManager::OnDestroy() { KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_saveRoutine); }

// ---- The cups ----

std::optional<CareerCupData>& CareerModeManager::CupSlot(CarTypes carType)
{
    // Returns the slot itself, so callers can fill an empty one. GetCareerCupData is the variant
    // for callers that only want a loaded cup.
    switch (carType) {
    case CarTypes::AMod: return CareerData_AMod;
    case CarTypes::BMod: return CareerData_BMod;
    case CarTypes::CrateLateModel: return CareerData_CrateLate;
    case CarTypes::SuperLateModel: return CareerData_SuperLate;
    case CarTypes::StreetStock: return CareerData_StreetStock;
    }
    engine::Log::Warning("No data found for career car type: {0}. Returning SuperLateCareerCupData.", Name(carType));
    return CareerData_SuperLate;
}

CareerCupData* CareerModeManager::GetCareerCupData(CarTypes carType)
{
    // The pointer leads into the manager's own slot: a change made through it is a change of the
    // cup, but it reaches the backend only through SaveCareerCup.
    std::optional<CareerCupData>& slot = CupSlot(carType);
    return slot ? &*slot : nullptr;
}

CarTypes CareerModeManager::GetCurrentCarType() const
{
    // Asked again on every call, so the methods working on the current cup follow the selection at
    // that moment.
    return neighbours.selectedCup ? neighbours.selectedCup() : CarTypes::SuperLateModel;
}

bool CareerModeManager::AllCupsLoaded() const
{
    return CareerData_AMod && CareerData_BMod && CareerData_CrateLate && CareerData_SuperLate && CareerData_StreetStock;
}

// All five cups have to be loaded, not just the selected one.
bool CareerModeManager::CanRaceCareer() const { return HasInternet() && AllCupsLoaded(); }

// ---- The series being played ----

bool CareerModeManager::HasPlayerCompletedAllRaces()
{
    const CareerCupData* cup = CurrentCareerCupDataInstance();
    // RaceIndex counts from 0, so 25 is the last weekend still to run and 26 means the series is
    // over. A cup that is not loaded does not count as completed.
    return cup && cup->RaceIndex > RACE_COUNT_IN_SERIES - 1;
}

int CareerModeManager::CareerRaceTrackIndex()
{
    const CareerCupData* cup = CurrentCareerCupDataInstance();
    const int stages = static_cast<int>(GameConstants::CareerStage.size());
    // The 13 tracks are visited twice in 26 weekends: index 14 gives 14 % 13 = 1, the second
    // track. Adding the count before the second remainder keeps a negative index in range, since
    // C++ gives -1 % 13 = -1, which becomes 12.
    return cup ? ((cup->RaceIndex % stages) + stages) % stages : 0;
}

Tracks CareerModeManager::GetCurrentRaceTrack()
{
    // At index 26 the remainder would be 0 and point at the first track again, so a finished
    // series stays on its last track.
    if (HasPlayerCompletedAllRaces()) return GameConstants::CareerStage.back();
    return GameConstants::CareerStage[static_cast<std::size_t>(CareerRaceTrackIndex())];
}

int CareerModeManager::GetCareerStageIndex(Tracks track)
{
    const auto found = std::find(GameConstants::CareerStage.begin(), GameConstants::CareerStage.end(), track);
    // An unlisted track gives 0, the same as the first track of the series. Each listed track has
    // one stage index although it is raced twice, so the result does not tell which half of the
    // series is meant.
    return found == GameConstants::CareerStage.end() ? 0 : static_cast<int>(found - GameConstants::CareerStage.begin());
}

AIDifficulty CareerModeManager::GetCurrentAIDifficulty()
{
    const CareerCupData* cup = CurrentCareerCupDataInstance();
    const CareerDifficultyLevel level = cup ? cup->DifficultyLevel : CareerDifficultyLevel::None;
    switch (level) {
    case CareerDifficultyLevel::Easy: return AIDifficulty::Easy;
    case CareerDifficultyLevel::Medium: return AIDifficulty::Medium;
    case CareerDifficultyLevel::Hard: return AIDifficulty::Hard;
    case CareerDifficultyLevel::Insane:
    // There is no stronger field than Insane, so the last series uses it again.
    case CareerDifficultyLevel::Completed: return AIDifficulty::Insane;
    default: break;
    }
    // Reached at level None, which is also what a cup that is not loaded counts as.
    engine::Log::Error("No AI difficulty type found for series id {0}. Returning Easy.", Name(level));
    return AIDifficulty::Easy;
}

CareerDifficultyLevel CareerModeManager::GetNextCareerCupDifficulty()
{
    // The levels above None follow the computer drivers' difficulties one step up.
    const AIDifficulty difficulty = GetCurrentAIDifficulty();
    // One step leads from the drivers' difficulty to the cup level of the same name, the second to
    // the level after it: an Easy cup gives Medium and an Insane cup gives Completed. The result
    // depends on the level the current cup still holds, so it must be taken before that level is
    // changed.
    const int next = static_cast<int>(difficulty) + 2;
    if (difficulty < AIDifficulty::Easy || difficulty > AIDifficulty::Insane) {
        engine::Log::Error("Should never get here. Car Type: {0}. Difficulty: {1}", Name(GetCurrentCarType()), Name(difficulty));
        return CareerDifficultyLevel::Easy;
    }
    return static_cast<CareerDifficultyLevel>(next);
}

DayNight CareerModeManager::GetNextTimeOfDay()
{
    // GoToNextRace raises RaceIndex before it calls this, so the track asked about is that of the
    // coming weekend. This one is raced at night whatever came before, and the cycle of day,
    // sunset and night goes on from there.
    if (GetCurrentRaceTrack() == Tracks::DownUnderSpeedway) return DayNight::Night;
    switch (LastTimeOfDay) {
    case DayNight::Day: return DayNight::SunSet;
    case DayNight::SunSet: return DayNight::Night;
    case DayNight::Night: return DayNight::Day;
    }
    return DayNight::Day;
}

// The place is 0-based, so 0 means first. Without a player entry the result is the number of
// participants, one past the last place, which no caller can mistake for a win unless the cup is
// empty.
int CareerModeManager::GetMyRankingPosition(const CareerCupData& cup)
{
    const std::vector<CareerCupData::Standing> standings = cup.SortedStandings();
    for (std::size_t i = 0; i < standings.size(); ++i) {
        if (standings[i].first.find(PLAYER_TAG) != std::string::npos) {
            engine::Log::Message("Player tag found. Will place player in position {0}", i);
            return static_cast<int>(i);
        }
    }
    engine::Log::Error("Player tag not found while looking in database. Will place player in position {0}", standings.size());
    return static_cast<int>(standings.size());
}

std::vector<std::string> CareerModeManager::GetDriverRefsForCurrentSeries()
{
    std::vector<std::string> names;
    const CareerCupData* cup = CurrentCareerCupDataInstance();
    if (!cup) return names;
    for (const auto& [name, points] : cup->CareerCupDriversAndScore) {
        // The cup stores the player and the drivers in one table, and only the drivers have a
        // roster record to look up.
        if (name == PLAYER_TAG) continue;
        if (const auto record = GameConstants::GetDriverDataFromRealName(name)) {
            names.emplace_back(zorvex::EnumName(record->DriverRef));
        } else {
            // A name without a roster record is left out, so the list can be shorter than the
            // cup's field.
            engine::Log::Warning("= > Cannot add driver {0}", name);
        }
    }
    return names;
}

// ---- Texts ----

std::string CareerModeManager::Translate(std::string_view key) const
{
    // Without a translator the key itself is shown.
    return neighbours.translate ? neighbours.translate(key) : std::string(key);
}

std::string CareerModeManager::GetPlayerRankingLocalisedText(CarTypes carType)
{
    const CareerCupData* cup = GetCareerCupData(carType);
    if (!cup) return std::string(GameConstants::EMPTY_TEXT);
    // Before the first race all points are 0 and the ranking would show the player first merely
    // because of the order of entry.
    if (cup->RaceIndex == 0) return "Season Start";
    const int place = GetMyRankingPosition(*cup);
    // The place is 0-based; the plain fallback adds 1 to show it as a person would count.
    return neighbours.formatPlacement ? neighbours.formatPlacement(place) : std::to_string(place + 1);
}

std::string CareerModeManager::GetRacesRemainingLocalisedText(CarTypes carType)
{
    const CareerCupData* cup = GetCareerCupData(carType);
    if (!cup) return std::string(GameConstants::EMPTY_TEXT);
    // At RaceIndex 25 this is 1 and the singular word is used; at 26 it is 0, shown as "No" with
    // the plural. The clamp keeps an index beyond the series at 0.
    const int left = std::max(0, RACE_COUNT_IN_SERIES - cup->RaceIndex);
    return FormatTerm(Translate("CareerRacesRemainingKey"), left == 0 ? std::string("No") : std::to_string(left),
                      Translate(left == 1 ? "RaceKey" : "RacesKey"));
}

std::string CareerModeManager::GetCareerCupSeriesNameForCarType(CarTypes carType, CareerDifficultyLevel level) const
{
    std::string_view classWord;
    switch (carType) {
    case CarTypes::SuperLateModel: classWord = "SuperLate"; break;
    case CarTypes::AMod: classWord = "AMod"; break;
    case CarTypes::CrateLateModel: classWord = "CrateLate"; break;
    case CarTypes::BMod: classWord = "BMod"; break;
    case CarTypes::StreetStock: classWord = "StreetStock"; break;
    }
    std::string_view levelWord;
    switch (level) {
    case CareerDifficultyLevel::Easy: levelWord = "Easy"; break;
    case CareerDifficultyLevel::Medium: levelWord = "Medium"; break;
    case CareerDifficultyLevel::Hard: levelWord = "Hard"; break;
    // The last series runs against the Insane drivers and keeps the Insane cup's name.
    case CareerDifficultyLevel::Insane:
    case CareerDifficultyLevel::Completed: levelWord = "Insane"; break;
    default: break;
    }
    if (classWord.empty() || levelWord.empty()) return Translate("");
    // The two words join into the key of the term: the AMod class at Hard gives
    // "AModHardCupNameKey".
    return Translate(fmt::format("{0}{1}CupNameKey", classWord, levelWord));
}

// ---- Progress ----

void CareerModeManager::SendEvent(std::string_view name, const nlohmann::json& parameters) const
{
    // Without analytics wired the event is dropped, and the career goes on as usual.
    if (neighbours.sendCustomEvent) neighbours.sendCustomEvent(std::string(name), parameters);
}

// Turns the race order into the names the cup is keyed by, adds the points, and then moves the cup
// on. It must run once per main race, since every call adds points and uses up a weekend.
void CareerModeManager::UpdateResultsForRace()
{
    engine::Log::Warning("============ ON CAREER RACE ENDED =======");
    CareerCupData* cup = CurrentCareerCupDataInstance();
    if (!cup) {
        engine::Log::Warning("The {0} cup is not loaded; the race is not scored.", Name(GetCurrentCarType()));
        return;
    }
    std::vector<std::string> places;
    // An empty order scores nobody, but the weekend still passes.
    const std::vector<Finisher> standings = neighbours.raceStandings ? neighbours.raceStandings() : std::vector<Finisher>{};
    for (std::size_t i = 0; i < standings.size(); ++i) {
        // The player's own car scores as the player whatever name it carries; a computer car
        // whose name has no roster record keeps that name rather than scoring for the player.
        const Finisher& car = standings[i];
        std::string name = car.driverName;
        if (car.isPlayer) {
            name = PLAYER_TAG;
        } else if (const auto record = GameConstants::GetDriverData(std::string_view(car.driverName))) {
            // The cup's entries are keyed by RealName, while the car may carry another form of the
            // driver's name; without this step the points would land in a new entry.
            name = record->RealName;
        }
        engine::Log::Message("#{0} - {1}", i + 1, name);
        places.push_back(std::move(name));
    }
    cup->UpdateResults(places);
    engine::Log::Message("UpdateResultsForRace CurrentStageData: {0}. Updated results.", Name(cup->DifficultyLevel));
    // Sent before GoToNextRace raises the index, so it carries the 0-based weekend just scored and
    // the level it was raced at.
    SendEvent("CompletedACareerRace", {{Name(cup->DifficultyLevel), cup->RaceIndex}});
    GoToNextRace();
}

void CareerModeManager::GoToNextRace()
{
    CareerCupData* cup = CurrentCareerCupDataInstance();
    const CarTypes car = GetCurrentCarType();
    if (!cup) {
        engine::Log::Warning("The {0} cup is not loaded; it cannot move on.", Name(car));
        return;
    }
    // Everything below looks at the coming weekend: the track behind GetNextTimeOfDay and the end
    // of the series both depend on the raised index. The 26th race takes it from 25 to 26 and ends
    // the series.
    ++cup->RaceIndex;
    if (cup->RaceIndex < RACE_COUNT_IN_SERIES) {
        CurrentCareerStatus = CareerStatus::InRaces;
        LastTimeOfDay = GetNextTimeOfDay();
    } else {
        const int place = GetMyRankingPosition(*cup);
        engine::Log::Message("You reached end of current career series. You finished at: {0}", place);
        // Taken now because a won series changes the level further down, and the events should
        // name the series just finished.
        const std::string series = Name(car) + Name(cup->DifficultyLevel);
        // Places are 0-based, so anything but 0 is a lost series. A tie for the lead counts as a
        // win when the player was entered first, as InitCup does.
        if (place != 0) {
            engine::Log::Warning("You finished all {0} races but didn't place first. You placed {1}. Try again.",
                                 RACE_COUNT_IN_SERIES, place);
            for (const auto& [name, points] : cup->CareerCupDriversAndScore) engine::Log::Message("Score. {0} - {1}", name, points);
            // RaceIndex stays at the end of the series here, so HasPlayerCompletedAllRaces remains
            // true until the cup is started again.
            CurrentCareerStatus = CareerStatus::FailedSeries;
            SendEvent("FailedCareerSeries", {{series, cup->RaceIndex}});
        } else if (cup->DifficultyLevel == CareerDifficultyLevel::Completed) {
            engine::Log::Message("You placed first at END OF THE SERIES. Congrats.");
            engine::Log::Message("You completed career mode - unlock cool thing here....");
            CurrentCareerStatus = CareerStatus::CompletedFullCareer;
            SendEvent("CompletedFullCareerMode");
        } else {
            engine::Log::Message("You placed first at END OF THE SERIES. Congrats.");
            engine::Log::Warning("================================        You completed series {0} - {1} - move onto next one",
                                 Name(car), Name(cup->DifficultyLevel));
            // Only the index restarts here. The final points stay in the cup until
            // InitNextCupSeries clears them, so the finished standings can still be read.
            cup->RaceIndex = 0;
            if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
                // Needs the level just won, so it comes before the level moves up. Without a
                // preferences manager no skin is unlocked, yet the cup still advances.
                prefs->UnlockCustomSkinForCompletingCup(car, cup->DifficultyLevel);
            }
            SendEvent("CompletedCareerSeries", {{series, cup->RaceIndex}});
            // Reads the level of this same cup through the current selection, and therefore has to
            // see the old value.
            cup->DifficultyLevel = GetNextCareerCupDifficulty();
            engine::Log::Message("Your next series is {0} - {1}", Name(car), Name(cup->DifficultyLevel));
            CurrentCareerStatus = CareerStatus::CompletedSeries;
        }
    }
    // Runs for every outcome above, so a failed or completed series is saved as well as an
    // ordinary weekend.
    SaveCareerCup(car);
}

void CareerModeManager::InitNextCupSeries()
{
    // Only a won series that leads to another one has new drivers to enter. The status is not
    // changed here; GoToNextRace sets it back after the first race of the new series.
    if (CurrentCareerStatus != CareerStatus::CompletedSeries) return;
    const CarTypes car = GetCurrentCarType();
    CareerCupData* cup = CurrentCareerCupDataInstance();
    if (!cup) return;
    // GoToNextRace has already raised the level, so this enters the drivers of the new level and
    // drops the old points.
    cup->InitCup(car, cup->DifficultyLevel);
    SaveCareerCup(car);
}

void CareerModeManager::ResetCurrentCareerCupProgressData(bool restartCupFromBegining, const std::string& reasonForRestartingCup)
{
    const CarTypes car = GetCurrentCarType();
    std::optional<CareerCupData>& slot = CupSlot(car);
    // Read before the slot is filled below, so a cup that is not loaded counts as Easy rather than
    // as the None of a new record.
    const CareerDifficultyLevel level = slot ? slot->DifficultyLevel : CareerDifficultyLevel::Easy;
    // Sent before the reset so that it names the series being given up.
    SendEvent("RestartedCareerCup", {{"CareerCupSeries", Name(car) + Name(level)}, {"ReasonForRestartingCup", reasonForRestartingCup}});
    if (!slot) slot.emplace();
    slot->InitCup(car, restartCupFromBegining ? CareerDifficultyLevel::Insane : level);
    SaveCareerCup(car);
}

bool CareerModeManager::ResetCareerModeData()
{
    const bool loggedIn = IsLoggedIn();
    const bool inFtue = neighbours.isInFTUE && neighbours.isInFTUE();
    // Checked before anything is touched, so a refusal leaves the cups and the status as they
    // were. An unset login check counts as not logged in.
    if (!loggedIn || inFtue) {
        engine::Log::Warning("Career: Cannot reset career data. Logged In: {0} - InFTUE: {1}", loggedIn, inFtue);
        return false;
    }
    CurrentCareerStatus = CareerStatus::InRaces;
    for (CarTypes car : {CarTypes::AMod, CarTypes::BMod, CarTypes::CrateLateModel, CarTypes::SuperLateModel, CarTypes::StreetStock}) {
        std::optional<CareerCupData>& slot = CupSlot(car);
        if (!slot) slot.emplace();
        // Cups that were loaded keep their completion count, as InitCup leaves it alone; a slot
        // filled just now starts from the defaults.
        slot->InitCup(car, CareerDifficultyLevel::Easy);
    }
    // Saving starts only after all five cups have been reset in memory.
    for (CarTypes car : {CarTypes::AMod, CarTypes::BMod, CarTypes::StreetStock, CarTypes::CrateLateModel, CarTypes::SuperLateModel}) {
        SaveCareerCup(car, false);
    }
    engine::Log::Warning("Career: RESET ALL CUPS!");
    return true;
}
