#pragma once

// What a run of the game shows: the window (or the null renderer headless) with the scenes drawn
// every frame and the screens over them, `--quick-race TRACK [--time Day|SunSet|Night]` (a single race on TRACK with the
// stored car and 9 computer drivers, loaded straight into the track scene with its race
// configuration) and `--screenshot FILE --frames N` (the frame after N frames as a PNG).
//
// A window runs on the real clock, except for a screenshot or a script, which run on the
// virtual clock so that N frames are always N/60 s of game time.

#include "app/CommandLine.h"

#include "platform/engine/Engine.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace render {
class ImGuiLayer;
class Renderer;
class RenderSystem;
} // namespace render
namespace ui {
class ImGuiWidgetPass;
}
namespace input {
class SdlEventPump;
}

namespace app {

// Exit code of a screenshot run that could not open a window.
inline constexpr int NoWindowExitCode = 3;

class Presentation {
public:
    // windowWanted: there is a display and --headless was not given. Sets the engine's headless
    // flag and clock.
    Presentation(const Options& options, bool windowWanted);
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    // What is wrong with the options, or empty.
    std::string Problem() const { return problem_; }
    // Loads the quick race's track scene when one was asked for; false when none was (the boot
    // scene comes first then) or the track scene did not load (Problem() says why).
    bool LoadQuickRace();
    // 0, or NoWindowExitCode / 1 when the screenshot was asked for and not written.
    int ExitCode() const;
    // Writes the next frame drawn as a PNG (a script's screenshot); whether the last one asked
    // for was written (never headless).
    void RequestScreenshot(std::filesystem::path path);
    bool RequestedScreenshotWritten() const { return requestedShotWritten_; }
    bool HasWindow() const;
    const render::Renderer& renderer() const { return *renderer_; }

private:
    void TakeScreenshot();

    Options options_;
    std::string problem_;
    std::unique_ptr<render::Renderer> renderer_;
    std::unique_ptr<render::RenderSystem> renderSystem_;
    std::unique_ptr<render::ImGuiLayer> imgui_;
    std::unique_ptr<ui::ImGuiWidgetPass> widgets_;
    std::unique_ptr<input::SdlEventPump> pump_;
    engine::SystemHandle screenshotSystem_;
    engine::SystemHandle screenSizeSystem_;
    int framesDrawn_ = 0;
    std::optional<std::filesystem::path> requestedShot_;
    bool requestedShotWritten_ = false;
    bool screenshotWritten_ = false;
};

} // namespace app
