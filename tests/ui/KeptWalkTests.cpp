/*
 * Runs one scene through a chain of changes and checks after each that the kept draw order and
 * list of selectables match a rebuilt one. Each step applies its change, reads both lists,
 * compares them with the table, then adds an object to force a new walk and reads them again. The
 * steps share one world and build on each other, so their order matters, and removing one can
 * alter the results of later ones.
 */
#include "platform/engine/TestWorld.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace ui;
using engine::GameObject;

namespace {

std::vector<std::string> DrawOrder()
{
    std::vector<std::string> names;
    for (const Graphic* g : GraphicsInDrawOrder()) names.push_back(g->gameObject().name);
    return names;
}

std::vector<std::string> SelectableNames()
{
    std::vector<std::string> names;
    for (const Selectable* s : Selectable::AllSelectables()) names.push_back(s->gameObject().name);
    return names;
}

} // namespace

// The widgets keep what they found in the scene between frames: after each kind of change the
// kept answers equal the ones of a fresh walk (forced by adding an object).
TEST(KeptWalk, EachChangeShowsInTheDrawOrderAndTheSelectables)
{
    engine::TestWorld world;
    GameObject& canvas = Build::CanvasRoot("Canvas");
    Image& a = Build::AddImage(Build::Element(canvas, "A"), engine::Color::white);
    GameObject& b = Build::Element(canvas, "B");
    Build::AddImage(b, engine::Color::white);
    Button& button = Build::AddButton(canvas, "Button", "", {}, {100, 40});
    GameObject& hidden = Build::Element(canvas, "Hidden");
    hidden.SetActive(false);
    // Filled in by the step that adds the second canvas. The lambdas capture it by reference, so
    // the two steps that use it see the new pointer and must stay behind that step.
    GameObject* other = nullptr;

    // Where a picture stands in the draw order after the change.
    enum class Drawn { First, Last, Not };
    // Sorting order decides across canvases: Under is first while its canvas is at -1 and last
    // once that is raised to 5. The selectables count is 1 for the single button and falls to 0
    // just while it is disabled.
    const struct {
        const char* change;
        std::function<void()> apply;
        const char* picture;
        Drawn drawn;
        std::size_t selectables;
    } steps[] = {
        {"nothing", [] {}, "A", Drawn::First, 1},
        {"a picture disabled", [&] { a.SetEnabled(false); }, "A", Drawn::Not, 1},
        {"a picture enabled", [&] { a.SetEnabled(true); }, "A", Drawn::First, 1},
        {"an object deactivated", [&] { b.SetActive(false); }, "B", Drawn::Not, 1},
        {"a picture added to an inactive object", [&] { Build::AddImage(hidden, engine::Color::white); }, "Hidden", Drawn::Not, 1},
        {"that object activated", [&] { hidden.SetActive(true); }, "Hidden", Drawn::Last, 1},
        {"a canvas added below",
         [&] {
             other = &Build::CanvasRoot("Other", -1);
             Build::AddImage(Build::Element(*other, "Under"), engine::Color::white);
         },
         "Under", Drawn::First, 1},
        {"its order raised", [&] { other->GetComponent<Canvas>()->sortingOrder = 5; }, "Under", Drawn::Last, 1},
        {"a canvas disabled", [&] { other->GetComponent<Canvas>()->SetEnabled(false); }, "Under", Drawn::Not, 1},
        {"a button disabled", [&] { button.SetEnabled(false); }, "A", Drawn::First, 0},
        {"a button enabled", [&] { button.SetEnabled(true); }, "A", Drawn::First, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        const std::vector<std::string> order = DrawOrder();
        const std::vector<std::string> selectables = SelectableNames();
        // front() and back() are undefined on an empty vector, so an empty order has to end the
        // test here.
        ASSERT_FALSE(order.empty());
        const bool present = std::find(order.begin(), order.end(), step.picture) != order.end();
        switch (step.drawn) {
        case Drawn::First: EXPECT_EQ(order.front(), step.picture); break;
        case Drawn::Last: EXPECT_EQ(order.back(), step.picture); break;
        case Drawn::Not: EXPECT_FALSE(present); break;
        }
        EXPECT_EQ(selectables.size(), step.selectables);
        // Both lists were read before this, so they show what was kept; a stale one would differ
        // from the reads below.
        GameObject::Create("Fresh");
        EXPECT_EQ(order, DrawOrder());
        EXPECT_EQ(selectables, SelectableNames());
    }
}
