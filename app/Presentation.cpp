/*
 * Sets up what a run draws with and reads input from: a renderer, the systems that hang on the
 * engine's frame and, with a window, the ImGui layer and the SDL event pump. The constructor does
 * this even when the options are wrong and only records the problem, which then keeps
 * LoadQuickRace from loading anything. Screenshots come from the command line, counted in frames,
 * or from RequestScreenshot, and TakeScreenshot writes both kinds during the render phase.
 * ExitCode tells afterwards whether the command line's one was written.
 */
#include "app/Presentation.h"
#include "app/AssetsFolder.h"

#include "app/ComputerRace.h"

#include "foundation/BalanceTables.h"
#include "foundation/DriverRoster.h"
#include "foundation/EnumReflection.h"
#include "foundation/GameConstants.h"
#include "foundation/PlayerPreferences.h"
#include "foundation/PlayerPreferencesFile.h"
#include "foundation/TuningTables.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/KeyboardDrivingSource.h"
#include "platform/input/SdlEventPump.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Resources.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/ImGuiDraw.h"
#include "platform/ui/KeyboardOverlay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLayout.h"
#include "platform/vehiclephysics/VehicleStandardInput.h"
#include "race/TavroCarCamera.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroRaceCar.h"
#include "racescene/RaceScene.h"
#include "racescene/visuals/CarShaders.h"
#include "racescene/visuals/TrackLook.h"
#include "shell/AudioManager.h"
#include "shell/SceneConstants.h"
#include "vehicle/PackageCar.h"

#include <SDL_video.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace app {

namespace {

// Computer cars beside the player's own, so the grid holds ten.
constexpr int kQuickRaceComputerDrivers = 9;

// The stored choices of a single race: car class, laps and the class's skin.
PlayerPreferences StoredPreferences()
{
    PlayerPreferences prefs;
    const std::filesystem::path folder = storage::DataFolder();
    // Without a data folder the preferences keep their initial values.
    if (!folder.empty()) PlayerPreferencesFile(folder).Read(prefs);
    return prefs;
}

DriversSettings ShippedDriverSettings(GameConstants::Tracks track, GameConstants::CarTypes car)
{
    BalanceTables tables;
    std::ifstream file(AssetsFolder() / "tables" / "AIDriverSettings.csv");
    std::stringstream text;
    text << file.rdbuf();
    // Reading through rdbuf does not touch the stream's own state, so this is false only when the
    // file could not be opened. The lookup then runs on the tables as they were constructed.
    if (file) tables.ParseAIData(text.str());
    return tables.GetDriverSettings(track, car, GameConstants::AIDifficulty::Easy);
}

// The race configuration the race set-up would hand over for a single race.
void ConfigureQuickRace(TavroLevelLoadVariables& settings, GameConstants::Tracks track, const PlayerPreferences& prefs,
                        bool computerDrivesPlayer, bool packageCars)
{
    const GameConstants::CarTypes car = prefs.Cars.SinglePlayerCarType;
    const std::string carClass(zorvex::EnumName(car));
    settings.trackToRace = zorvex::EnumName(track);
    settings.selectedCar = carClass;
    // A stored count of 0 or less still gives a race of one lap.
    settings.laps = std::max(1, prefs.Settings.SinglePlayerLapCount);
    settings.numberOfAiCars = kQuickRaceComputerDrivers;
    settings.AIcarDemo = computerDrivesPlayer;
    settings.initialPreviewOnRace = false;
    settings.startRaceManually = false;
    settings.respawnOutOfLimitMaxDistance = kRespawnOutOfLimitDistance;
    const auto path = [car, packageCars](bool computer) {
        return packageCars ? PackageCarTemplatePath(car, computer) : RaceCarTemplatePath(car, computer);
    };
    // The player's template comes first and the computer's second; packageCars switches both
    // together.
    settings.CarsForRace = {path(false), path(true)};
    settings.driverSettings = {ShippedDriverSettings(track, car)};
    settings.playerName = prefs.Settings.PlayerName;
    settings.assignCarsToAIDrivers = true;
    // Both lists are emptied and then filled in step, so entry k of each stands for the same
    // driver.
    settings.driversNames.clear();
    settings.carsDrivers.clear();
    std::vector<std::string> names = GameConstants::GetDriverNamesForCarType(car);
    for (int k = 0; k < kQuickRaceComputerDrivers; ++k) {
        AICarsDrivers driver;
        driver.car = path(true);
        // The names are used again from the start when the class has fewer than nine: with 6
        // names, k = 7 takes name 1. The test for an empty list also keeps the remainder from
        // dividing by zero.
        driver.driverName = names.empty() ? "Driver" : names[static_cast<std::size_t>(k) % names.size()];
        driver.randomCarNumber = true;
        driver.gridPosNumber = k;
        driver.driverSettings = settings.driverSettings.front();
        settings.driversNames.push_back(driver.driverName);
        settings.carsDrivers.push_back(std::move(driver));
    }
}

// The window size the player set in the data folder's "Display.json" ({"window": "1600x900"}).
std::optional<std::pair<int, int>> StoredWindowSize()
{
    const std::filesystem::path folder = storage::DataFolder();
    if (folder.empty()) return std::nullopt;
    const std::filesystem::path path = folder / "Display.json";
    std::ifstream file(path);
    // A missing file is the usual case and passes without the warning below.
    if (!file) return std::nullopt;
    // The last argument turns exceptions off: broken text gives a discarded value, which is not an
    // object and so ends in the warning.
    const nlohmann::json settings = nlohmann::json::parse(file, nullptr, false);
    if (settings.is_object() && settings.contains("window") && settings["window"].is_string()) {
        if (auto size = ParseWindowSize(settings["window"].get<std::string>())) return size;
    }
    engine::Log::Warning("{0}: \"window\" is not a size such as \"1600x900\"; the window takes the display's size",
                         path.string());
    return std::nullopt;
}

} // namespace

Presentation::Presentation(const Options& options, bool windowWanted) : options_(options)
{
    if (options_.screenshot && !options_.frames) problem_ = "--screenshot needs --frames N";
    if (options_.quickRace && !zorvex::EnumFromName<GameConstants::Tracks>(*options_.quickRace)) {
        std::string tracks;
        for (const auto& member : zorvex::EnumMembers<GameConstants::Tracks>()) {
            tracks += (tracks.empty() ? "" : ", ") + std::string(member.name);
        }
        // Overwrites the message about --frames when both are wrong, so only one problem is
        // reported at a time.
        problem_ = "unknown track '" + *options_.quickRace + "' (tracks: " + tracks + ")";
    }

    render::RendererSettings settings;
    settings.headless = !windowWanted;
    // Runs on the virtual clock draw as fast as they can.
    if (options_.screenshot || options_.script) settings.window.vsync = false;
    // The command line wins, and Display.json is not even read then. With neither, the width and
    // height stay 0.
    const std::optional<std::pair<int, int>> size = options_.window ? options_.window : StoredWindowSize();
    settings.window.width = size ? size->first : 0;
    settings.window.height = size ? size->second : 0;
    renderer_ = render::CreateRenderer(settings);
    carshaders::Define(*renderer_);
    // Asked of the renderer and not of windowWanted, because a window that was wanted may not have
    // opened; all that follows goes by what was really created.
    const bool windowed = !renderer_->isHeadless();
    engine::Application::SetHeadless(!windowed);
    // A screenshot and a script run on the virtual clock: N frames are N frames of game time
    // however fast the machine draws them.
    if (windowed && !options_.screenshot && !options_.script) {
        engine::Engine::UseRealClock();
    } else {
        engine::Engine::UseVirtualClock();
    }
    renderSystem_ = std::make_unique<render::RenderSystem>(*renderer_);
    render::Resources::SetRoot(AssetsFolder() / "textures");
    if (windowed) {
        // The widget pass and the event pump both use this layer, so it is made before them. The
        // members are declared in the same order and are therefore destroyed in reverse.
        imgui_ = std::make_unique<render::ImGuiLayer>(*renderer_, ui::fonts::Atlas(),
                                                      ui::fonts::Pick(ui::Text::Font::Sans, false, 18.0f));
        widgets_ = std::make_unique<ui::ImGuiWidgetPass>(*imgui_);
        // The widgets follow the window's size as it is resized, from the start of each frame.
        screenSizeSystem_ = engine::Engine::AddSystem(
            engine::FramePhase::BeginFrame,
            [this] {
                ui::SetScreenSize({static_cast<float>(renderer_->width()), static_cast<float>(renderer_->height())});
            },
            input::InputSystem::SourceOrder - 10);
        // The system above first acts when a frame begins, so the size is also set now for
        // whatever is laid out before that.
        ui::SetScreenSize({static_cast<float>(renderer_->width()), static_cast<float>(renderer_->height())});
        // The call returns 0 on success; otherwise the DPI is left as it was.
        if (float dpi = 0.0f; SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0) ui::SetScreenDpi(dpi);
        ui::TouchKeyboard::SetPresenter(ui::ShowKeyboardOverlay);
        // This lambda and the frame systems hold the address of this object, so it has to stay in
        // one place while they are in use; copying is deleted.
        pump_ = std::make_unique<input::SdlEventPump>([this](const SDL_Event& event) { return imgui_->ProcessEvent(event); });
    }
    // The keyboard drives the player's car until the input manager installs its own hands.
    vehiclephysics::VehicleStandardInput::SetDefaultSource(std::make_shared<input::KeyboardDrivingSource>());
    // The fly-by ends on any key, button or touch, also when a script drives a headless run.
    TavroCarCamera::SetAnyKeySource([] {
        // Looks at keys, touches and controller buttons; the sticks' axes are not asked. Nothing
        // of this object is captured, so the source can outlast it.
        const input::InputSystem& in = input::InputSystem::Current();
        if (in.keyboard.AnyKey() || in.touchCount() > 0) return true;
        for (const input::Joystick& joystick : in.joysticks()) {
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
                if (joystick.GetButton(static_cast<input::Button>(b))) return true;
            }
        }
        return false;
    });
    // Added headless too, where TakeScreenshot still has to answer a request and to log that no
    // picture was written.
    screenshotSystem_ =
        engine::Engine::AddSystem(engine::FramePhase::Render, [this] { TakeScreenshot(); }, render::RenderSystem::ScreenshotOrder);
}

bool Presentation::HasWindow() const { return !renderer_->isHeadless(); }

// A second request before the next frame replaces the first. Clearing the flag keeps an earlier
// success from being taken for this one's.
void Presentation::RequestScreenshot(std::filesystem::path path)
{
    requestedShot_ = std::move(path);
    requestedShotWritten_ = false;
}

// The body runs before the members are destroyed, so the overlay is unhooked while the ImGui layer
// still exists.
Presentation::~Presentation() { ui::TouchKeyboard::SetPresenter({}); }

void Presentation::TakeScreenshot()
{
    if (requestedShot_) {
        // Headless, the renderer is not asked and the answer is false. The reset makes one request
        // give one picture.
        requestedShotWritten_ = !renderer_->isHeadless() && renderer_->Screenshot(*requestedShot_);
        requestedShot_.reset();
    }
    // The count goes up only in a run with --screenshot and matches a single time: with --frames
    // 120 the 120th call writes the picture and later calls return here. Without --frames the
    // comparison is with 0, which the first call has already passed.
    if (!options_.screenshot || ++framesDrawn_ != options_.frames.value_or(0)) return;
    if (renderer_->isHeadless()) {
        engine::Log::Error("No window could be opened, so the screenshot {0} was not written", *options_.screenshot);
        return;
    }
    screenshotWritten_ = renderer_->Screenshot(*options_.screenshot);
    if (screenshotWritten_) engine::Log::Message("Screenshot written to {0}", *options_.screenshot);
}

bool Presentation::LoadQuickRace()
{
    // An unknown track has set problem_, so past this test the name is known to convert and the
    // optional on the next line holds a value.
    if (!options_.quickRace || !problem_.empty()) return false;
    const GameConstants::Tracks track = *zorvex::EnumFromName<GameConstants::Tracks>(*options_.quickRace);
    // A time of day that is not given or not known becomes Day.
    const GameConstants::DayNight time =
        options_.timeOfDay ? zorvex::EnumFromName<GameConstants::DayNight>(*options_.timeOfDay).value_or(GameConstants::DayNight::Day)
                           : GameConstants::DayNight::Day;
    const PlayerPreferences prefs = StoredPreferences();
    // The query holds copies of the track and the car, since the locals they come from end with
    // this function.
    GameConstants::SetSelectedRaceQuery([track, car = prefs.Cars.SinglePlayerCarType] {
        return GameConstants::SelectedRace{track, car};
    });

    RegisterRaceScenes(AssetsFolder());
    // The quick race's own time of day, not the one of a race set up in the menus.
    RegisterTrackScenes(AssetsFolder(), {AddRaceSceneObjects, TrackLookStep([time] { return time; })});

    // The boot scene is skipped: the quick race brings the track scenes' frame rate and the
    // game's sound itself.
    engine::Application::SetTargetFrameRate(SceneConstants::TRACK_SCENES_FRAME_RATE);
    engine::GameObject& sound = engine::GameObject::Create("AudioManager");
    AddGameAudio(sound, AssetsFolder() / "sounds", renderer_->isHeadless());
    engine::DontDestroyOnLoad(sound);

    // The configuration is complete before the track scene is loaded, and it is kept through the
    // scene change like the sound object above.
    engine::GameObject& holder = engine::GameObject::Create("TavroLevelLoadVariables");
    auto& settings = holder.AddComponent<TavroLevelLoadVariables>();
    engine::DontDestroyOnLoad(holder);
    // Nobody holds the keys of a screenshot run: the computer drives the player's car.
    ConfigureQuickRace(settings, track, prefs, options_.screenshot.has_value(), options_.packageVehicle);
    engine::SceneManager::LoadScene(std::string(zorvex::EnumName(track)));
    return true;
}

int Presentation::ExitCode() const
{
    if (!options_.screenshot || screenshotWritten_) return 0;
    // Code 1 also covers a run with a window that ended before frame N was drawn.
    return renderer_->isHeadless() ? NoWindowExitCode : 1;
}

} // namespace app
