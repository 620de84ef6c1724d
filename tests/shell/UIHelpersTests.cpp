/*
 * Checks the static helpers for the shell's widgets: changing a slider or toggle without telling
 * its listeners, moving panels and fitting the background on notched screens, and scrolling a list
 * by a controller's value. Each test builds its widgets under a canvas root, calls the helper and
 * reads the widget back.
 */
#include "ShellFixture.h"

#include "platform/ui/UiBuilder.h"
#include "shell/UIHelpers.h"

namespace Build = ui::Build;

class UIHelpers : public ShellTest {};

TEST_F(UIHelpers, SilentValueChangesCallNoListenerAndKeepThemForTheNextChange)
{
    engine::GameObject& canvas = Build::CanvasRoot("Settings");
    auto& slider = Build::Element(canvas, "Volume").AddComponent<ui::Slider>();
    // Puts 40 and 60, the values set below, within the slider's range.
    slider.maxValue = 100;
    auto& toggle = Build::Element(canvas, "Dirt").AddComponent<ui::Toggle>();
    int sliderCalls = 0, toggleCalls = 0;
    slider.onValueChanged.Add([&](float) { ++sliderCalls; });
    toggle.onValueChanged.Add([&](bool) { ++toggleCalls; });

    KVD::Util::Helpers::SliderHelpers::SilentValueChange(slider, 40);
    KVD::Util::Helpers::ToggleHelpers::SilentValueChange(toggle, true);
    KVD::Util::Helpers::ToggleHelpers::SilentValueChange(toggle, true); // already on
    EXPECT_FLOAT_EQ(slider.value(), 40);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(sliderCalls + toggleCalls, 0);

    // Ordinary changes must reach the same listeners again, once each.
    slider.SetValue(60);
    toggle.SetIsOn(false);
    EXPECT_EQ(sliderCalls, 1);
    EXPECT_EQ(toggleCalls, 1);
}

TEST_F(UIHelpers, NotchedScreensMoveFullScreenPanelsInAndFitTheLoadingBackground)
{
    engine::GameObject& canvas = Build::CanvasRoot("Panels");
    ui::RectTransform& rect = Build::Rect(Build::Element(canvas, "Panel"));
    GameConstants::OffsetRectTransfromIfIphoneX(rect);
    EXPECT_EQ(rect.offsetMin(), engine::Vector2::zero);
    app().IsIphoneXPlusSeries = true;
    GameConstants::OffsetRectTransfromIfIphoneX(rect);
    EXPECT_EQ(rect.offsetMin(), GameConstants::IPHONE_x_BOTTOM_LEFT_SCREEN_OFFSET);
    EXPECT_EQ(rect.offsetMax(), GameConstants::IPHONE_x_TOP_RIGHT_SCREEN_OFFSET);

    auto& fitter = Build::Element(canvas, "Background").AddComponent<ui::AspectRatioFitter>();
    GameConstants::FitLoadingBackgroundScreen(fitter);
    EXPECT_EQ(fitter.aspectMode, ui::AspectRatioFitter::AspectMode::EnvelopeParent);
    // The notch flag was already set at the call before, which still gave EnvelopeParent. The wide
    // screen, about 2.17 to 1, is what changes the mode.
    ui::SetScreenSize({2436, 1125});
    GameConstants::FitLoadingBackgroundScreen(fitter);
    EXPECT_EQ(fitter.aspectMode, ui::AspectRatioFitter::AspectMode::FitInParent);
}

TEST_F(UIHelpers, TheControllerScrollsAListByAFortiethOfItsValueAFrameWithinItsEnds)
{
    engine::GameObject& canvas = Build::CanvasRoot("Lists");
    ui::ScrollRect& list = Build::AddScrollView(canvas, "Rows", {0, 0}, {400, 200}, false);
    struct Case {
        float from, value, to;
    };
    // The position moves against the value: 1 - 1/40 = 0.975 and 0.5 + 2/40 = 0.55. The last two
    // would reach -0.015 and 1.015, and stop at 0 and 1.
    for (const Case& c : {Case{1.0f, 1.0f, 0.975f}, Case{0.5f, -2.0f, 0.55f}, Case{0.01f, 1.0f, 0.0f}, Case{0.99f, -1.0f, 1.0f}}) {
        list.SetVerticalNormalizedPosition(c.from);
        KVD::Util::Helpers::ScrollHelpers::UpdateScroll(list, c.value);
        EXPECT_NEAR(list.verticalNormalizedPosition(), c.to, 1e-6f) << c.from << " by " << c.value;
    }
}
