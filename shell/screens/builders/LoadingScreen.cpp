/*
 * Builds the opaque loading screen: a backdrop, the track's icon, a tip and a scrolling list of
 * multiplayer players. The list's rows are not built with the screen but come from a template:
 * BuildLoadingScreen registers BuildLoadingScreenRow under MULTIPLAYER_HANDLER_TEMPLATE, and a row
 * made from it carries a LoadingScreenElementHandler wired to its own widgets.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/LoadingScreenElementHandler.h"
#include "shell/LoadingScreenUI.h"

namespace screens {

namespace {

// One player of the list: three status lights and the name.
void BuildLoadingScreenRow(engine::GameObject& root)
{
    Build::Rect(root).sizeDelta = {480, 36};
    // The group sits on the row's root, so one alpha fades the plate, lights and name together.
    auto& group = root.AddComponent<ui::CanvasGroup>();
    Build::AddImage(root, engine::Color(0.12f, 0.12f, 0.14f, 0.9f)).raycastTarget = false;
    engine::Ref<ui::Image> lights[3];
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& light = Build::Element(root, "StatusImage" + std::to_string(i + 1));
        // The lights stand at x -220, -196 and -172; at 18 wide they leave gaps of 6, and the last
        // ends at -163, before the name's left edge at -150.
        Build::Place(light, {-220.0f + 24.0f * static_cast<float>(i), 0}, {18, 18});
        lights[i] = &Build::AddImage(light, engine::Color::white);
        lights[i]->raycastTarget = false;
    }
    ui::Text& name = Build::AddLabel(root, "NameText", "", {40, 0}, {380, 32});
    auto& row = root.AddComponent<LoadingScreenElementHandler>();
    row.StatusImage1 = lights[0];
    row.StatusImage2 = lights[1];
    row.StatusImage3 = lights[2];
    row.NameText = &name;
    row.CanvasGroupInstance = &group;
}

} // namespace

LoadingScreenUI& BuildLoadingScreen(engine::GameObject& canvas)
{
    engine::Templates::Register(LoadingScreenUI::MULTIPLAYER_HANDLER_TEMPLATE, BuildLoadingScreenRow);
    auto& loading = Screen<LoadingScreenUI>(canvas, "LoadingScreenUI", "", engine::Color(0.05f, 0.05f, 0.06f, 1.0f));
    engine::GameObject& root = Root(loading);
    engine::GameObject& backdrop = Build::Element(root, "LoadingBackground");
    Build::AddImage(backdrop, engine::Color(0.1f, 0.08f, 0.06f, 1.0f)).raycastTarget = false;
    loading.LoadingBgRatioFitter = &backdrop.AddComponent<ui::AspectRatioFitter>();
    engine::GameObject& icon = Build::Element(root, "TrackIcon");
    Build::Place(icon, {0, 80}, {320, 180});
    loading.TrackIconImage = &Build::AddImage(icon, engine::Color(0.55f, 0.4f, 0.25f, 1.0f));
    loading.LoadingTipText = &Build::AddLabel(root, "LoadingTipText", "", {0, -180}, {1000, 60});
    ui::ScrollRect& scroll = Build::AddScrollView(root, "MPScrollRect", {0, -60}, {500, 200}, false);
    loading.MPScrollRect = &scroll;
    loading.ViewPortRectTransform = scroll.viewport;
    loading.MPContentParent = &scroll.content->transform();
    // The list starts switched off inside the screen, so showing the loading screen does not bring
    // it up; it needs a SetActive(true) of its own.
    scroll.gameObject().SetActive(false);
    return loading;
}

} // namespace screens
