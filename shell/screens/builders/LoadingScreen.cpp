#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/LoadingScreenUI.h"

namespace screens {

LoadingScreenUI& BuildLoadingScreen(engine::GameObject& canvas)
{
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
    scroll.gameObject().SetActive(false);
    return loading;
}

} // namespace screens
