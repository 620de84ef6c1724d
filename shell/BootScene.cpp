/*
 * Registers the splash, boot, empty and end-of-career scenes and builds the first two entirely in
 * code. Registering stores builders that run when a scene is loaded. The boot builder creates the
 * managers in a fixed order and joins them through function links in their neighbours fields. Most
 * links look their target up when called, so a manager can be linked to one created later. The
 * caller's hooks run at set points: the race links after the application state's own, the front
 * end before the screens are built, and the online layer last.
 */
#include "shell/BootScene.h"

#include "foundation/CareerModeManager.h"
#include "foundation/DeviceServices.h"
#include "foundation/ImportSpreadSheetDataManager.h"
#include "foundation/PlayerPreferencesControls.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "foundation/SwitchUserManager.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputModule.h"
#include "platform/ui/UiBuilder.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroPlaceCars.h"
#include "race/TavroRaceCar.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/CF2KVDManager.h"
#include "shell/DebugUIManager.h"
#include "shell/KVDDebugManager.h"
#include "shell/KeyboardMenuInput.h"
#include "shell/Localisation.h"
#include "shell/SceneConstants.h"
#include "shell/ShellCalls.h"
#include "shell/ShellScreens.h"
#include "shell/Splash.h"
#include "shell/UIManager.h"

namespace Build = ui::Build;
using engine::GameObject;

namespace {

// Called once for each of the two built scenes, so the splash's and the boot scene's localisation
// managers are filled by separate loads.
localisation::TermTable LoadTerms(const std::filesystem::path& assetsDir)
{
    return localisation::TermTable::Load(assetsDir / "localisation");
}

// Gives null both when there is no UI manager and when the manager has no first-time flow. The
// links below ask again on each call and keep no pointer, since the flow need not exist for as
// long as they do.
FirstTimeFlowScreen* FirstTimeFlow()
{
    UIManager* screens = UIManager::Instance();
    return screens ? screens->FtueUiInstance() : nullptr;
}

// The splash comes before the boot scene's managers, so it brings its own localisation and
// loading-tips managers. WaitThenLoad leads on to the boot scene, and InitLoadingUI receives
// pointers to that loader and to the picture's parts, all made here.
void BuildSplashScene(const std::filesystem::path& assetsDir)
{
    GameObject::Create("LocalisationManager").AddComponent<LocalisationManager>().Terms = LoadTerms(assetsDir);
    GameObject::Create("LoadingTipsManager").AddComponent<LoadingTipsManager>();
    GameObject::Create("SplashScreenLoader").AddComponent<SplashScreenLoader>();
    auto& loader = GameObject::Create("WaitThenLoad").AddComponent<WaitThenLoad>();
    loader.SceneToLoad = SceneConstants::BuildSceneName::Bootstrap;

    GameObject& canvas = Build::CanvasRoot("SplashCanvas", 100);
    auto& splash = canvas.AddComponent<InitLoadingUI>();
    splash.InitLoadingCanvasGroup = &canvas.AddComponent<ui::CanvasGroup>();
    splash.WaitThenLoadInstance = &loader;
    GameObject& root = Build::Element(canvas, "Background");
    Build::AddImage(root, engine::Color(0.05f, 0.05f, 0.06f, 1.0f));
    splash.MainBackgroundButton = &root.AddComponent<ui::Button>();
    splash.SplashBgRatioFitter = &root.AddComponent<ui::AspectRatioFitter>();
    GameObject& logo = Build::Element(canvas, "KVDLogo");
    Build::Place(logo, {0, 40}, {360, 200});
    splash.KVDLogoImage = &Build::AddImage(logo, engine::Color(0.85f, 0.55f, 0.1f, 1.0f));
    splash.LoadingTipsText = &Build::AddLabel(canvas, "LoadingTipsText", "", {0, -250}, {1000, 60});
}

// The career on its own object of the boot scene, and the application state's view of it.
CareerModeManager& AddCareer(GameObject& object, ApplicationManager& app)
{
    // The career is added before the UI manager is created, so these links must not fetch a screen
    // now; they find it when they are called.
    auto& career = object.AddComponent<CareerModeManager>();
    CareerModeManager::Neighbours& links = career.neighbours;
    links.selectedCup = [] {
        UIManager* screens = UIManager::Instance();
        // Without a UI manager or a career screen, this car type stands in for the selected cup.
        return screens && screens->CareerUIInstance ? screens->CareerUIInstance->CurrentCareerCupTypeSelected
                                                    : GameConstants::CarTypes::SuperLateModel;
    };
    links.hasInternet = [] { return ApplicationManager::Instance()->HasInternet(); };
    links.isInFTUE = [] {
        UIManager* screens = UIManager::Instance();
        return screens && screens->IsInFTUE();
    };
    links.translate = [](std::string_view key) { return LocalisationManager::Translate(key); };
    // The race order as the race scene reports it, the player's car told apart by its component.
    links.raceStandings = [] {
        std::vector<CareerModeManager::Finisher> finishers;
        const ApplicationManager::Neighbours& race = ApplicationManager::Instance()->neighbours;
        // No race scene linked means an empty order, not an error.
        if (!race.raceStandings) return finishers;
        for (TavroCarControllerAI* car : race.raceStandings()) {
            // Null cars are skipped and close the gap: in the order A, null, B, driver B is
            // reported second. A missing isPlayerCar link marks nobody as the player.
            if (car) finishers.push_back({car->GetDriverName(), race.isPlayerCar && race.isPlayerCar(*car)});
        }
        return finishers;
    };
    app.neighbours.careerStatusInRaces = [] {
        CareerModeManager* cups = CareerModeManager::Instance();
        // A missing career manager answers true, which sends ExitRace down its ordinary route
        // instead of to the end-of-cup screen.
        return !cups || cups->CurrentCareerStatus == CareerModeManager::CareerStatus::InRaces;
    };
    app.neighbours.currentCareerRace = [] {
        ApplicationManager::Neighbours::CareerRace race;
        CareerModeManager* cups = CareerModeManager::Instance();
        // Without a career manager the caller gets a default-constructed race, not a failure.
        if (!cups) return race;
        race.car = cups->GetCurrentCarType();
        race.track = cups->GetCurrentRaceTrack();
        race.difficulty = cups->GetCurrentAIDifficulty();
        race.timeOfDay = cups->LastTimeOfDay;
        race.driverNames = cups->GetDriverRefsForCurrentSeries();
        return race;
    };
    return career;
}

// The three hooks and the headless flag are the caller's means of varying the scene, and an empty
// hook is skipped. Several links below use ApplicationManager::Instance() unchecked, so the
// application state must exist before any of them is called.
void BuildBootScene(const std::filesystem::path& assetsDir, bool headless,
                    const std::function<void(ApplicationManager&)>& linkRaceScene,
                    const std::function<void(BootSceneParts&)>& linkOnline, const LinkFrontEnd& linkFrontEnd,
                    const ScreenBuilders& builders)
{
    // Creation order matters: the preferences manager builds its record before the statistics
    // and the application state read it.
    GameObject& managers = GameObject::Create("Managers");
    managers.AddComponent<DontDestroyObject>();
    // Makes an object under Managers. DontDestroyObject sits on that parent alone, so a manager
    // created outside this helper, as ApplicationManager is, needs its own arrangement.
    auto child = [&managers](const char* name) -> GameObject& { return GameObject::Create(name, &managers.transform()); };

    // First, so that the log of everything after it is captured.
    child("KVDDebugManager").AddComponent<KVD::Log::KVDDebugManager>();
    child("LocalisationManager").AddComponent<LocalisationManager>().Terms = LoadTerms(assetsDir);
    auto& prefs = child("PlayerPreferencesManager").AddComponent<PlayerPreferencesManager>();
    // The controller-input layer keeps the players' remapped controls in the preferences.
    input::ControllerInput& controls = input::InputSystem::Current().controls;
    auto& controllerData = child("ControllerData").AddComponent<PlayerPreferencesControls>();
    controllerData.SetLibrary(&controls);
    // The link runs both ways: the store was given the control library to work on, and the library
    // now gets the store to save through. Both halves are needed.
    controls.userDataStore = &controllerData;
    auto& statistics = child("PlayerStatisticsManager").AddComponent<PlayerStatisticsManager>();
    auto& tables = child("ImportSpreadSheetDataManager").AddComponent<ImportSpreadSheetDataManager>();
    // Assigned after the component has been added, so code that runs while it is being added
    // cannot count on the path.
    tables.tablesDirectory = assetsDir / "tables";
    child("LoadingTipsManager").AddComponent<LoadingTipsManager>();

    // Placed after the preferences manager, so that the volumes come from the stored settings and
    // not from the full-volume defaults used when there is none.
    AddGameAudio(child("AudioManager"), assetsDir / "sounds", headless);
    // The input manager before the application state, which needs it when it is created.
    CF2KVDManager& inputManager = BuildInputManager(child("CF2KVDManager"));
    // What the in-race pause button does, for Escape and the controller's Start in a race (the
    // race scene's links may put the in-race screen's own in its place).
    inputManager.neighbours.pauseRace = [] {
        // The application state and the UI manager are checked separately, so one can be missing
        // and the other still does its part.
        if (ApplicationManager* application = ApplicationManager::Instance()) application->SetIsPaused(true);
        if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::PauseMenu);
        shell::PlaySound(SoundNames::click);
    };

    // A root of its own: the race configuration keeps its object across loads itself.
    GameObject& appObject = GameObject::Create("ApplicationManager");
    appObject.AddComponent<DontDestroyObject>();
    // The loader is added before the application state, which is handed a pointer to it below;
    // both sit on one object, so the pointer and its target share a lifetime.
    auto& loader = appObject.AddComponent<TavroLevelLoadVariables>();
    loader.destroy = false;
    // The races the menus launch: every computer driver races its own template
    // (carsDrivers[k].car, of the race's class) from its own grid slot, the player starts from
    // gridPosNumber, and a car deep in the infield is put back on the line.
    loader.assignCarsToAIDrivers = true;
    // Both random switches are off because the fixed slots described above depend on the order of
    // the grid.
    loader.randomGrid = false;
    loader.randomGridAI = false;
    loader.respawnOutOfLimitMaxDistance = kRespawnOutOfLimitDistance;
    // One colour per computer slot, for the largest field of twenty.
    for (int i = 0; i < 21; ++i) {
        // Dividing by 21 keeps t below 1. The colours run from (0.3, 0.9, 0.7) at i = 0 to about
        // (0.97, 0.33, 0.22) at i = 20, with red rising while green and blue fall.
        float t = static_cast<float>(i) / 21.0f;
        loader.carAiColors.push_back(engine::Color(0.3f + 0.7f * t, 0.9f - 0.6f * t, 0.2f + 0.5f * (1.0f - t)));
    }
    // These two objects get no components here; the application state is given references to them.
    GameObject& firstAds = child("AnzuManager");
    GameObject& secondAds = child("AdvertyManager");
    auto& app = appObject.AddComponent<ApplicationManager>();
    app.TavroLoader = &loader;
    app.FirstAdManagerRef = &firstAds;
    app.SecondAdManagerRef = &secondAds;
    // The input manager is asked when it exists.
    app.neighbours.connectedControllerType = [] {
        CF2KVDManager* input = CF2KVDManager::Instance();
        return input ? input->ConnectedControllerType : GameConstants::ExternalControllerType::None;
    };
    app.neighbours.disableAllControls = [](bool resetMode) {
        if (CF2KVDManager* input = CF2KVDManager::Instance()) input->DisableAllControls(resetMode);
    };
    app.neighbours.enableControls = [] {
        if (CF2KVDManager* input = CF2KVDManager::Instance()) input->EnableControls();
    };
    // A race is not idle while a finger, a key or a controller button is held.
    app.neighbours.anyInputHeld = [] {
        // CheckIdle resets its clock through this link. One touch, key or button on any one of the
        // pads is enough, and the loops stop at the first button found. The pads are asked for
        // buttons, not for stick positions.
        const input::InputSystem& in = input::InputSystem::Current();
        if (in.touchCount() > 0 || in.keyboard.AnyKey()) return true;
        for (const input::Joystick& pad : in.joysticks()) {
            for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
                if (pad.GetButton(static_cast<input::Button>(button))) return true;
            }
        }
        return false;
    };
    // A track's grid placer leaves an online race's grid to the players' networked cars.
    TavroPlaceCars::InMultiplayerRace = [] {
        const ApplicationManager* application = ApplicationManager::Instance();
        return application && application->CurrentRaceMode == GameConstants::RaceType::MultiPlayer;
    };
    // The input manager sees the player's car as the application state does.
    inputManager.neighbours.playerCarExists = [] {
        const ApplicationManager* application = ApplicationManager::Instance();
        // Looks the link up through the application state at each call, so it works although the
        // race hook that may set it runs only afterwards. Until it is set, there is no player car.
        return application && application->neighbours.playerCarExists && application->neighbours.playerCarExists();
    };
    // Runs after the links above, so the hook can replace any of them. It comes before AddCareer,
    // which then sets careerStatusInRaces and currentCareerRace itself and overwrites whatever the
    // hook put there.
    if (linkRaceScene) linkRaceScene(app);
    CareerModeManager& career = AddCareer(child("CareerModeManager"), app);
    // These four read the application state at the moment of the call, so the statistics follow a
    // change of track, car, mode or phase without being told.
    statistics.neighbours.currentTrack = [] { return ApplicationManager::Instance()->CurrentSelectedTrack(); };
    statistics.neighbours.currentCar = [] { return ApplicationManager::Instance()->CurrentSelectedCar(); };
    statistics.neighbours.currentRaceMode = [] { return ApplicationManager::Instance()->CurrentRaceMode; };
    statistics.neighbours.currentRaceWeekendPhase = [] { return ApplicationManager::Instance()->CurrentRaceWeekendPhase; };

    GameObject& events = child("EventSystem");
    events.AddComponent<ui::EventSystem>();
    events.AddComponent<ui::InputModule>();
    events.AddComponent<KeyboardMenuInput>();

    // Collected in a local and handed over whole by SetNeighbours further down. A link added after
    // that call would not reach the preferences manager, because the local has been moved from.
    PlayerPreferencesManager::Neighbours links;
    links.currentRaceMode = [] { return ApplicationManager::Instance()->CurrentRaceMode; };
    links.setCurrentRaceMode = [](GameConstants::RaceType mode) { ApplicationManager::Instance()->CurrentRaceMode = mode; };
    links.currentRaceWeekendPhase = [] { return ApplicationManager::Instance()->CurrentRaceWeekendPhase; };
    links.setCurrentAIDifficulty = [](GameConstants::AIDifficulty level) {
        ApplicationManager::Instance()->CurrentAIDifficulty = level;
    };
    links.hasInternet = [] { return ApplicationManager::Instance()->HasInternet(); };
    links.isInFTUE = [] {
        UIManager* screens = UIManager::Instance();
        return screens && screens->IsInFTUE();
    };
    links.showFTUE = [] {
        if (UIManager* screens = UIManager::Instance()) screens->ShowFTUE();
    };
    links.showFTUEPlayerName = [](const std::string& name) {
        // The name is dropped when the first-time flow is not there to show it.
        if (FirstTimeFlowScreen* flow = FirstTimeFlow()) flow->ShowPlayerName(name);
    };
    links.applyVolume = [](PlayerPreferencesManager::Volume channel, float volume) {
        AudioManager* sound = AudioManager::Instance();
        // Without an audio manager the change is not applied now; AudioManager::Start reads the
        // stored settings for itself when one starts.
        if (!sound) return;
        // There is no default case, so a new Volume value needs a line here or it changes no
        // channel.
        switch (channel) {
        case PlayerPreferencesManager::Volume::Music: sound->SetMusicVolume(volume); break;
        case PlayerPreferencesManager::Volume::VehicleSounds: sound->SetVehicleSoundsVolume(volume); break;
        case PlayerPreferencesManager::Volume::SFX: sound->SetSFXVolume(volume); break;
        case PlayerPreferencesManager::Volume::UI: sound->SetUIVolume(volume); break;
        }
    };
    prefs.SetNeighbours(std::move(links));
    // The tables and, below, the user-switching manager draw from the application state's
    // generator instead of keeping their own.
    tables.nextRandom = [](int low, int high) { return ApplicationManager::Instance()->GetNextRandom(low, high); };
    auto& consoleUser = child("SwitchUserManager").AddComponent<SwitchUserManager>();
    consoleUser.neighbours.translate = [](std::string_view key) { return LocalisationManager::Translate(key); };
    consoleUser.neighbours.nextRandom = [](int low, int high) { return ApplicationManager::Instance()->GetNextRandom(low, high); };
    // A time trial's computer laps: the race being set up, or the career's own race.
    tables.currentTimeTrialRace = [] {
        const ApplicationManager& application = *ApplicationManager::Instance();
        // In career mode the track, car and difficulty picked in the menus do not describe the
        // race, so they are taken from the career link that AddCareer set. In other modes, or
        // without that link, the application state's selection is used.
        if (application.CurrentRaceMode == GameConstants::RaceType::Career && application.neighbours.currentCareerRace) {
            const ApplicationManager::Neighbours::CareerRace race = application.neighbours.currentCareerRace();
            return ImportSpreadSheetDataManager::TimeTrialRace{race.car, race.track, race.difficulty};
        }
        return ImportSpreadSheetDataManager::TimeTrialRace{application.CurrentSelectedCar(), application.CurrentSelectedTrack(),
                                                           application.CurrentAIDifficulty};
    };

    // A copy, because the caller's builders are const and the front-end hook is given a set it can
    // change. The hook has to run before BuildShellScreens, which takes the result.
    ScreenBuilders screenBuilders = builders;
    if (linkFrontEnd) linkFrontEnd(prefs, screenBuilders);

    GameObject& uiObject = GameObject::Create("UIManager");
    UIManager& screens = uiObject.AddComponent<UIManager>();
    // The pause menu, link error, generic warning and bottom bar are used below without a null
    // check, so this call must have created them first.
    BuildShellScreens(uiObject, screenBuilders);
    // Its control-mapping toggle reaches the input manager's window once that exists.
    DebugUIManager& overlay = BuildDebugOverlay(uiObject);
    overlay.neighbours.advanceCareer = [] {
        if (CareerModeManager* cups = CareerModeManager::Instance()) cups->GoToNextRace();
    };
    overlay.neighbours.sendLogs = [](const KVD::Log::Requests::LogsServiceSubmissionRequest& request) {
        if (auto* logs = KVD::Log::KVDDebugManager::Instance()) logs->SendLogs(request, {}, {});
    };
    // The backend login as the statistics' backend copy sees it (the online layer sets that).
    // Leaving a race from the pause menu ends its advertising period, as its finish does.
    screens.PauseMenuUIInstance->neighbours.endAdvertisingSession = [] {
        // Searched for at each call, so no pointer to the advertising period is held between
        // races. If none is found, nothing happens.
        if (auto* ads = engine::FindObjectOfType<RaceAdvertisingPeriod>()) ads->SetEndSession();
    };
    // What the game tells the first-time flow while it exists.
    screens.PauseMenuUIInstance->neighbours.updateFTUERaceResult = [](int position) {
        if (FirstTimeFlowScreen* flow = FirstTimeFlow()) flow->UpdateRaceResult(position);
    };
    screens.LinkErrorUInstance->neighbours.enableFirstTimeFlowSkip = [] {
        if (FirstTimeFlowScreen* flow = FirstTimeFlow()) flow->EnableSkipButton();
    };
    inputManager.neighbours.refreshFTUEControls = [] {
        if (FirstTimeFlowScreen* flow = FirstTimeFlow()) {
            // Both refreshes belong together: the first renews the controls shown, the second the
            // skip button's navigation.
            flow->RefreshControlsUI();
            flow->RefreshSkipButtonNavigation();
        }
    };
    inputManager.screenCalls.ftueNameFieldSelected = [] {
        const FirstTimeFlowScreen* flow = FirstTimeFlow();
        // A missing flow means no field is selected, so the input manager gets a plain false.
        return flow && flow->IsNameFieldSelected();
    };
    inputManager.screenCalls.ftueShowKeyboard = [] {
        if (FirstTimeFlowScreen* flow = FirstTimeFlow()) flow->ShowKeyboard();
    };
    inputManager.screenCalls.ftueKeyboardClosed = [] {
        if (FirstTimeFlowScreen* flow = FirstTimeFlow()) flow->OnKeyboardClosed();
    };
    GenericWarningUI::Neighbours& warning = screens.GenericWarningUIInstance->neighbours;
    warning.isBackendLoggedIn = [] {
        const PlayerStatisticsManager* stats = PlayerStatisticsManager::Instance();
        // Three things must hold: a statistics manager, a login link on it, and that link
        // answering true. Until the link is set, the warning screen sees a player who is logged
        // out.
        return stats && stats->neighbours.isLoggedIn && stats->neighbours.isLoggedIn();
    };
    // The career popups' decisions.
    warning.resetCareerModeData = [] {
        CareerModeManager* cups = CareerModeManager::Instance();
        // False covers both a reset that did not succeed and a missing career manager.
        return cups && cups->ResetCareerModeData();
    };
    warning.resetCurrentCareerCupProgressData = [](bool restartFromBeginning, const std::string& reason) {
        if (CareerModeManager* cups = CareerModeManager::Instance()) cups->ResetCurrentCareerCupProgressData(restartFromBeginning, reason);
    };
    warning.addCurrentCupCompletion = [] {
        CareerModeManager* cups = CareerModeManager::Instance();
        // Adds one completion per call with no check for repeats, so it must be called once for a
        // finished cup. Without a career manager or a current cup nothing is counted.
        if (CareerCupData* cup = cups ? cups->CurrentCareerCupDataInstance() : nullptr) ++cup->NumberOfTimesCompleted;
    };
    // A custom skin's unlock requirement names the series that unlocks it.
    screens.BottomBarUIInstance->neighbours.careerCupSeriesName = [](GameConstants::CarTypes car, GameConstants::CareerDifficultyLevel level) {
        const CareerModeManager* cups = CareerModeManager::Instance();
        // An empty name tells the bottom bar that no series could be looked up.
        return cups ? cups->GetCareerCupSeriesNameForCarType(car, level) : std::string();
    };

    // Last, so that the online layer finds all the managers and screens built and can replace
    // links set above. The parts object is a local: the hook may use it during the call but must
    // not keep its address. Its members are filled by position, so this list has to follow their
    // declared order.
    if (linkOnline) {
        BootSceneParts parts{managers, app, prefs, statistics, tables, career, overlay, screens};
        linkOnline(parts);
    }
}

} // namespace

// The builders run after this function has returned, so they capture the path and the hooks by
// value. The hooks are copied, not moved, into the boot builder's call, so a second load of the
// boot scene would have them again.
void RegisterShellScenes(const std::filesystem::path& assetsDir, bool headless,
                         std::function<void(ApplicationManager&)> linkRaceScene,
                         std::function<void(BootSceneParts&)> linkOnline, LinkFrontEnd linkFrontEnd,
                         ScreenBuilders screens)
{
    RegisterShellTemplates();
    engine::SceneManager::RegisterScene(std::string(SceneConstants::SceneName(SceneConstants::BuildSceneName::SplashScreen)),
                                        [assetsDir](engine::Scene&) { BuildSplashScene(assetsDir); });
    engine::SceneManager::RegisterScene(std::string(SceneConstants::SceneName(SceneConstants::BuildSceneName::Bootstrap)),
                                        [assetsDir, headless, linkRaceScene, linkOnline, linkFrontEnd, screens](engine::Scene&) {
                                            BuildBootScene(assetsDir, headless, linkRaceScene, linkOnline, linkFrontEnd, screens);
                                        });
    // Nothing is built here: the scene is a place to stand between races. RestartGame recognises
    // such a scene by the text "Empty" in its name, so a rename has to keep that text.
    engine::SceneManager::RegisterScene(std::string(SceneConstants::SceneName(SceneConstants::BuildSceneName::Empty)),
                                        [](engine::Scene&) {});
    // Registered so that the name can be loaded, although its builder adds no objects of its own.
    engine::SceneManager::RegisterScene(std::string(SceneConstants::SceneName(SceneConstants::BuildSceneName::EndOfCareer)),
                                        [](engine::Scene&) {});
}
