#include "platform/engine/TestWorld.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/UiBuilder.h"
#include "shell/screens/OptionPicker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A picker of 1 to 10 on a canvas of its own, its changes written down as the values seen.
struct Picker {
    explicit Picker(int framesPerSecond = 30) : world(framesPerSecond)
    {
        engine::GameObject& canvas = ui::Build::CanvasRoot("Canvas");
        events = &canvas.AddComponent<ui::EventSystem>();
        picker = &screens::AddOptionPicker(canvas, "Laps", {0, 0}, {420, 60});
        picker->SetMinMaxValues(1, 10, 5);
        listener = picker->AddListeners([this] { seen.push_back(picker->CurrentOptionSelected()); });
        ui::RebuildLayouts();
    }
    engine::Vector2 CentreOf(const char* part)
    {
        auto& rect = *picker->gameObject().transform().Find(part)->gameObject().GetComponent<ui::RectTransform>();
        return rect.ScreenRect().center();
    }
    engine::TestWorld world;
    ui::EventSystem* events = nullptr;
    OptionPickerHandler* picker = nullptr;
    engine::Event<>::ListenerId listener = 0;
    std::vector<int> seen;
};

} // namespace

TEST(OptionPicker, WrapsAtBothEndsWhateverSetsTheValue)
{
    struct Case {
        const char* what;
        int start;
        void (*act)(OptionPickerHandler&);
        int expected;
    };
    const Case cases[] = {
        {"next at the maximum", 10, [](OptionPickerHandler& p) { p.Next(); }, 1},
        {"previous at the minimum", 1, [](OptionPickerHandler& p) { p.Previous(); }, 10},
        {"next inside", 4, [](OptionPickerHandler& p) { p.Next(); }, 5},
        {"bounds with a value below", 5, [](OptionPickerHandler& p) { p.SetMinMaxValues(1, 10, 0); }, 10},
        {"bounds with a value above", 5, [](OptionPickerHandler& p) { p.SetMinMaxValues(1, 10, 11); }, 1},
        {"a value far below still becomes the maximum", 5, [](OptionPickerHandler& p) { p.SetCurrentOptionSelected(-7); }, 10},
        {"the slider moved up is one step up", 10, [](OptionPickerHandler& p) { p.OptionSlider->SetValue(p.OptionSlider->value() + 3); }, 1},
        {"the slider moved down is one step down", 1, [](OptionPickerHandler& p) { p.OptionSlider->SetValue(p.OptionSlider->value() - 40); }, 10},
    };
    for (const Case& c : cases) {
        Picker p;
        p.picker->SetCurrentOptionSelected(c.start);
        c.act(*p.picker);
        EXPECT_EQ(p.picker->CurrentOptionSelected(), c.expected) << c.what;
    }
}

TEST(OptionPicker, ClicksAndTheControllerStepOnceAndOnlyWhileSomeoneListens)
{
    Picker p;
    const std::string laps = "Canvas/Laps/";
    ASSERT_EQ(ui::TestDriver::Click(laps + "NextOptionButton"), "");
    p.world.RunFrame();
    ASSERT_EQ(ui::TestDriver::Click(laps + "PreviousOptionButton"), "");
    p.world.RunFrame();
    // The controller's left and right on the slider, the picker's one step of navigation.
    ASSERT_EQ(ui::TestDriver::Select(laps + "OptionSlider"), "");
    ui::TestDriver::Navigate(ui::MoveDirection::Right);
    ui::TestDriver::Navigate(ui::MoveDirection::Right);
    ui::TestDriver::Navigate(ui::MoveDirection::Left);
    EXPECT_EQ(p.seen, (std::vector<int>{6, 5, 6, 7, 6}));
    EXPECT_EQ(ui::TestDriver::SelectedPath(), laps + "OptionSlider");

    // Once the owner stops listening the controller changes nothing and the owner hears nothing.
    p.picker->RemoveListeners(p.listener);
    ui::TestDriver::Navigate(ui::MoveDirection::Right);
    ui::TestDriver::Submit();
    EXPECT_EQ(p.picker->CurrentOptionSelected(), 6);
    EXPECT_EQ(p.seen.size(), 5u);
}

TEST(OptionPicker, HoldingAButtonStepsAtOnceThenFasterAndFaster)
{
    // Held at 30 frames a second: a step at the first frame, the next once the time since the
    // last step passes an interval falling from 2 s at the press to 0.05 s after a second.
    struct Case {
        float held;
        int steps;
    };
    const Case cases[] = {{0.05f, 1}, {0.6f, 1}, {0.8f, 2}, {1.0f, 3}, {1.2f, 5}, {1.5f, 8}};
    for (const Case& c : cases) {
        Picker p;
        p.picker->SetMinMaxValues(1, 10, 9);
        const engine::Vector2 next = p.CentreOf("NextOptionButton");
        p.events->PointerPress(0, next);
        EXPECT_EQ(p.picker->NextOptionButton->currentSelectionState(), ui::SelectionState::Pressed);
        p.world.RunFor(c.held);
        p.events->PointerRelease(0, next);
        p.world.RunFor(1.0f);
        ASSERT_EQ(static_cast<int>(p.seen.size()), c.steps) << "held " << c.held << " s";
        // Up from 9, wrapping after 10.
        for (int i = 0; i < c.steps; ++i) EXPECT_EQ(p.seen[i], (9 + i) % 10 + 1) << "step " << i;
        EXPECT_NE(p.picker->NextOptionButton->currentSelectionState(), ui::SelectionState::Pressed);
    }
}
