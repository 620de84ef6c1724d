/*
 * Adjusts widgets for the screens: silent value changes, controller scrolling and the layout for
 * notched screens. The functions keep no state of their own, and the notch offsets depend on a
 * flag held by ApplicationManager.
 */
#include "shell/UIHelpers.h"

#include "foundation/GameConstants.h"
#include "shell/ApplicationManager.h"

#include <algorithm>
#include <utility>

namespace KVD::Util::Helpers::SliderHelpers {
void SilentValueChange(ui::Slider& slider, float value)
{
    engine::Event<float> saved = std::exchange(slider.onValueChanged, engine::Event<float>{});
    slider.SetValue(value);
    slider.onValueChanged = std::move(saved);
}
} // namespace KVD::Util::Helpers::SliderHelpers

namespace KVD::Util::Helpers::ScrollHelpers {
void UpdateScroll(ui::ScrollRect& list, float value)
{
    // A positive value lowers the position, towards the end of the list: from 0.5, a value of 1
    // gives 0.475. The clamp stops it at either end.
    list.SetVerticalNormalizedPosition(std::clamp(list.verticalNormalizedPosition() - 0.025f * value, 0.0f, 1.0f));
}
} // namespace KVD::Util::Helpers::ScrollHelpers

namespace KVD::Util::Helpers::ToggleHelpers {
void SilentValueChange(ui::Toggle& toggle, bool value)
{
    // The listeners are set aside before the change and put back after it, so the order of these
    // three lines matters.
    engine::Event<bool> saved = std::exchange(toggle.onValueChanged, engine::Event<bool>{});
    toggle.SetIsOn(value);
    toggle.onValueChanged = std::move(saved);
}
} // namespace KVD::Util::Helpers::ToggleHelpers

namespace GameConstants {
void OffsetRectTransfromIfIphoneX(ui::RectTransform& rect)
{
    ApplicationManager* app = ApplicationManager::Instance();
    // With no application manager the screen is treated as having no notch and the rectangle is
    // left alone.
    if (!app || !app->IsIphoneXPlusSeries) return;
    rect.SetOffsetMax(IPHONE_x_TOP_RIGHT_SCREEN_OFFSET);
    rect.SetOffsetMin(IPHONE_x_BOTTOM_LEFT_SCREEN_OFFSET);
}

void FitLoadingBackgroundScreen(ui::AspectRatioFitter& ratioFitter)
{
    engine::Vector2 screen = ui::ScreenSize();
    // Matches the landscape size exactly; 1125 x 2436 would get the enveloping mode.
    bool notched = screen.x == 2436.0f && screen.y == 1125.0f;
    ratioFitter.aspectMode = notched ? ui::AspectRatioFitter::AspectMode::FitInParent
                                     : ui::AspectRatioFitter::AspectMode::EnvelopeParent;
}
} // namespace GameConstants
