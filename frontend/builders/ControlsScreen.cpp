/*
 * Builds the controls screen: a row of steering assist toggles, three cards for the touch inputs
 * with their sliders, and a panel for a game controller that lies over the cards' area. Everything
 * sits in a content box of fixed size, centred in a stretched backdrop that the screen can resize.
 * Three functions fill the box and store the controls in the screen's fields; the steps after them
 * use those fields, so they have to come last. Values, texts and the choice between touch and
 * controller are left to the screen.
 */
#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/ControlsUI.h"
#include "frontend/builders/MenuWidgets.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

using screens::Screen;
namespace Build = screens::Build;

namespace {

// Everything fits the narrowest panel: the pause menu's on a 4:3 screen.
constexpr engine::Vector2 kContentSize{720, 500};
constexpr engine::Vector2 kHelpSize{40, 40};
// With a height of 140 the cards reach from y = -50 to 90. The heading above starts at 95 and the
// sliders below end at -63, so little room is left to move or enlarge them.
constexpr float kCardY = 20.0f;
// The highlight frame is built with this size too, so cards and frame change together.
constexpr engine::Vector2 kCardSize{220, 140};

ui::Button& HelpButton(engine::GameObject& parent, const char* name, engine::Vector2 centre)
{
    return Build::AddButton(parent, name, "?", centre, kHelpSize);
}

// A setting under an input: its name, the slider and the value's label, in a group the screen
// dims while the input is not chosen.
ui::CanvasGroup& SliderGroup(engine::GameObject& parent, const char* name, const char* title, engine::Vector2 centre,
                             engine::Ref<ui::Slider>& slider, engine::Ref<ui::Text>& value, bool wholeNumbers = false)
{
    // The canvas group goes on the parent of all three parts, so one alpha dims name, slider and
    // value at once. The slider and its value label go out through the reference parameters, and
    // the group is the return value.
    engine::GameObject& group = Build::Element(parent, name);
    Build::Place(group, centre, {220, 84});
    ui::CanvasGroup& canvasGroup = group.AddComponent<ui::CanvasGroup>();
    Build::AddLabel(group, "Label", title, {0, 28}, {210, 26}).color = ui::CurrentTheme().mutedText;
    slider = &Build::AddSlider(group, name + std::string("Slider"), {0, 0}, {190, 26}, 0.0f, 1.0f, wholeNumbers);
    value = &Build::AddLabel(group, "ValueText", "", {0, -28}, {210, 26});
    return canvasGroup;
}

// A touch input's card: the toggle with its icon and name, and its help in the corner.
ui::Toggle& InputCard(ControlsUI& screen, engine::GameObject& parent, const char* name, const char* label, float x,
                      engine::Ref<ui::Image>& icon, engine::Ref<ui::Button>& help, const char* helpName)
{
    // Takes an ordinary toggle and rearranges the parts it comes with, found by their names: a
    // change to those names in AddToggle would break the lookups here.
    ui::Toggle& toggle = Build::AddToggle(parent, name, label, {x, kCardY}, kCardSize);
    engine::Transform& card = toggle.gameObject().transform();
    Build::Rect(card.Find("Background")->gameObject()).Stretch();
    // The checkmark becomes a flat bar along the lower edge. It is a child of the background,
    // which has just been stretched over the card, so -62 counts from the card's centre and lies 8
    // units above the edge at -70.
    Build::Place(card.Find("Background/Checkmark")->gameObject(), {0, -62}, {180, 6});
    engine::GameObject& text = card.Find("Label")->gameObject();
    Build::Place(text, {0, -36}, {210, 36});
    text.GetComponent<ui::Text>()->alignment = ui::Text::Alignment::Center;
    // Each icon starts in the unselected colour, because no input is chosen while the screen is
    // being built.
    icon = &menuwidgets::AddPicture(toggle.gameObject(), "Icon", {0, 22}, {64, 64}, screen.UnselectedControlIconColor);
    // Half the card's size less 26 gives (84, 44). The button is 40 wide and high, so it keeps 6
    // units from the top and right edges, and it follows the corner if the card's size changes.
    help = &HelpButton(toggle.gameObject(), helpName, {kCardSize.x / 2 - 26, kCardSize.y / 2 - 26});
    return toggle;
}

void BuildAssist(ControlsUI& screen, engine::GameObject& content)
{
    ui::Text& title = Build::AddLabel(content, "SteeringAssistTitle", "Steering assist", {-200, 222}, {300, 34});
    title.alignment = ui::Text::Alignment::Left;
    title.bold = true;
    screen.SteeringAssistHelpButton = &HelpButton(content, "SteeringAssistHelpButton", {336, 222});
    engine::GameObject& row = Build::Element(content, "AssistToggles");
    Build::Place(row, {0, 170}, {720, 52});
    auto& group = row.AddComponent<ui::ToggleGroup>();
    // The last member is a reference to the screen's own field, so the assignment in the loop sets
    // that field. This works although the table is const, since const covers the reference and not
    // what it refers to.
    const struct {
        const char* name;
        const char* label;
        engine::Ref<ui::Toggle>& toggle;
    } assists[] = {{"FullAssistToggle", "Full", screen.FullAssistToggle},
                   {"NormalAssistToggle", "Normal", screen.NormalAssistToggle},
                   {"LimitedAssistToggle", "Limited", screen.LimitedAssistToggle},
                   {"NoAssistToggle", "None", screen.NoAssistToggle}};
    // The toggles are centred at -270, -90, 90 and 270. At 165 wide they leave gaps of 15 and end
    // at 352.5, inside the content's half width of 360.
    float x = -270.0f;
    for (const auto& assist : assists) {
        ui::Toggle& toggle = Build::AddToggle(row, assist.name, assist.label, {x, 0}, {165, 50});
        toggle.SetGroup(&group);
        assist.toggle = &toggle;
        x += 180.0f;
    }
    // Its left neighbour is set each time the screen shows (the pause menu's first button there).
    screen.FullAssistToggle->navigation.mode = ui::Navigation::Mode::Explicit;
    // In explicit mode the focus moves to the neighbours named here and no longer by position, so
    // the right one must be given by hand. This has to follow the loop, as NormalAssistToggle is
    // not set before it.
    screen.FullAssistToggle->navigation.selectOnRight = screen.NormalAssistToggle.get();
}

// The cards, 245 units apart, have their sliders in the same columns below them. Tilt has two
// settings, so its dead zone takes a second row at -195, whose lower edge at -237 is close to the
// content's at -250.
void BuildTouchInputs(ControlsUI& screen, engine::GameObject& content)
{
    ui::Text& title = Build::AddLabel(content, "SteeringTitle", "Steering", {-200, 112}, {300, 34});
    title.alignment = ui::Text::Alignment::Left;
    title.bold = true;
    engine::GameObject& cards = Build::Element(content, "InputToggles");
    auto& group = cards.AddComponent<ui::ToggleGroup>();
    screen.VirtualSteeringToggle = &InputCard(screen, cards, "VirtualSteeringToggle", "Steering wheel", -245, screen.VirtualSteeringIcon,
                                              screen.VirtualSteeringHelpButton, "VirtualSteeringHelpButton");
    screen.TiltToggle = &InputCard(screen, cards, "TiltToggle", "Tilt", 0, screen.TiltControlsIcon, screen.TiltHelpButton, "TiltHelpButton");
    screen.DirectionalArrowsToggle = &InputCard(screen, cards, "DirectionalArrowsToggle", "Arrows", 245, screen.DirectionalArrowIcon,
                                                screen.DirectionalArrowsHelpButton, "DirectionalArrowsHelpButton");
    // A shared group makes the three inputs exclude each other. It is separate from the assist
    // group, so the choice of an input leaves the assist level alone.
    for (ui::Toggle* toggle : {screen.VirtualSteeringToggle.get(), screen.TiltToggle.get(), screen.DirectionalArrowsToggle.get()}) {
        toggle->SetGroup(&group);
    }
    // Each group is kept on its own, so the settings of an input can be dimmed apart from those of
    // the others.
    screen.VirtualSteeringCanvasGroup = &SliderGroup(content, "VirtualSteeringSensitivity", "Sensitivity", {-245, -105},
                                                     screen.VirtualSteeringSensitivitySlider, screen.VirtualSteeringSensitivityValueText);
    screen.TiltSensitivityCanvasGroup = &SliderGroup(content, "TiltSensitivity", "Sensitivity", {0, -105}, screen.TiltSensitivitySlider,
                                                     screen.TiltSensitivitySliderValueText);
    screen.TiltDeadZoneCanvasGroup =
        &SliderGroup(content, "TiltDeadZone", "Dead zone", {0, -195}, screen.TiltDeadZoneSlider, screen.TiltDeadZoneSliderValueText, true);
    screen.DirectionalArrowCanvasGroup = &SliderGroup(content, "DirectionalArrowsSensitivity", "Sensitivity", {245, -105},
                                                      screen.DirectionalArrowsSensitivitySlider, screen.DirectionalArrowsSensitivityValueText);
}

// The panel covers y from -230 to 80, the area of the cards and their sliders, so it is an
// alternative to them and starts hidden. The assist row lies above that area and can stay in use
// with a controller.
void BuildController(ControlsUI& screen, engine::GameObject& content)
{
    Build::AddPanel(content, "ExternalController", {0, -75}, {720, 310});
    engine::GameObject& panel = content.transform().Find("ExternalController")->gameObject();
    screen.ExternalControllerParent = &panel;
    ui::Text& title = Build::AddLabel(panel, "Title", "Game controller", {-150, 128}, {360, 34});
    title.alignment = ui::Text::Alignment::Left;
    title.bold = true;
    screen.ExternalControllerHelpButton = &HelpButton(panel, "ExternalControllerHelpButton", {330, 128});
    // The mapping: a plain picture with the controls written on it.
    ui::Image& mapping = menuwidgets::AddPicture(panel, "ControllerMappingImage", {-170, -20}, {340, 230}, ui::CurrentTheme().track);
    // The list of controls is a child of this picture, so it moves and hides together with it.
    screen.ControllerMappingImage = &mapping;
    ui::Text& keys = Build::AddLabel(mapping.gameObject(), "Text",
                                     "Left stick: steer\nRight trigger: throttle\nLeft trigger: brake\nStart: pause", {0, 0}, {320, 210});
    keys.wrap = true;
    // The returned canvas groups are dropped for both sliders: they belong to the one controller
    // panel and are shown or hidden with it as a whole.
    SliderGroup(panel, "ExternalControllerSensitivity", "Sensitivity", {200, 40}, screen.ExternalControllerSensitivitySlider,
                screen.ExternalControllerSensitivityValueText);
    SliderGroup(panel, "ControllerDeadZone", "Dead zone", {200, -70}, screen.ControllerDeadZoneSlider, screen.ControllerDeadZoneSliderValueText,
                true);
    panel.SetActive(false);
}

} // namespace

// Returns the screen's component on the canvas, with all references set. The same layout serves
// the menus and the pause menu, which is why the backdrop is adjustable and the content inside it
// is not.
ControlsUI& BuildControls(engine::GameObject& canvas)
{
    ControlsUI& screen = Screen<ControlsUI>(canvas, "ControlsUI", "Controls");
    engine::GameObject& root = screens::Root(screen);
    // The top bar names the screen in the menus; in the pause menu the panel speaks for itself.
    root.transform().Find("Title")->gameObject().SetActive(false);
    // The panel: stretched over the screen, its corners placed by the screen each time it shows.
    Build::AddPanel(root, "ControlsBlocker", {0, 0}, {0, 0});
    engine::GameObject& blocker = root.transform().Find("ControlsBlocker")->gameObject();
    ui::RectTransform& blockerRect = Build::Rect(blocker);
    // Anchors are fractions of the parent, so the backdrop follows the screen's size. The upper
    // right corner is fixed at {1, 1}, and the lower left one starts at the screen's default
    // value.
    blockerRect.anchorMin = ControlsUI::DEFAULT_SCREEN_MIN_ANCHOR;
    blockerRect.anchorMax = {1, 1};
    screen.BlockerRectTransform = &blockerRect;
    engine::GameObject& content = Build::Element(blocker, "Content");
    // A fixed size around the backdrop's centre: the layout keeps its distances when the backdrop
    // changes, and moves as one block.
    Build::Place(content, {0, 0}, kContentSize);

    BuildTouchInputs(screen, content);
    BuildAssist(screen, content);
    BuildController(screen, content);
    // Belongs to the backdrop and not to the content, so its position is measured from the
    // backdrop's centre; this agrees with the cards because the content is centred there. Hidden
    // until there is an input to mark.
    engine::GameObject& border = menuwidgets::AddHighlightFrame(blocker, "HighlightedControlBorder", kCardSize);
    screen.HighlightedControlBorder = border.GetComponent<ui::RectTransform>();
    border.SetActive(false);
    // The focus starts on the Normal assist level, which BuildAssist must have created by now.
    screen.FirstSelectedGo = &screen.NormalAssistToggle->gameObject();
    return screen;
}

} // namespace frontend
