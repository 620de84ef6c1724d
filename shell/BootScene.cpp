#include "shell/BootScene.h"

#include "foundation/ImportSpreadSheetDataManager.h"
#include "foundation/PlayerPreferencesControls.h"
#include "foundation/PlayerPreferencesManager.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiBuilder.h"
#include "race/TavroRaceCar.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/AudioSetupOnStartUp.h"
#include "shell/CF2KVDManager.h"
#include "shell/Localisation.h"
#include "shell/SceneConstants.h"
#include "shell/ShellScreens.h"
#include "shell/Splash.h"
#include "shell/UIManager.h"

namespace Build = ui::Build;
using engine::GameObject;

namespace {

localisation::TermTable LoadTerms(const std::filesystem::path& assetsDir)
{
    return localisation::TermTable::Load(assetsDir / "localisation");
}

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

void BuildBootScene(const std::filesystem::path& assetsDir, bool headless,
                    const std::function<void(ApplicationManager&)>& linkRaceScene,
                    const std::function<void(GameObject&)>& linkOnline)
{
    // Creation order matters: the preferences manager builds its record before the statistics
    // and the application state read it.
    GameObject& managers = GameObject::Create("Managers");
    managers.AddComponent<DontDestroyObject>();
    auto child = [&managers](const char* name) -> GameObject& { return GameObject::Create(name, &managers.transform()); };

    child("LocalisationManager").AddComponent<LocalisationManager>().Terms = LoadTerms(assetsDir);
    auto& prefs = child("PlayerPreferencesManager").AddComponent<PlayerPreferencesManager>();
    // The controller-input layer keeps the players' remapped controls in the preferences.
    input::ControllerInput& controls = input::InputSystem::Current().controls;
    auto& controllerData = child("ControllerData").AddComponent<PlayerPreferencesControls>();
    controllerData.SetLibrary(&controls);
    controls.userDataStore = &controllerData;
    auto& tables = child("ImportSpreadSheetDataManager").AddComponent<ImportSpreadSheetDataManager>();
    tables.tablesDirectory = assetsDir / "tables";
    child("LoadingTipsManager").AddComponent<LoadingTipsManager>();

    GameObject& audioObject = child("AudioManager");
    auto& audio = audioObject.AddComponent<AudioManager>();
    audio.AudioMixerInstance = LoadGameAudio(assetsDir / "sounds", headless);
    audioObject.AddComponent<AudioSetupOnStartUp>().AudioMixerInstance = audio.AudioMixerInstance;

    // A root of its own: the race configuration keeps its object across loads itself.
    GameObject& appObject = GameObject::Create("ApplicationManager");
    appObject.AddComponent<DontDestroyObject>();
    auto& loader = appObject.AddComponent<TavroLevelLoadVariables>();
    loader.destroy = false;
    // The races the menus launch: every computer driver races its own template
    // (carsDrivers[k].car, of the race's class) from its own grid slot, the player starts from
    // gridPosNumber, and a car deep in the infield is put back on the line.
    loader.assignCarsToAIDrivers = true;
    loader.randomGrid = false;
    loader.randomGridAI = false;
    loader.respawnOutOfLimitMaxDistance = kRespawnOutOfLimitDistance;
    // One colour per computer slot, for the largest field of twenty.
    for (int i = 0; i < 21; ++i) {
        float t = static_cast<float>(i) / 21.0f;
        loader.carAiColors.push_back(engine::Color(0.3f + 0.7f * t, 0.9f - 0.6f * t, 0.2f + 0.5f * (1.0f - t)));
    }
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
        const input::InputSystem& in = input::InputSystem::Current();
        if (in.touchCount() > 0 || in.keyboard.AnyKey()) return true;
        for (const input::Joystick& pad : in.joysticks()) {
            for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
                if (pad.GetButton(static_cast<input::Button>(button))) return true;
            }
        }
        return false;
    };
    if (linkRaceScene) linkRaceScene(app);

    GameObject& showroom = child("CarRenderTexture");
    auto& cars = showroom.AddComponent<CarRenderTexture>();
    GameObject& showroomCars = GameObject::Create("ShowroomCars", &showroom.transform());
    showroomCars.SetActive(false);
    cars.Parent = &showroomCars;

    GameObject& events = child("EventSystem");
    events.AddComponent<ui::EventSystem>();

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
    links.applyVolume = [](PlayerPreferencesManager::Volume channel, float volume) {
        AudioManager* sound = AudioManager::Instance();
        if (!sound) return;
        switch (channel) {
        case PlayerPreferencesManager::Volume::Music: sound->SetMusicVolume(volume); break;
        case PlayerPreferencesManager::Volume::VehicleSounds: sound->SetVehicleSoundsVolume(volume); break;
        case PlayerPreferencesManager::Volume::SFX: sound->SetSFXVolume(volume); break;
        case PlayerPreferencesManager::Volume::UI: sound->SetUIVolume(volume); break;
        }
    };
    prefs.SetNeighbours(std::move(links));
    tables.nextRandom = [](int low, int high) { return ApplicationManager::Instance()->GetNextRandom(low, high); };
    // A time trial's computer laps: the race being set up, or the career's own race.
    tables.currentTimeTrialRace = [] {
        const ApplicationManager& application = *ApplicationManager::Instance();
        if (application.CurrentRaceMode == GameConstants::RaceType::Career && application.neighbours.currentCareerRace) {
            const ApplicationManager::Neighbours::CareerRace race = application.neighbours.currentCareerRace();
            return ImportSpreadSheetDataManager::TimeTrialRace{race.car, race.track, race.difficulty};
        }
        return ImportSpreadSheetDataManager::TimeTrialRace{application.CurrentSelectedCar(), application.CurrentSelectedTrack(),
                                                           application.CurrentAIDifficulty};
    };

    GameObject& uiObject = GameObject::Create("UIManager");
    uiObject.AddComponent<UIManager>();
    BuildShellScreens(uiObject);
    if (linkOnline) linkOnline(managers);
}

} // namespace

void RegisterShellScenes(const std::filesystem::path& assetsDir, bool headless,
                         std::function<void(ApplicationManager&)> linkRaceScene, std::function<void(GameObject&)> linkOnline)
{
    RegisterShellTemplates();
    engine::SceneManager::RegisterScene(std::string(SceneConstants::SceneName(SceneConstants::BuildSceneName::SplashScreen)),
                                        [assetsDir](engine::Scene&) { BuildSplashScene(assetsDir); });
    engine::SceneManager::RegisterScene(std::string(SceneConstants::SceneName(SceneConstants::BuildSceneName::Bootstrap)),
                                        [assetsDir, headless, linkRaceScene, linkOnline](engine::Scene&) {
                                            BuildBootScene(assetsDir, headless, linkRaceScene, linkOnline);
                                        });
    engine::SceneManager::RegisterScene(std::string(SceneConstants::SceneName(SceneConstants::BuildSceneName::Empty)),
                                        [](engine::Scene&) {});
    engine::SceneManager::RegisterScene(std::string(SceneConstants::SceneName(SceneConstants::BuildSceneName::EndOfCareer)),
                                        [](engine::Scene&) {});
}
