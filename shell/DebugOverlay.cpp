/*
 * Builds the developer overlay's widgets under a parent and returns the DebugUIManager that runs
 * them. The code makes a canvas, adds the manager, creates each widget and stores it in the
 * manager's field, and switches the canvas on last. The panel hangs under the blocker, so the
 * manager shows and hides both through that one object; the frame-rate read-out hangs on the
 * canvas and is not affected.
 */
#include "shell/DebugUIManager.h"
#include "shell/FPSDisplay.h"

#include "platform/ui/Theme.h"
#include "platform/ui/UiBuilder.h"

namespace Build = ui::Build;
using engine::GameObject;

namespace {

constexpr int DEBUG_CANVAS_ORDER = 100;

} // namespace

DebugUIManager& BuildDebugOverlay(GameObject& parent)
{
    const ui::Theme& theme = ui::CurrentTheme();
    GameObject& canvas = Build::CanvasRoot("DebugCanvas", DEBUG_CANVAS_ORDER, &parent.transform());
    // Built switched off, so that the overlay wakes with every reference set.
    canvas.SetActive(false);
    auto& overlay = canvas.AddComponent<DebugUIManager>();

    // A full-screen blocker under the panel: nothing behind the overlay takes a press.
    GameObject& blocker = Build::Element(canvas, "DebugUI_Blocker");
    Build::AddImage(blocker, theme.dim);
    overlay.DebugUI_Blocker = &blocker;

    GameObject& panel = Build::Element(blocker, "Panel");
    Build::Place(panel, {0, 0}, {960, 560});
    Build::AddImage(panel, theme.panel);
    ui::Text& title = Build::AddLabel(panel, "Title", "Developer", {-330, 240}, {260, 50}, theme.headingSize);
    title.bold = true;
    title.alignment = ui::Text::Alignment::Left;
    overlay.DebugUI_Close = &Build::AddButton(panel, "DebugUI_Close", "Close", {390, 240}, {140, 50});

    ui::Text& status = Build::AddLabel(panel, "NetworkDebugText", "", {0, 110}, {900, 170}, theme.bodySize);
    status.alignment = ui::Text::Alignment::Left;
    status.verticalAlignment = ui::Text::VerticalAlignment::Top;
    status.font = ui::Text::Font::Mono;
    // Room, lobby and region names are shown as they are, with no markup read from them.
    status.richText = false;
    overlay.NetworkDebugText = &status;

    // The developer actions, three to a row.
    struct Action {
        // A pointer to the manager's field, so one loop can build a button and store it where it
        // belongs. A new action also needs its place in DebugUIManager::ActionButtons() and
        // OnEnable().
        engine::Ref<ui::Button> DebugUIManager::*field;
        const char* name;
        const char* label;
    };
    const Action actions[] = {
        {&DebugUIManager::DeletePlayerDataButton, "DeletePlayerDataButton", "Delete player data"},
        {&DebugUIManager::SendLogsButton, "SendLogsButton", "Send logs"},
        {&DebugUIManager::AddMpRankButton, "AddMpRankButton", "Add 5 rank points"},
        {&DebugUIManager::PlayerPrefsLoad, "PlayerPrefsLoad", "Load preferences"},
        {&DebugUIManager::PlayerPrefsSave, "PlayerPrefsSave", "Save preferences"},
        {&DebugUIManager::PlayerStatsLoad, "PlayerStatsLoad", "Load statistics"},
        {&DebugUIManager::PlayerStatsSave, "PlayerStatsSave", "Save statistics"},
        {&DebugUIManager::SetToAutoPilotButton, "SetToAutoPilotButton", "Auto-pilot"},
        {&DebugUIManager::StoreRatingButton, "StoreRatingButton", "Store rating"},
        {&DebugUIManager::ForceNoInternetButton, "ForceNoInternetButton", "No internet"},
        {&DebugUIManager::ShowEndOfCareerScreenButton, "ShowEndOfCareerScreenButton", "End of cup"},
    };
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        // Index 4 lies in column 4 % 3 = 1 and row 4 / 3 = 1 by integer division, so x = -300 +
        // 300 = 0 and y = -30 - 62 = -92.
        const float x = -300.0f + 300.0f * static_cast<float>(i % 3);
        const float y = -30.0f - 62.0f * static_cast<float>(i / 3);
        overlay.*actions[i].field = &Build::AddButton(panel, actions[i].name, actions[i].label, {x, y}, {280, 50});
    }

    // The frame-rate read-out in the top-left corner (it switches itself off).
    GameObject& readout = Build::Element(canvas, "FPSDisplay");
    ui::RectTransform& corner = Build::Place(readout, {0, 0}, {260, 36});
    // Anchors and pivot at (0, 1) measure from the canvas's top-left corner: 12 to the right, 8
    // down.
    corner.anchorMin = corner.anchorMax = corner.pivot = {0.0f, 1.0f};
    corner.anchoredPosition = {12.0f, -8.0f};
    auto& fps = readout.AddComponent<FPSDisplay>();
    fps.FPS = &Build::AddText(readout, std::string(FPSDisplay::wait), theme.bodySize);
    fps.FPS->alignment = ui::Text::Alignment::Left;
    // Awake dereferences each action button, so none of those fields may still be empty here. The
    // blocker stays switched on until the manager's Start hides it.
    canvas.SetActive(true);
    return overlay;
}
