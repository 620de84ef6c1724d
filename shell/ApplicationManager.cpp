/*
 * Turns the choices made in the menus into a loaded track scene. A launch works out the laps,
 * fills the shared loader with AI settings, driver entries and the player's slot, then starts a
 * held load that ActivateSceneNow releases. The steps depend on their order, because later ones
 * read what earlier ones left in the loader and in the grid-position fields. RaceWeekendResults
 * links the weekend's phases: it is drawn for the time trial and read back for the heat and main
 * race. The remaining methods answer questions about the selected race and look after pausing,
 * menu focus, the device name and the advert objects.
 */
#include "shell/ApplicationManager.h"

#include "foundation/DriverRoster.h"
#include "foundation/ImportSpreadSheetDataManager.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/TuningTables.h"
#include "platform/ui/EventSystem.h"
#include "shell/CF2KVDManager.h"
#include "shell/SceneConstants.h"
#include "shell/UIManager.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <unistd.h>

using GameConstants::RaceWeekendPhase;
namespace Helpers = KVD::Util::Helpers;

namespace {

// Throws when the manager is absent, so callers need no null check. The result is a live
// reference: a write through it, as in SetDeviceName, changes the shared preferences.
PlayerPreferences& Prefs()
{
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs) throw engine::MissingReferenceException("Reference of type 'PlayerPreferencesManager' is missing");
    return prefs->Prefs;
}

// SetTavroProperties stores this text for the car and track, and ParseOrFirst later turns it back
// into a member. The description must therefore be a name EnumFromName accepts, or the query falls
// back to the first member.
template <typename E>
std::string Name(E value)
{
    return Helpers::EnumHelpers::Description(value);
}

// Parses a member name of the configuration; a name that is no member gives the first member.
template <typename E>
E ParseOrFirst(std::string_view text)
{
    if (auto value = zorvex::EnumFromName<E>(text)) return *value;
    return zorvex::EnumMembers<E>().front().value;
}

} // namespace

// ---- Start-up ----

void ApplicationManager::Awake()
{
    KVDSingleton<ApplicationManager>::Awake();
    Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, TavroLoader.get());
    // Both advert objects start switched off, and SetAdvertNetwork switches on what the chosen
    // network needs.
    SetFirstAdManagerStatus(false);
    SetSecondAdManagerStatus(false);
    // The shared generator follows the engine's seed in headless runs, so that a scripted run
    // repeats exactly; a windowed run starts it from the clock's second as players expect.
    if (!engine::Engine::usingVirtualClock()) {
        std::time_t now = std::time(nullptr);
        engine::Random::Shared().Seed(static_cast<std::uint32_t>(std::localtime(&now)->tm_sec));
    }
    // The tuning lookups (minimum lap time, wall friction, the player's tyre balance, the lap
    // counter's log lines) read the race being set up or run from here.
    GameConstants::SetSelectedRaceQuery([] {
        // The instance is looked up on each call and no this is captured, so the query is not tied
        // to one manager object. The loader is tested here because the selection queries below
        // would throw without it.
        const ApplicationManager* application = Instance();
        if (!application || !application->TavroLoader) {
            return GameConstants::SelectedRace{static_cast<GameConstants::Tracks>(-1), static_cast<GameConstants::CarTypes>(-1)};
        }
        return GameConstants::SelectedRace{application->CurrentSelectedTrack(), application->CurrentSelectedCar(),
                                           application->CurrentRaceMode};
    });
    if (CF2KVDManager* input = CF2KVDManager::Instance()) {
        // A change of controller re-applies the remembered menu selection, so navigation can start
        // as soon as a controller appears.
        _controllerConnectionSubscription = input->OnControllerConnectionStatusChange.Subscribe([this] { RefreshNavStatus(); });
    }
    engine::Vector2 screen = ui::ScreenSize();
    // Width comes first, so only the landscape order matches: 2688 by 1242 counts, 1242 by 2688
    // does not.
    auto is = [&](float w, float h) { return screen.x == w && screen.y == h; };
    IsIphoneXPlusSeries = is(2688, 1242) || is(2436, 1125) || is(1792, 828);

    std::string utcNow = fmt::format("{:%m/%d/%Y %H:%M:%S}", fmt::gmtime(std::time(nullptr)));
    engine::Log::Message("{0}{0}********************{0}Name : {1}{0}UTC Now : {2}{0}Platform : {3}{0}"
                         "Language : {4}{0}Version : {5}{0}********************{0}{0}",
                         "\n", DeviceName(), utcNow, "LinuxPlayer", "English", GameConstants::ENVIRONMENT);
}

void ApplicationManager::OnEnable()
{
    // The handler captures this, so its id is kept for OnDisable to remove it again.
    _sceneLoadedListener = engine::SceneManager::sceneLoaded().Add(
        [this](engine::Scene& scene, engine::LoadSceneMode) { OnSceneLoaded(scene); });
}

void ApplicationManager::OnDisable() { engine::SceneManager::sceneLoaded().Remove(_sceneLoadedListener); }

void ApplicationManager::OnSceneLoaded(engine::Scene& scene)
{
    const std::string& name = scene.name();
    // The test looks for a case-sensitive part of the name, so a scene gets the menu frame rate as
    // soon as its name contains "Empty" or "Bootstrap". Renaming a scene can therefore change its
    // frame rate.
    _isEmptySceneLoaded = name.find("Empty") != std::string::npos;
    bool menuScene = _isEmptySceneLoaded || name.find("Bootstrap") != std::string::npos;
    engine::Application::SetTargetFrameRate(menuScene ? SceneConstants::MENU_SCENES_FRAME_RATE
                                                      : SceneConstants::TRACK_SCENES_FRAME_RATE);
}

void ApplicationManager::LateUpdate()
{
    // Counts seconds from 0 up to 4 and starts again at zero; GetEllipse turns the value into a
    // text length.
    _elapsedTimeEllipses += engine::Time::deltaTime();
    if (_elapsedTimeEllipses >= 4.0f) _elapsedTimeEllipses = 0.0f;
    CheckIdle();
}

// The launch steps and selection queries reach the loader through here, so a missing one stops
// them with a named exception instead of a null dereference.
TavroLevelLoadVariables& ApplicationManager::Loader() const
{
    if (!TavroLoader) throw engine::MissingReferenceException("Reference of type 'TavroLevelLoadVariables' is missing");
    return *TavroLoader;
}

// Without a screen manager the answer is false, so launches then follow the normal rules.
bool ApplicationManager::IsInFTUE() const
{
    UIManager* screens = UIManager::Instance();
    return screens && screens->IsInFTUE();
}

// ---- Launches ----

void ApplicationManager::LoadSceneToStartRace()
{
    PlayerPreferencesManager& prefs = *PlayerPreferencesManager::Instance();
    TavroLevelLoadVariables& loader = Loader();
    int laps = NextNumOfLapsInRaceWeekend(CurrentRaceWeekendPhase);
    GameConstants::Tracks track = prefs.GetLastPlayedTrack();
    GameConstants::CarTypes car = prefs.GetPreferredCar();
    GameConstants::AIDifficulty difficulty = prefs.Prefs.Tracks.AIDifficultyLevel;
    CurrentTimeOfDay = prefs.GetTimeOfDay();
    // SetAIValues has to run before SetDriverNamesToTavro, which copies the settings into each
    // driver entry. The weekend field and numberOfAiCars must be ready by then too.
    // SetTavroProperties comes after the naming step because it reads the _playerGridPos found
    // there.
    SetAIValues(track, car, difficulty);
    loader.startRaceManually = false;
    // This list is used up as drivers are drawn, so each entry is given out at most once per
    // launch.
    std::vector<std::string> names = GameConstants::GetDriverNamesForCarType(car);
    SelectRandomRaceWkndDrivers(names);
    loader.numberOfAiCars = prefs.GetAIQuantity();
    SetDriverNamesToTavro(names, car);
    SetTavroProperties(laps, track, car);
    // The player's own slot. (Writing the last slot instead would overwrite a computer driver's
    // entry whenever the player does not start last: heat and main races, the first-time flow.)
    if (loader.gridPosNumber >= 0 && loader.gridPosNumber < static_cast<int>(loader.driversNames.size())) {
        loader.driversNames[loader.gridPosNumber] = loader.playerName;
    }
    if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::LoadingScreen);
    LoadTrackScene();
}

void ApplicationManager::LoadNextCareerTrackScene()
{
    // With no career callback the race has CareerRace's default values and an empty name list, so
    // each drawn driver gets the default name.
    Neighbours::CareerRace race = neighbours.currentCareerRace ? neighbours.currentCareerRace() : Neighbours::CareerRace{};
    TavroLevelLoadVariables& loader = Loader();
    int laps = NextNumOfLapsInRaceWeekend(CurrentRaceWeekendPhase);
    CurrentTimeOfDay = race.timeOfDay;
    engine::Log::Message("Loading next career race. {0} Track: {1} - Car: {2} - AI Level: {3} - Laps: {4}.",
                         Name(CurrentRaceMode), Name(race.track), Name(race.car), Name(race.difficulty), laps);
    SetAIValues(race.track, race.car, race.difficulty);
    loader.startRaceManually = false;
    std::vector<std::string> names = race.driverNames;
    SelectRandomRaceWkndDrivers(names);
    loader.numberOfAiCars = PlayerPreferencesManager::Instance()->GetAIQuantity();
    SetDriverNamesToTavro(names, race.car);
    SetTavroProperties(laps, race.track, race.car);
    if (_playerGridPos >= 0 && _playerGridPos < static_cast<int>(loader.driversNames.size())) {
        loader.driversNames[_playerGridPos] = loader.playerName;
    }
    if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::LoadingScreen);
    LoadTrackScene();
}

void ApplicationManager::LoadSceneToMultiplayer()
{
    TavroLevelLoadVariables& loader = Loader();
    // This path writes no laps, car or track, so the loader must already hold them. The two
    // selection queries read them back from it here.
    SetAIValues(CurrentSelectedTrack(), CurrentSelectedCar(), GameConstants::AIDifficulty::Easy);
    // No computer cars take part, so the driver lists are emptied and leave nothing behind from an
    // earlier single race.
    loader.numberOfAiCars = 0;
    loader.carsDrivers.clear();
    loader.startRaceManually = true;
    loader.driversNames.clear();
    if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::LoadingScreen);
    LoadTrackScene();
}

// The time trial and the first-time flow come before all other rules and use one fixed value. A
// heat also ignores the player's stored count: a career heat goes by class, and another heat uses
// HEAT_RACE_LAP_VALUE. What remains uses the stored count, except a career main race of a listed
// class.
int ApplicationManager::NextNumOfLapsInRaceWeekend(RaceWeekendPhase phase) const
{
    if (IsInFTUE() || phase == RaceWeekendPhase::TimeTrial) return GameConstants::TIME_TRIAL_LAP_VALUE;
    bool career = CurrentRaceMode == GameConstants::RaceType::Career;
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    // The career's laps follow the cup being played, not the class of the race run last (the
    // career screen shows them before any career race is set up).
    const GameConstants::CarTypes careerCar =
        career && neighbours.currentCareerRace ? neighbours.currentCareerRace().car : CurrentSelectedCar();
    if (phase == RaceWeekendPhase::HeatRace) {
        if (!career) return GameConstants::HEAT_RACE_LAP_VALUE;
        switch (careerCar) {
        case GameConstants::CarTypes::SuperLateModel: return GameConstants::SUPER_LATE_CAREER_HEAT_RACE_LAP_VALUE;
        case GameConstants::CarTypes::AMod: return GameConstants::A_MOD_CAREER_HEAT_RACE_LAP_VALUE;
        case GameConstants::CarTypes::CrateLateModel: return GameConstants::CRATE_LATE_CAREER_HEAT_RACE_LAP_VALUE;
        case GameConstants::CarTypes::BMod: return GameConstants::B_MOD_CAREER_HEAT_RACE_LAP_VALUE;
        case GameConstants::CarTypes::StreetStock: return GameConstants::STREET_STOCK_CAREER_HEAT_RACE_LAP_VALUE;
        }
        engine::Log::Warning("{0} not found. Returning default Heat Lap count - {1}", Name(careerCar),
                             GameConstants::HEAT_RACE_LAP_VALUE);
        return GameConstants::HEAT_RACE_LAP_VALUE;
    }
    // The count is 0 when there is no preferences manager. A single main race or a race outside
    // the weekend phases returns it unchanged.
    int stored = prefs ? prefs->GetNumberOfLaps() : 0;
    if (phase == RaceWeekendPhase::MainRace && career) {
        switch (careerCar) {
        case GameConstants::CarTypes::SuperLateModel: return GameConstants::SUPER_LATE_CAREER_MAIN_RACE_LAP_VALUE;
        case GameConstants::CarTypes::AMod: return GameConstants::A_MOD_CAREER_MAIN_RACE_LAP_VALUE;
        case GameConstants::CarTypes::CrateLateModel: return GameConstants::CRATE_LATE_CAREER_MAIN_RACE_LAP_VALUE;
        case GameConstants::CarTypes::BMod: return GameConstants::B_MOD_CAREER_MAIN_RACE_LAP_VALUE;
        case GameConstants::CarTypes::StreetStock: return GameConstants::STREET_STOCK_CAREER_MAIN_RACE_LAP_VALUE;
        }
        engine::Log::Warning("{0} not found. Returning set Main Race lap count - {1}", Name(careerCar), stored);
    }
    return stored;
}

void ApplicationManager::SetAIValues(GameConstants::Tracks track, GameConstants::CarTypes car,
                                     GameConstants::AIDifficulty aiDifficulty)
{
    TavroLevelLoadVariables& loader = Loader();
    // Both levels are zeroed for each race, so the difficulty reaches the loader only through the
    // table record chosen below.
    loader.levelOfAICarsMin = 0;
    loader.levelOfAICarsMax = 0;
    ImportSpreadSheetDataManager* tables = ImportSpreadSheetDataManager::Instance();
    // A copy of the table's record: the multiplayer margins below must not leak into later
    // single races on the same track, class and difficulty.
    DriversSettings settings = tables ? tables->GetDriverSettings(track, car, aiDifficulty) : DriversSettings{};
    if (CurrentRaceMode == GameConstants::RaceType::MultiPlayer) {
        settings.LENGTH_MARGINMin = 0;
        settings.LENGTH_MARGINMax = 0;
        settings.frontCollDistMin = 0;
        settings.frontCollDistMax = 0;
        settings.backCollDistMin = 0;
        settings.backCollDistMax = 0;
    }
    // Replaces the whole list with one record; SetDriverNamesToTavro reads it at index 0.
    loader.driverSettings = {settings};
}

// Takes the returned name out of the caller's list, so the same entry cannot be drawn again. An
// empty list gives the default name, which may then appear several times in one field.
std::string ApplicationManager::DrawName(std::vector<std::string>& names)
{
    if (names.empty()) return std::string(GameConstants::DEFAULT_AI_DRIVER_NAME);
    // The upper bound has to be exclusive: with 5 names the valid indexes are 0 to 4.
    int index = GetNextRandom(0, static_cast<int>(names.size()));
    std::string name = names[index];
    names.erase(names.begin() + index);
    return name;
}

void ApplicationManager::SelectRandomRaceWkndDrivers(std::vector<std::string>& driverNames)
{
    // The field is drawn only for a weekend's time trial. Heat and main race return here, which
    // keeps the drivers and positions from the earlier phases; drawing again would replace the
    // opponents halfway through the weekend.
    if (!IsInTimeTrial()) return;
    _playerGridPos = 0;
    _playerMainRaceGridPos = 0;
    _playerTimeTrialPos = 0;
    RaceWeekendResults.clear();
    // The player goes in first, which agrees with the time-trial place of 0 set above. The 19
    // drawn drivers bring the field to 20.
    RaceWeekendResults.push_back({Prefs().Settings.PlayerName, 0.0f});
    for (int i = 0; i < 19; ++i) RaceWeekendResults.push_back({DrawName(driverNames), 0.0f});
}

// Goes through the grid slots and gives each one a computer driver, except the player's. That slot
// gets no carsDrivers entry and keeps an empty name, which the launch fills in later. Names come
// from RaceWeekendResults in heat and main races and are drawn from driverNames otherwise.
void ApplicationManager::SetDriverNamesToTavro(std::vector<std::string>& driverNames, GameConstants::CarTypes car)
{
    TavroLevelLoadVariables& loader = Loader();
    loader.carsDrivers.clear();
    // One slot more than there are computer cars, the extra one being the player's: 9 cars give
    // slots 0 to 9.
    loader.driversNames.assign(loader.numberOfAiCars + 1, std::string());
    if (loader.numberOfAiCars == 0) return;
    // In C++ -1 % 2 is -1, so 2 is added and the remainder taken again: (-1 + 2) % 2 is 1. Parity
    // is thus 0 or 1 for a negative place as well.
    int parity = ((_playerTimeTrialPos % 2) + 2) % 2;
    bool ftue = IsInFTUE();
    bool mainRace = IsInMainRace();
    bool fieldRace = IsInHeatRace() || mainRace;
    for (int i = 0; i <= loader.numberOfAiCars; ++i) {
        // k is the place in RaceWeekendResults that belongs to slot i. The main race uses the
        // places in order, while a heat takes every second one with the player's parity. A player
        // at time-trial place 5 has parity 1, so slots 0, 1 and 2 stand for places 1, 3 and 5, and
        // the player starts from slot 2.
        int k = mainRace ? i : 2 * i + parity;
        if (ftue) {
            // The first-time flow puts the player on a fixed slot, whatever the weekend results
            // say.
            if (i == GameConstants::FTUE_RACE_STARTING_POSITION) {
                _playerGridPos = i;
                continue;
            }
        } else if (CurrentRaceWeekendPhase != RaceWeekendPhase::None) {
            if (k == (mainRace ? _playerMainRaceGridPos : _playerTimeTrialPos)) {
                _playerGridPos = i;
                continue;
            }
        } else if (i == loader.numberOfAiCars) {
            // The last slot of a plain single race is the player's (SetTavroProperties puts the
            // player there); a computer driver on it would start inside the player's car.
            continue;
        }
        std::string name;
        if (fieldRace) {
            // A long heat grid can run past the field. With 20 entries and parity 0, slot 10 asks
            // for place 20, one beyond the last, and gets the default name.
            name = k >= 0 && k < static_cast<int>(RaceWeekendResults.size()) ? RaceWeekendResults[k].DriverName
                                                                             : std::string(GameConstants::DEFAULT_AI_DRIVER_NAME);
        } else {
            name = DrawName(driverNames);
        }
        AICarsDrivers driver;
        // Computer cars use the class name with a suffix, while the player's selectedCar holds the
        // class name alone.
        driver.car = Name(car) + std::string(GameConstants::AI_ABBREVIATION);
        // Slots beyond the end of the colour list are white.
        driver.carColor = i < static_cast<int>(loader.carAiColors.size()) ? loader.carAiColors[i] : engine::Color::white;
        driver.driverName = name;
        driver.randomCarNumber = true;
        // This is the grid slot, not the index in carsDrivers. With the player in slot 2, the
        // driver of slot 3 is carsDrivers[2], so the two must not be swapped.
        driver.gridPosNumber = i;
        if (!loader.driverSettings.empty()) driver.driverSettings = loader.driverSettings[0];
        loader.carsDrivers.push_back(driver);
        loader.driversNames[i] = name;
    }
}

// Needs numberOfAiCars and _playerGridPos to be final, since the player's start is chosen from
// them. Car and track are stored as text: the selection queries parse both, and LoadTrackScene
// uses the track text as the scene name.
void ApplicationManager::SetTavroProperties(int laps, GameConstants::Tracks track, GameConstants::CarTypes car)
{
    TavroLevelLoadVariables& loader = Loader();
    loader.laps = laps;
    loader.selectedCar = Name(car);
    loader.trackToRace = Name(track);
    loader.playerName = Prefs().Settings.PlayerName;
    // Outside heat, main race and first-time flow the player starts last: with 9 computer cars
    // that is slot 9.
    loader.gridPosNumber = IsInHeatRace() || IsInMainRace() || IsInFTUE() ? _playerGridPos : loader.numberOfAiCars;
}

// Begins loading the scene named in the loader but holds back its activation, so the track does
// not take over until ActivateSceneNow is called.
void ApplicationManager::LoadTrackScene()
{
    TavroLevelLoadVariables& loader = Loader();
    if (neighbours.sendRaceAnalytics) neighbours.sendRaceAnalytics(false, false);
    loader.preferredCameraView = Name(Prefs().Cars.CameraLocation);
    engine::AsyncOperation operation = engine::SceneManager::LoadSceneAsync(loader.trackToRace);
    if (operation) operation.SetAllowSceneActivation(false);
    SceneLoadingRoutine = operation;
}

void ApplicationManager::ActivateSceneNow()
{
    // The first test asks whether a load was stored, the second whether that operation is usable,
    // because LoadTrackScene stores its result in either case.
    if (SceneLoadingRoutine && *SceneLoadingRoutine) SceneLoadingRoutine->SetAllowSceneActivation(true);
}

void ApplicationManager::ActivateSceneIn(float delay)
{
    // SceneLoadingRoutine is read when the delay ends, so a load that replaced the current one in
    // the meantime is the one activated.
    CallDelayed([this] { ActivateSceneNow(); }, delay);
}

// ---- Queries ----

GameConstants::CarTypes ApplicationManager::CurrentSelectedCar() const
{
    // The loader's text is parsed on each call, so the answer follows a change of selectedCar at
    // once. Unknown text gives the first member, not an error.
    return ParseOrFirst<GameConstants::CarTypes>(Loader().selectedCar);
}

GameConstants::Tracks ApplicationManager::CurrentSelectedTrack() const
{
    return ParseOrFirst<GameConstants::Tracks>(Loader().trackToRace);
}

int ApplicationManager::CurrentLapCount() const { return Loader().laps; }

namespace {
// A matching phase is not enough: the last single-race mode must also be a race weekend, or the
// current mode must be career. A phase value left set during another kind of race therefore does
// not count by itself.
bool InWeekend(const ApplicationManager& app, RaceWeekendPhase phase)
{
    if (app.CurrentRaceWeekendPhase != phase) return false;
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    bool weekend = prefs && prefs->Prefs.Settings.LastSingleRaceMode == GameConstants::SingleRaceMode::RaceWeekend;
    return weekend || app.CurrentRaceMode == GameConstants::RaceType::Career;
}
} // namespace

bool ApplicationManager::IsInTimeTrial() const { return InWeekend(*this, RaceWeekendPhase::TimeTrial); }
bool ApplicationManager::IsInHeatRace() const { return InWeekend(*this, RaceWeekendPhase::HeatRace); }
bool ApplicationManager::IsInMainRace() const { return InWeekend(*this, RaceWeekendPhase::MainRace); }

bool ApplicationManager::IsDirtOn() const { return Prefs().Settings.IsDirtOn; }
// An unset callback counts as having no connection.
bool ApplicationManager::HasInternet() const { return neighbours.hasInternet && neighbours.hasInternet(); }

std::string ApplicationManager::AppVersion() const
{
    // Only the first character of the environment is used. A P4CLText of 12 and an environment
    // starting with D give "V 1.0.0_12_D".
    return fmt::format("V {0}_{1}_{2}", APPLICATION_VERSION, P4CLText, GameConstants::ENVIRONMENT.substr(0, 1));
}

// Tries the cached name, then the saved preference, and only then builds one from the host name. A
// built name is stored in both places, so later calls return the same one.
std::string ApplicationManager::DeviceName()
{
    if (!_deviceName || _deviceName->empty()) _deviceName = Prefs().Settings.DeviceName;
    if (_deviceName && !_deviceName->empty()) return *_deviceName;
    char host[256] = {};
    // The buffer starts zeroed and its last byte is held back, so the text stays terminated even
    // if a long host name is cut. On failure the host part is empty and the name becomes
    // "LinuxPC_".
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::string name = fmt::format("{0}_{1}", "LinuxPC", host);
    SetDeviceName(name.substr(0, GameConstants::MAX_CHARS_IN_DEVICE_NAME));
    if (_deviceName->empty()) SetDeviceName(std::string(GameConstants::DEFAULT_DEVICE_NAME));
    return *_deviceName;
}

// Updates the cache and the preference together, so DeviceName cannot return an older cached name
// after a change.
void ApplicationManager::SetDeviceName(const std::string& name)
{
    _deviceName = name;
    Prefs().Settings.DeviceName = name;
}

int ApplicationManager::GetNextRandom(int min, int max) { return engine::Random::Shared().Next(min, max); }

std::string ApplicationManager::GetEllipse() const
{
    // Rounding to nearest gives 0 at 0.5 seconds, 1 at 0.6 and 2 at 2.5. From 3.5 it gives 4,
    // which the clamp brings back to 3.
    int n = static_cast<int>(std::nearbyint(_elapsedTimeEllipses)); // ties to even
    n = std::clamp(n, 0, 3);
    return std::string(GameConstants::ELLIPSES_TEXT.substr(0, n));
}

// "Player12345" and "my player00001x" count as default names, while "xPlayer12345" does not. Text
// after the fifth digit is not looked at, so "Player123456" counts too.
bool ApplicationManager::IsDefaultName() const
{
    const std::string& name = Prefs().Settings.PlayerName;
    // "Player" at the start of a word followed by five digits, ignoring case.
    for (size_t at = 0; at + 11 <= name.size(); ++at) {
        // An underscore belongs to the word, so "_Player12345" is no match. The cast to unsigned
        // char is needed because the character functions are undefined for negative values other
        // than EOF.
        bool wordStart = at == 0 || !(std::isalnum(static_cast<unsigned char>(name[at - 1])) || name[at - 1] == '_');
        if (!wordStart) continue;
        std::string word = name.substr(at, 6);
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (word != "player") continue;
        bool digits = true;
        for (size_t d = at + 6; d < at + 11; ++d) digits = digits && std::isdigit(static_cast<unsigned char>(name[d]));
        if (digits) return true;
    }
    return false;
}

void ApplicationManager::UpdateSelectedObject(engine::GameObject* target, float delay)
{
    // Where the keyboard's first arrow press starts, with or without a controller.
    if (ui::EventSystem* events = ui::EventSystem::current()) events->firstSelectedGameObject = target;
    bool controller = neighbours.connectedControllerType &&
                      neighbours.connectedControllerType() != GameConstants::ExternalControllerType::None;
    // Without a controller nothing is highlighted now. The target is remembered so that
    // RefreshNavStatus can select it when a controller connects.
    if (!controller) {
        _lastSelectedObject = target;
        return;
    }
    // The delayed call carries a Ref and resolves it only when it runs, so no raw pointer has to
    // outlive the delay.
    engine::Ref<engine::GameObject> wanted(target);
    CallDelayed(
        [wanted] {
            if (ui::EventSystem* events = ui::EventSystem::current()) events->SetSelectedGameObject(wanted.get());
        },
        delay);
}

// With a controller connected this selects the remembered object through a call with zero delay;
// without one it just stores the same object again.
void ApplicationManager::RefreshNavStatus() { UpdateSelectedObject(_lastSelectedObject.get(), 0.0f); }

// Multiplayer leaves the time scale alone, so a pause there does not stop the game clock; the
// paused flag and the advert blocking still change.
void ApplicationManager::SetIsPaused(bool value)
{
    _isPaused = value;
    if (CurrentRaceMode != GameConstants::RaceType::MultiPlayer) engine::Time::SetTimeScale(value ? 0.0f : 1.0f);
    // Controls come back only on resuming and only while a player car exists. The preferred scheme
    // is set before the controls are enabled.
    if (!value && neighbours.playerCarExists && neighbours.playerCarExists()) {
        if (neighbours.setPreferredControls) neighbours.setPreferredControls();
        if (neighbours.enableControls) neighbours.enableControls();
    }
    if (neighbours.blockAds) neighbours.blockAds(value);
}

// The network's number decides which objects are switched on: 1 and 6 the first, 2 and 7 the
// second, 4 and 5 both, while 0 switches both off. Other numbers, such as 3, are logged and change
// nothing.
void ApplicationManager::SetAdvertNetwork()
{
    GameConstants::AdNetwork network =
        neighbours.currentAdvertNetwork ? neighbours.currentAdvertNetwork() : GameConstants::AdNetwork::None;
    engine::Log::Message("1. Setting Ads to: {0}", Name(network));
    switch (static_cast<int>(network)) {
    case 0:
        SetFirstAdManagerStatus(false);
        SetSecondAdManagerStatus(false);
        break;
    case 1:
    case 6: SetFirstAdManagerStatus(true); break;
    case 2:
    case 7: SetSecondAdManagerStatus(true); break;
    case 4:
    case 5:
        SetFirstAdManagerStatus(true);
        SetSecondAdManagerStatus(true);
        break;
    default: engine::Log::Error("2. Setting Ads to: {0} is not supported yet.", Name(network)); break;
    }
}

// A missing object is logged and skipped rather than thrown, so Awake can carry on without
// adverts.
void ApplicationManager::SetFirstAdManagerStatus(bool state)
{
    if (!FirstAdManagerRef) {
        engine::Log::Error("The first advertising manager's reference is missing");
        return;
    }
    FirstAdManagerRef->SetActive(state);
}

// Handles a missing object the same way, independently of the first manager.
void ApplicationManager::SetSecondAdManagerStatus(bool state)
{
    if (!SecondAdManagerRef) {
        engine::Log::Error("The second advertising manager's reference is missing");
        return;
    }
    SecondAdManagerRef->SetActive(state);
}
