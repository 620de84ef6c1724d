/*
 * Builds the settings screen under a canvas: a row of five tabs and, below it, five panels of one
 * size that share one place. BuildAppSettings makes the frame, the tabs and the empty panels
 * first, then hands each panel to its own function, which fills it and stores every control the
 * screen needs in the screen's fields. Tab and panel are paired by index alone, from the name
 * arrays through to the calls that fill the panels. The panels start inactive, and nothing here
 * connects a control to an action or gives it a stored value.
 */
#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/AppSettingsUI.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

using screens::Screen;
namespace Build = screens::Build;

namespace {

// Measured from the centre of the screen's root, with y upwards. The panels reach from y = -280 to
// 180 and the tab row, 56 high at 240, starts at 212, which leaves 32 units between them; a change
// to either has to keep that gap.
constexpr engine::Vector2 kPanelCentre{0, -50};
constexpr engine::Vector2 kPanelSize{1100, 460};

// Returns the object and not the picture that AddPanel gives back, so it is looked up again by
// name; the name must therefore be unique under the root. The backdrop does not take the pointer,
// and the panel starts inactive because all five lie on the same spot.
engine::GameObject& Panel(engine::GameObject& root, const char* name)
{
    Build::AddPanel(root, name, kPanelCentre, kPanelSize).raycastTarget = false;
    engine::GameObject& panel = root.transform().Find(name)->gameObject();
    panel.SetActive(false);
    return panel;
}

// A switch row: its name on the left, the toggle and its On/Off label on the right.
ui::Toggle& Switch(engine::GameObject& panel, const char* name, const char* label, float y, engine::Ref<ui::Text>& state)
{
    // The three parts of a row must not overlap: the name covers x from -30 to 230, the toggle 270
    // to 330 and the state label 340 to 440. The left half of the panel stays free for the buttons
    // of the General tab.
    ui::Text& text = Build::AddLabel(panel, std::string(name) + "Label", label, {100, y}, {260, 40});
    text.alignment = ui::Text::Alignment::Left;
    ui::Toggle& toggle = Build::AddToggle(panel, name, "", {300, y}, {60, 40});
    // The label starts empty and goes out through the state parameter, so the caller's field is
    // set before the toggle is returned.
    state = &Build::AddLabel(panel, std::string(name) + "Text", "", {390, y}, {100, 40});
    return toggle;
}

// A row with its name from x = -430 to -170 and a slider from -140 to 340. The slider runs from 0
// to 100, so code that reads or sets it works in percent and not in fractions.
ui::Slider& Volume(engine::GameObject& panel, const char* name, const char* label, float y)
{
    ui::Text& text = Build::AddLabel(panel, std::string(name) + "Label", label, {-300, y}, {260, 40});
    text.alignment = ui::Text::Alignment::Left;
    return Build::AddSlider(panel, name, {100, y}, {480, 36}, 0.0f, 100.0f);
}

// Works for buttons made by Build::AddButton, whose caption is a child called "Text". The result
// is dereferenced at once, so a button without that child must not be passed in.
ui::Text& ButtonText(ui::Button& button) { return *button.gameObject().transform().Find("Text")->gameObject().GetComponent<ui::Text>(); }

// Buttons stand on the left and switches on the right. The login button's caption is kept as well
// as the button, so its words can change later; the two community buttons keep their fixed
// captions and need no such reference.
void BuildGeneral(AppSettingsUI& screen, engine::GameObject& panel)
{
    ui::Button& login = Build::AddButton(panel, "LoginWithFacebookButton", "Log in with Facebook", {-330, 150}, {360, 60});
    screen.LoginWithFacebookButton = &login;
    screen.LoginWithFacebookButtonText = &ButtonText(login);
    screen.JoinDiscordButton = &Build::AddButton(panel, "JoinDiscordButton", "Discord", {-420, 60}, {180, 56});
    screen.JoinInstagramButton = &Build::AddButton(panel, "JoinInstagramButton", "Instagram", {-230, 60}, {180, 56});
    screen.NotificationsToggle = &Switch(panel, "NotificationsToggle", "Notifications", 150, screen.NotificationsToggleText);
    screen.DirtToggle = &Switch(panel, "DirtToggle", "Mud on cars", 90, screen.DirtToggleText);
    screen.DirtOnScreenToggle = &Switch(panel, "DirtOnScreenToggle", "Mud on the screen", 30, screen.DirtOnScreenToggleText);
    screen.NameTagsToggle = &Switch(panel, "NameTagsToggle", "Name tags", -30, screen.NameTagsToggleText);
    // Left empty here, since the version is not known to the layout.
    screen.AppVersionText = &Build::AddLabel(panel, "AppVersionText", "", {0, -190}, {600, 30});
}

// The four sliders stand 70 units apart, from 150 down to -60. The Default button at -160 is set
// further off, to keep it apart from the volume rows.
void BuildAudio(AppSettingsUI& screen, engine::GameObject& panel)
{
    screen.MusicVolumeSlider = &Volume(panel, "MusicVolumeSlider", "Music", 150);
    screen.EngineVolumeSlider = &Volume(panel, "EngineVolumeSlider", "Engines", 80);
    screen.SFXVolumeSlider = &Volume(panel, "SFXVolumeSlider", "Effects", 10);
    screen.UIVolumeSlider = &Volume(panel, "UIVolumeSlider", "Menus", -60);
    screen.DefaultAudioButton = &Build::AddButton(panel, "DefaultAudioButton", "Default", {0, -160}, {240, 56});
}

void BuildReset(AppSettingsUI& screen, engine::GameObject& panel)
{
    screen.ResetCareerButton = &Build::AddButton(panel, "ResetCareerButton", "Reset career", {0, 150}, {420, 60});
    screen.ResetLapTimesButton = &Build::AddButton(panel, "ResetLapTimesButton", "Reset best lap times", {0, 70}, {420, 60});
    screen.ResetCarCustomisationsButton =
        &Build::AddButton(panel, "ResetCarCustomisationsButton", "Reset car customisations", {0, -10}, {420, 60});
    screen.ResetAllProgressButton = &Build::AddButton(panel, "ResetAllProgressButton", "Reset all progress", {0, -90}, {420, 60});
}

// The form fills the left side, with the other ways to get in touch on the right. The two result
// boxes are made last and lie over the middle of the same panel.
void BuildContact(AppSettingsUI& screen, engine::GameObject& panel)
{
    screen.NameField = &Build::AddInputField(panel, "NameField", "Your name", {-200, 160}, {500, 50});
    screen.EmailField = &Build::AddInputField(panel, "EmailField", "Your e-mail address", {-200, 95}, {500, 50});
    // Created empty in the space under the e-mail field, so a message can appear without moving
    // the fields around it. Its warning colour is set once here and the text alone has to change.
    ui::Text& message = Build::AddLabel(panel, "EmailValidationMsgText", "", {-200, 58}, {500, 26});
    message.color = GameConstants::INAPPROPIATE_NAME_COLOR;
    screen.EmailValidationMsgText = &message;
    screen.DescriptionField = &Build::AddInputField(panel, "DescriptionField", "What happened?", {-200, -20}, {500, 140});
    ui::Button& send = Build::AddButton(panel, "SendButton", "Send", {-200, -150}, {240, 60});
    screen.SendButton = &send;
    screen.SendButtonText = &ButtonText(send);
    screen.EmailButtonClicked = &Build::AddButton(panel, "EmailButton", "E-mail us", {330, 60}, {260, 56});
    screen.FacebookButtonClicked = &Build::AddButton(panel, "FacebookPageButton", "Our page", {330, -20}, {260, 56});
    // Makes a hidden message box and hands its close button out through the last parameter. The
    // button is a child of the box, so it appears and disappears with it. The panel is captured by
    // reference, which is fine as the lambda is used just below and not kept.
    const auto result = [&panel](const char* name, const char* text, engine::Ref<ui::Button>& close) -> engine::GameObject& {
        Build::AddPanel(panel, name, {0, 0}, {700, 300});
        engine::GameObject& box = panel.transform().Find(name)->gameObject();
        Build::AddLabel(box, "Text", text, {0, 50}, {640, 60}, ui::CurrentTheme().headingSize);
        close = &Build::AddButton(box, "CloseButton", "Close", {0, -90}, {200, 56});
        box.SetActive(false);
        return box;
    };
    screen.OnSuccessSendingLogsBg = &result("OnSuccessSendingLogsBg", "Thank you! Your message was sent.", screen.SuccessSendCloseButton);
    screen.OnFailSendingLogsBg = &result("OnFailSendingLogsBg", "Your message could not be sent.", screen.FailedSendCloseButton);
}

// The text goes into the scroll view's "Viewport/Content" object, not into the view itself, or it
// would not move with the scrolling. At 860 wide it stays inside the 900 of the view, and its
// height of 600 against 400 leaves something to scroll.
void BuildCredits(AppSettingsUI& screen, engine::GameObject& panel)
{
    ui::ScrollRect& scroll = Build::AddScrollView(panel, "CreditsScrollRect", {0, 0}, {900, 400}, false);
    engine::GameObject& content = scroll.gameObject().transform().Find("Viewport/Content")->gameObject();
    ui::Text& text = Build::AddLabel(content, "CreditsText", "Zorvex 2\n\nMade by the Zorvex team.", {0, 0}, {860, 600});
    text.wrap = true;
    scroll.scrollSensitivity = 25.0f;
    screen.CreditsScrollRectRef = &scroll;
}

} // namespace

AppSettingsUI& BuildAppSettings(engine::GameObject& canvas)
{
    AppSettingsUI& screen = Screen<AppSettingsUI>(canvas, "AppSettingsUI", "Settings");
    engine::GameObject& root = screens::Root(screen);
    engine::GameObject& tabs = Build::Element(root, "SettingsTabs");
    Build::Place(tabs, {0, 240}, {1100, 56});
    auto& group = tabs.AddComponent<ui::ToggleGroup>();
    // Lets the group stand with no tab on, which matches the panels all starting inactive.
    group.allowSwitchOff = true;
    const char* names[] = {"GeneralTab", "AudioTab", "ResetGameTab", "ContactUsTab", "CreditsTab"};
    const char* labels[] = {"General", "Audio", "Reset", "Contact Us", "Credits"};
    const char* panels[] = {"GeneralBg", "AudioBg", "ResetGameBg", "ContactUsBg", "CreditsBg"};
    // The highlight is a translucent sheet that shares the tabs' parent, so its position can be
    // given in the same coordinates as theirs. It ignores the pointer so that a tab beneath it can
    // still be pressed, and it has no size until it is placed on a tab.
    engine::GameObject& border = Build::Element(tabs, "HighlightedTabBorder");
    engine::Color highlight = ui::CurrentTheme().accent;
    highlight.a = 0.3f;
    Build::AddImage(border, highlight).raycastTarget = false;
    screen.HighlightedTabBorder = &Build::Place(border, {0, 0}, {0, 0});
    // Tab i is centred at -440 + 220 * i: -440, -220, 0, 220 and 440. With a width of 200 that
    // leaves gaps of 20, and the outer edges at 540 stay inside the row's half width of 550.
    for (std::size_t i = 0; i < 5; ++i) {
        ui::Toggle& tab = Build::AddToggle(tabs, names[i], labels[i], {-440.0f + 220.0f * static_cast<float>(i), 0}, {200, 56});
        tab.SetGroup(&group);
        screen.Tabs[i] = &tab;
        screen.Panels[i] = &Panel(root, panels[i]);
    }
    // The loop must have run before this, as each call dereferences a panel it stored. The indices
    // follow the order of the name arrays, so a reordered tab needs its call changed too.
    BuildGeneral(screen, *screen.Panels[0]);
    BuildAudio(screen, *screen.Panels[1]);
    BuildReset(screen, *screen.Panels[2]);
    BuildContact(screen, *screen.Panels[3]);
    BuildCredits(screen, *screen.Panels[4]);
    screen.FirstSelectedGo = &screen.Tabs[0]->gameObject();
    return screen;
}

} // namespace frontend
