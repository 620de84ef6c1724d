// Frame cost of the game's own race as the player sees it: a 20-car single race at night on
// RichmondRaceway, started from the boot scene as the menus start it, with the in-race screen,
// the cars' skins and numbers, the name tags, mud thrown between cars and splats on the screen,
// the player's car driven in the pack by the computer, drawn at 1280x720 (under xvfb-run -a -s "-screen 0 1280x720x24" for Mesa's software rasteriser).
#include "app/Presentation.h"
#include "app/SceneList.h"
#include "bench/render/ProcessTime.h"
#include "foundation/PlayerPreferencesManager.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Renderer.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroStatistics.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

bool RunUntil(const std::function<bool()>& done, int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        engine::Engine::RunFrame();
    }
    return done();
}

void BM_GameRaceFrame(benchmark::State& state)
{
    engine::Log::SetHandler([](engine::LogType, const std::string&) {});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "zorvex-bench-render";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    ::setenv("ZORVEX_DATA_DIR", data.c_str(), 1);
    std::ofstream(data / "PlayerPrefs.json")
        << R"({"Settings": {"PlayerName": "Sam Rivers", "LastSingleRaceMode": "Normal", "LastSeenNewsId": "7SkinStoreRelease"},
              "Tracks": {"AIQuantity": 19, "SinglePlayerTrack": "RichmondRaceway", "SinglePlayerTimeOfDay": "Night"}})";

    // The game's own window, clock, widgets and screens, as a script run has them: the virtual
    // clock, no wait for the display.
    app::Options options;
    options.window = std::pair{1280, 720};
    options.script = "bench";
    app::Presentation presentation(options, true);
    if (!presentation.HasWindow()) {
        state.SkipWithError("no window with OpenGL 3.3 (run under xvfb-run)");
        return;
    }
    input::ScriptedInput keys;

    app::RegisterScenes();
    engine::SceneManager::LoadScene("Bootstrap");
    engine::Engine::RunFrame();
    PlayerPreferencesManager::Instance()->SetRaceMode(GameConstants::RaceType::SinglePlayer);
    // As a player at the wheel: the player's car races in the pack, and the view follows it there.
    ApplicationManager& application = *ApplicationManager::Instance();
    if (application.TavroLoader) application.TavroLoader->AIcarDemo = true;
    application.neighbours.anyInputHeld = [] { return true; };
    application.LoadSceneToStartRace();
    if (!RunUntil([] { return UIManager::Instance()->CurrentUIScreen() == UIManager::UIScreen::InGame; }, 2000)) {
        state.SkipWithError("the race did not start");
        return;
    }
    keys.Tap(SDL_SCANCODE_RETURN);
    RunUntil([] { return TavroStatistics::canRace; }, 2000);
    // Into the race: the field strung out, mud flying, splats on the view.
    RunUntil([] { return false; }, 180);
    for (int i = 0; i < 12; ++i) {
        UIManager::Instance()->AddScreenDirt({0.1f + 0.07f * static_cast<float>(i), 0.2f + 0.05f * static_cast<float>(i % 5), 0.0f});
    }
    const double cpuBefore = ProcessSeconds();
    for (auto _ : state) engine::Engine::RunFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["all_threads_ms"] = (ProcessSeconds() - cpuBefore) * 1000.0 / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    if (const auto* gl = dynamic_cast<const render::GlRenderer*>(&presentation.renderer())) {
        // Of the last camera drawn (the player's view).
        state.counters["meshes"] = static_cast<double>(gl->lastMeshDrawCount());
        state.counters["mesh_draw_calls"] = static_cast<double>(gl->lastMeshDrawCallCount());
    }
    engine::Log::SetHandler({});
}
// One run of a fixed number of frames: the scene is built once per process (a second boot of
// the game in the same process leaves the home screen standing over the race).
BENCHMARK(BM_GameRaceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);

} // namespace
