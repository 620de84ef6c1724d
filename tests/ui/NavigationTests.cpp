/*
 * Checks where directional moves take the selection, who hears of a selection change, and what
 * Submit may press. Each case in the table gets a new Menu: the setup changes modes, neighbours or
 * the popup, then the starting widget is selected, then one Navigate call is made and the name of
 * the selected object compared. Setup comes before selection, so a popup can already be open when
 * a widget behind it is selected. The second test follows one menu through several selections and
 * reads the log its buttons write.
 */
#include "platform/engine/TestWorld.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace ui;
using engine::GameObject;

namespace {

class SelectionLog : public engine::Behaviour, public ISelectHandler, public IDeselectHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnSelect(BaseEventData&) override { log->push_back("select " + gameObject().name); }
    void OnDeselect(BaseEventData&) override { log->push_back("deselect " + gameObject().name); }
};

// A screen of four buttons in a square and one far off, over the screen's full-screen root
// button, and a popup with OK and Cancel on a canvas above it (hidden until opened).
struct Menu {
    engine::TestWorld world;
    EventSystem* events = nullptr;
    std::map<std::string, Button*> buttons;
    GameObject* popup = nullptr;
    // The SelectionLog components hold the address of this member, so a Menu has to stay where it
    // was built and must not be copied or moved.
    std::vector<std::string> log;

    Menu()
    {
        GameObject& canvas = Build::CanvasRoot("Canvas");
        events = &canvas.AddComponent<EventSystem>();
        Button& root = Build::AddButton(canvas, "Root", "", {0, 0}, {1280, 720});
        // Root holds the five other buttons and fills a 1280 by 720 canvas. Mode None makes it the
        // backdrop that automatic moves and the default selection must skip.
        root.navigation.mode = Navigation::Mode::None;
        buttons["Root"] = &root;
        const std::pair<const char*, engine::Vector2> places[] = {
            {"TL", {-150, 100}}, {"TR", {150, 100}}, {"BL", {-150, -100}}, {"BR", {150, -100}}, {"Far", {450, -300}}};
        for (const auto& [name, at] : places) {
            buttons[name] = &Build::AddButton(root.gameObject(), name, name, at, {120, 50});
            buttons[name]->gameObject().AddComponent<SelectionLog>().log = &log;
        }
        popup = &Build::CanvasRoot("Popup", 30);
        Build::AddImage(*popup, engine::Color(0, 0, 0, 0.6f)); // the modal dim
        buttons["OK"] = &Build::AddButton(*popup, "OK", "OK", {-100, -50}, {120, 50});
        buttons["Cancel"] = &Build::AddButton(*popup, "Cancel", "Cancel", {100, -50}, {120, 50});
        popup->SetActive(false);
    }
    std::string Selected() const
    {
        GameObject* s = events->currentSelectedGameObject();
        return s ? s->name : "none";
    }
};

} // namespace

TEST(Navigation, ModesNeighboursModalsAndBackdrops)
{
    struct Case {
        const char* name;
        std::function<void(Menu&)> setUp;
        const char* from; // "none": nothing selected
        MoveDirection direction;
        const char* to;
    };
    // Captures by value because the returned function runs after this call has ended and its
    // parameters are gone.
    const auto mode = [](const char* button, Navigation::Mode m) {
        return [=](Menu& menu) { menu.buttons[button]->navigation.mode = m; };
    };
    // BR and Far lie in the same direction from TL, at offsets (300, -200) and (600, -400), so
    // when TR or BL is passed over the nearer BR is expected.
    const Case cases[] = {
        {"automatic: right", {}, "TL", MoveDirection::Right, "TR"},
        {"automatic: down", {}, "TL", MoveDirection::Down, "BL"},
        {"automatic: left", {}, "BR", MoveDirection::Left, "BL"},
        {"automatic: up", {}, "BR", MoveDirection::Up, "TR"},
        {"nothing further: the backdrop holding it is never a step", {}, "TL", MoveDirection::Up, "TL"},
        {"a widget of mode None is passed over", mode("TR", Navigation::Mode::None), "TL", MoveDirection::Right, "BR"},
        {"a widget of mode None does not move on", mode("TL", Navigation::Mode::None), "TL", MoveDirection::Right, "TL"},
        {"horizontal only: down stays", mode("TL", Navigation::Mode::Horizontal), "TL", MoveDirection::Down, "TL"},
        {"horizontal only: right moves", mode("TL", Navigation::Mode::Horizontal), "TL", MoveDirection::Right, "TR"},
        {"explicit neighbour",
         [](Menu& m) {
             m.buttons["TL"]->navigation.mode = Navigation::Mode::Explicit;
             m.buttons["TL"]->navigation.selectOnRight = m.buttons["Far"];
         },
         "TL", MoveDirection::Right, "Far"},
        {"explicit: no neighbour that way",
         [](Menu& m) {
             // BL lies below and would be the automatic choice, but no explicit neighbour is set
             // for down, so the selection stays: Explicit does not fall back on positions.
             m.buttons["TL"]->navigation.mode = Navigation::Mode::Explicit;
             m.buttons["TL"]->navigation.selectOnRight = m.buttons["Far"];
         },
         "TL", MoveDirection::Down, "TL"},
        {"explicit neighbour that is disabled",
         [](Menu& m) {
             m.buttons["TL"]->navigation.mode = Navigation::Mode::Explicit;
             m.buttons["TL"]->navigation.selectOnRight = m.buttons["Far"];
             // TR would be the automatic choice to the right. Staying on TL shows that an explicit
             // neighbour which cannot be used is not replaced by another.
             m.buttons["Far"]->interactable = false;
         },
         "TL", MoveDirection::Right, "TL"},
        {"a disabled widget is passed over", [](Menu& m) { m.buttons["BL"]->interactable = false; }, "TL",
         MoveDirection::Down, "BR"},
        {"in a modal popup: sideways within it", [](Menu& m) { m.popup->SetActive(true); }, "OK", MoveDirection::Right,
         "Cancel"},
        {"in a modal popup: never out to the screen behind", [](Menu& m) { m.popup->SetActive(true); }, "OK",
         MoveDirection::Up, "OK"},
        {"a selection hidden behind a popup starts again in the popup",
         [](Menu& m) {
             m.popup->SetActive(true);
             // Names Cancel and not the leftmost OK, so that landing there shows this setting was
             // used.
             m.events->firstSelectedGameObject = &m.buttons["Cancel"]->gameObject();
         },
         "TL", MoveDirection::Down, "Cancel"},
        {"nothing selected: the first selected object", [](Menu& m) { m.events->firstSelectedGameObject = &m.buttons["BR"]->gameObject(); },
         "none", MoveDirection::Down, "BR"},
        {"nothing selected and none named: the top-left widget, not the backdrop", {}, "none", MoveDirection::Down, "TL"},
    };
    for (const Case& c : cases) {
        Menu menu;
        // Cases with {} hold an empty std::function, which would throw if called.
        if (c.setUp) c.setUp(menu);
        // Made into a string because comparing two char pointers would compare addresses.
        if (std::string(c.from) != "none") menu.events->SetSelectedGameObject(&menu.buttons[c.from]->gameObject());
        menu.events->Navigate(c.direction);
        EXPECT_EQ(menu.Selected(), c.to) << c.name;
    }
}

TEST(Navigation, SelectionChangesTellBothSidesAndSubmitNeverPressesWhatAPopupCovers)
{
    Menu menu;
    int pressed = 0;
    menu.buttons["TL"]->onClick.Add([&] { ++pressed; });
    menu.events->SetSelectedGameObject(&menu.buttons["TL"]->gameObject());
    menu.events->Navigate(MoveDirection::Right);
    menu.events->SetSelectedGameObject(&menu.buttons["TR"]->gameObject()); // no change, no events
    // The object losing the selection hears of it before the one gaining it.
    EXPECT_EQ(menu.log, (std::vector<std::string>{"select TL", "deselect TL", "select TR"}));
    EXPECT_EQ(menu.buttons["TR"]->currentSelectionState(), SelectionState::Selected);
    EXPECT_EQ(menu.buttons["TL"]->currentSelectionState(), SelectionState::Normal);

    menu.events->SetSelectedGameObject(&menu.buttons["TL"]->gameObject());
    menu.events->Submit();
    EXPECT_EQ(pressed, 1);
    // Nothing here moves the selection before the second Submit, so opening the popup alone has to
    // be enough to stop the press.
    menu.popup->SetActive(true);
    menu.events->Submit();
    EXPECT_EQ(pressed, 1) << "the popup covers it";
}
