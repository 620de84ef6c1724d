/*
 * Builds the first-time flow's overlay on a canvas of its own: a backdrop and panel, a progress
 * bar of three marks, five step areas and a Next button. BuildFTUE adds the FTUEUI component
 * before the steps and passes it to their builders, which make the widgets and store references to
 * them in its fields. The code here sets up the starting state but neither handles input nor moves
 * between steps. The areas' contents, the progress bar and the Next button start inactive, so a
 * fresh overlay shows no step until other code opens one.
 */
#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/FTUEUI.h"
#include "platform/ui/Canvas.h"
#include "shell/screens/TransitionHelpers.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

namespace Build = screens::Build;

namespace {

// One value for the five areas, because Area copies it into the fader of each.
constexpr float kFadeTime = 0.25f;
// Above the menu bars, below the popups (the account-link error and the warnings lie over it).
constexpr int kSortingOrder = 25;

// A step's area: the fader on an always-active object, its contents under "Content".
CanvasGroupFader& Area(engine::GameObject& root, const char* name, engine::GameObject*& content)
{
    // Callers pass in a null pointer and get the inner object back through content; widgets belong
    // under that one. A widget added to the area itself would stay active when the contents are
    // switched off.
    engine::GameObject& area = Build::Element(root, name);
    Build::Rect(area).Stretch();
    auto& group = area.AddComponent<ui::CanvasGroup>();
    content = &Build::Element(area, "Content");
    Build::Rect(*content).Stretch();
    // The areas are stretched over the same space, so their contents start switched off to keep
    // the steps from showing on top of one another.
    content->SetActive(false);
    auto& fader = area.AddComponent<CanvasGroupFader>();
    fader.FadeTime = kFadeTime;
    fader.CanvasGroup = &group;
    fader.ParentObject = content;
    return fader;
}

// Works for a button that has a child named "Text" holding a ui::Text. Neither lookup is checked,
// so do not call it on a button built without that label.
ui::Text& ButtonText(ui::Button& button) { return *button.gameObject().transform().Find("Text")->gameObject().GetComponent<ui::Text>(); }

// The name input and the loading text are centred on the same spot, (0, 60), so they are meant to
// replace each other: the input starts visible and the loading text hidden.
void BuildNameStep(FTUEUI& flow, engine::GameObject& root)
{
    engine::GameObject* content = nullptr;
    flow.EnterNameArea = &Area(root, "EnterNameArea", content);
    Build::AddLabel(*content, "Heading", "Welcome, driver!", {0, 170}, {900, 50}, ui::CurrentTheme().titleSize).bold = true;
    engine::GameObject& input = Build::Element(*content, "PlayerNameInputArea");
    Build::Place(input, {0, 60}, {700, 150});
    flow.PlayerNameInputAreaGo = &input;
    flow.PlayerNameText = &Build::AddLabel(input, "PlayerNameText", "Your name", {0, 50}, {500, 34});
    flow.PlayerNameInputField = &Build::AddInputField(input, "PlayerNameInputField", "Your name", {0, 0}, {460, 56});
    // The message starts empty and hidden but already has its warning colour, so showing it takes
    // just a text and SetActive.
    ui::Text& message = Build::AddLabel(input, "PlayerNameMessageText", "", {0, -46}, {600, 30});
    message.color = GameConstants::INAPPROPIATE_NAME_COLOR;
    message.gameObject().SetActive(false);
    flow.PlayerNameMessageText = &message;
    ui::Text& wheel = Build::AddLabel(*content, "LoadingWheel", "Getting your name...", {0, 60}, {500, 40});
    wheel.color = ui::CurrentTheme().mutedText;
    flow.LoadingWheelGo = &wheel.gameObject();
    wheel.gameObject().SetActive(false);

    Build::AddLabel(*content, "AgeLabel", "Age", {-170, -60}, {200, 34});
    // The age is two separate digit buttons, tens then units, so the starting labels read 25. They
    // are 56 wide with centres 60 apart, which leaves a gap of 4, and their midpoint, -170, is the
    // x of the "Age" label.
    ui::Button& tens = Build::AddButton(*content, "PlayerAgeButton1", "2", {-200, -110}, {56, 64});
    ui::Button& units = Build::AddButton(*content, "PlayerAgeButton2", "5", {-140, -110}, {56, 64});
    flow.PlayerAgeButton1 = &tens;
    flow.PlayerAgeButtonText1 = &ButtonText(tens);
    flow.PlayerAgeButton2 = &units;
    flow.PlayerAgeButtonText2 = &ButtonText(units);
    Build::AddLabel(*content, "GenderLabel", "Gender", {170, -60}, {200, 34});
    ui::Button& gender = Build::AddButton(*content, "GenderButton", "Male", {170, -110}, {200, 64});
    flow.GenderButton = &gender;
    flow.GenderButtonText = &ButtonText(gender);
}

// Reshapes a standard toggle into a card by looking up its parts by name: "Background",
// "Background/Checkmark" and "Label". The lookups are unchecked, so those names must match what
// AddToggle creates. The new icon goes back through the icon parameter, and its starting colour is
// read from flow.
ui::Toggle& SteeringChoice(FTUEUI& flow, engine::GameObject& parent, const char* name, const char* label, float x,
                           engine::Ref<ui::Image>& icon)
{
    ui::Toggle& toggle = Build::AddToggle(parent, name, label, {x, 0}, {220, 200});
    // A card: the box is the whole card, the mark a bar at its foot, the label under the icon.
    engine::Transform& card = toggle.gameObject().transform();
    Build::Rect(card.Find("Background")->gameObject()).Stretch();
    engine::GameObject& mark = card.Find("Background/Checkmark")->gameObject();
    Build::Place(mark, {0, -88}, {180, 8});
    engine::GameObject& text = card.Find("Label")->gameObject();
    Build::Place(text, {0, -50}, {210, 40});
    text.GetComponent<ui::Text>()->alignment = ui::Text::Alignment::Center;
    engine::GameObject& picture = Build::Element(toggle.gameObject(), "Icon");
    Build::Place(picture, {0, 30}, {90, 90});
    icon = &Build::AddImage(picture, flow.UnselectedControlIconColor);
    // The picture lies over the toggle, so it must let taps through to the card.
    icon->raycastTarget = false;
    return toggle;
}

// The three cards, the game controller panel and the highlight share one parent, so they can be
// positioned against each other in the same coordinates.
void BuildControlsStep(FTUEUI& flow, engine::GameObject& root)
{
    engine::GameObject* content = nullptr;
    flow.ControlsArea = &Area(root, "ControlsArea", content);
    flow.ControlsTitleText = &Build::AddLabel(*content, "ControlsTitleText", "", {0, 170}, {1000, 50}, ui::CurrentTheme().titleSize);
    flow.ControlsSubTitleText = &Build::AddLabel(*content, "ControlsSubTitleText", "You can change this later in Controls.", {0, 120}, {900, 34});
    engine::GameObject& choices = Build::Element(*content, "ControlsUI");
    Build::Place(choices, {0, -20}, {760, 220});
    flow.ControlsUIRectTransform = &Build::Rect(choices);
    auto& group = choices.AddComponent<ui::ToggleGroup>();
    flow.VirtualSteeringToggle = &SteeringChoice(flow, choices, "VirtualSteeringToggle", "Steering wheel", -250, flow.VirtualSteeringIcon);
    flow.TiltToggle = &SteeringChoice(flow, choices, "TiltToggle", "Tilt", 0, flow.TiltControlsIcon);
    flow.DirectionalArrowsToggle = &SteeringChoice(flow, choices, "DirectionalArrowsToggle", "Arrows", 250, flow.DirectionalArrowIcon);
    // Membership in one group is what makes the cards alternatives to each other. The loop reads
    // the fields of flow, so it has to come after the three assignments above.
    for (const auto& toggle : {flow.VirtualSteeringToggle, flow.TiltToggle, flow.DirectionalArrowsToggle}) toggle->SetGroup(&group);
    // This panel covers exactly the span of the cards: their centres at -250 and 250 plus half a
    // width of 110 reach from -360 to 360, which is 720. It starts hidden so that the cards show.
    Build::AddPanel(choices, "ExternalController", {0, 0}, {720, 200});
    engine::GameObject& controller = choices.transform().Find("ExternalController")->gameObject();
    Build::AddLabel(controller, "Text", "Your game controller steers.", {0, 0}, {680, 40});
    flow.ExternalControllerRectTransform = &Build::Rect(controller);
    controller.SetActive(false);
    // Created after the cards, so it is drawn over them; the alpha of 0.25 keeps the card visible
    // and the disabled raycast lets taps reach it. Its size is zero here, so it covers nothing
    // until it is given one.
    engine::GameObject& border = Build::Element(choices, "HighlightedControlBorder");
    ui::RectTransform& frame = Build::Place(border, {0, 0}, {0, 0});
    engine::Color highlight = ui::CurrentTheme().accent;
    highlight.a = 0.25f;
    Build::AddImage(border, highlight).raycastTarget = false;
    flow.HighlightedControlBorder = &frame;
    engine::GameObject& mappings = Build::Element(*content, "SwitchControlMappings");
    mappings.SetActive(false);
    flow.SwitchControlMappingsGo = &mappings;
}

void BuildSocialStep(FTUEUI& flow, engine::GameObject& root)
{
    engine::GameObject* content = nullptr;
    flow.FacebookArea = &Area(root, "FacebookArea", content);
    Build::AddLabel(*content, "Heading", "Race your friends", {0, 170}, {900, 50}, ui::CurrentTheme().titleSize).bold = true;
    ui::Text& text = Build::AddLabel(*content, "Text", "Link your social account to keep your progress and find your friends.", {0, 60},
                                     {800, 80});
    text.wrap = true;
    ui::Button& login = Build::AddButton(*content, "LoginWithFacebookButton", "Log in with Facebook", {0, -60}, {380, 64});
    flow.LoginWithFacebookButton = &login;
    flow.LoginWithFacebookButtonText = &ButtonText(login);
}

// Two areas are built here, each with its own content object. The result text stays empty because
// the outcome is not known at build time.
void BuildRaceSteps(FTUEUI& flow, engine::GameObject& root)
{
    engine::GameObject* before = nullptr;
    flow.BeforeRaceArea = &Area(root, "BeforeRaceArea", before);
    Build::AddLabel(*before, "Heading", "Your first race", {0, 200}, {900, 50}, ui::CurrentTheme().titleSize).bold = true;
    flow.FTUECarRenderTexture = &Build::AddRawImage(*before, "FTUECarRenderTexture", {0, 20}, {448, 280});
    flow.StartRaceButton = &Build::AddButton(*before, "StartRaceButton", "Start Race", {0, -200}, {300, 70});

    engine::GameObject* after = nullptr;
    flow.EndOfRaceArea = &Area(root, "EndOfRaceArea", after);
    ui::Text& result = Build::AddLabel(*after, "EndOfRaceResultText", "", {0, 60}, {900, 60}, ui::CurrentTheme().titleSize);
    result.wrap = true;
    flow.EndOfRaceResultText = &result;
    flow.EndOfRacePlayButton = &Build::AddButton(*after, "EndOfRacePlayButton", "Play", {0, -100}, {300, 70});
}

} // namespace

void BuildFTUE(engine::GameObject& root)
{
    Build::Rect(root).Stretch();
    root.AddComponent<ui::Canvas>().sortingOrder = kSortingOrder;
    // The overlay takes every tap: the home screen shows dimmed under it and cannot be reached.
    Build::AddImage(Build::Element(root, "Backdrop"), engine::Color(0.02f, 0.02f, 0.03f, 0.82f));
    // The panel ignores raycasts and leaves blocking taps to the backdrop beneath it.
    Build::AddPanel(root, "Panel", {0, 0}, {1160, 560}).raycastTarget = false;
    // Must exist before the step builders run: they fill its fields, and SteeringChoice also reads
    // the unselected icon colour from it.
    FTUEUI& flow = root.AddComponent<FTUEUI>();

    engine::GameObject& progress = Build::Element(root, "FTUEProgress");
    Build::Place(progress, {0, 250}, {300, 30});
    // Marks are centred at -80, 0 and 80 and are 60 wide, so there is a gap of 20 between
    // neighbours. Names count from 1 while the array counts from 0: "Step1" is stored at index 0.
    for (int step = 0; step < 3; ++step) {
        engine::GameObject& marker = Build::Element(progress, "Step" + std::to_string(step + 1));
        Build::Place(marker, {-80.0f + 80.0f * static_cast<float>(step), 0}, {60, 12});
        flow.FTUEProgress[static_cast<std::size_t>(step)] = &Build::AddImage(marker, ui::CurrentTheme().track);
    }
    progress.SetActive(false);
    flow.FTUEProgressGo = &progress;
    flow.StepInProgressSprite = "UI/StepInProgress";

    BuildNameStep(flow, root);
    BuildControlsStep(flow, root);
    BuildSocialStep(flow, root);
    BuildRaceSteps(flow, root);

    // Added to the root after the areas, so one button serves the steps and is drawn over their
    // contents. It spans 320 to 540 across, inside the panel's right edge at 580.
    ui::Button& skip = Build::AddButton(root, "SkipButton", "Next", {430, -225}, {220, 64});
    // Explicit navigation follows the neighbours assigned to it, and none is assigned here.
    skip.navigation.mode = ui::Navigation::Mode::Explicit;
    skip.gameObject().SetActive(false);
    flow.SkipButton = &skip;
    flow.FirstSelectedGo = &skip.gameObject();
}

} // namespace frontend
