/*
 * Lays out the race setup screen: a car card on the left, a track card with a column of options on
 * the right, and a password popup on top. BuildRaceSetup makes the screen object first, then
 * passes it with its root to the helpers, which create the widgets and store references to them in
 * the screen's fields. The controller links come last because they join widgets made by different
 * helpers. No click handlers are attached here; the screen receives the references and starting
 * states.
 */
#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/MenuPictures.h"
#include "frontend/RaceSetupUI.h"
#include "frontend/RotateModelOnDrag.h"
#include "shell/screens/OptionPicker.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

namespace Build = screens::Build;

namespace {

constexpr float kColumn = 300.0f; // the options' column, right of the car
constexpr engine::Vector2 kPicker{360, 50};

// A picker of the options' column with its name on its left.
OptionPickerHandler& Picker(engine::GameObject& root, const char* name, const char* label, float y)
{
    // The picker is centred at x 390 and 360 wide, so it spans 210 to 570. Its label is a child
    // and is placed relative to the picker's centre: -270 puts it at x 120, spanning 35 to 205,
    // which leaves a gap of 5 before the picker.
    OptionPickerHandler& picker = screens::AddOptionPicker(root, name, {kColumn + 90, y}, kPicker);
    ui::Text& text = Build::AddLabel(picker.gameObject(), "Label", label, {-kPicker.x * 0.5f - 90, 0}, {170, kPicker.y});
    text.alignment = ui::Text::Alignment::Left;
    return picker;
}

// An options row for controls other than a picker. It uses the same position, size and label
// offset as Picker, so both kinds line up in the column; a change to one has to be made in the
// other too.
engine::GameObject& Row(engine::GameObject& root, const char* name, const char* label, float y)
{
    engine::GameObject& row = Build::Element(root, name);
    Build::Place(row, {kColumn + 90, y}, kPicker);
    ui::Text& text = Build::AddLabel(row, "Label", label, {-kPicker.x * 0.5f - 90, 0}, {170, kPicker.y});
    text.alignment = ui::Text::Alignment::Left;
    return row;
}

// The chosen class: the showroom's picture, turned by a drag, over the class's name; a tap opens
// the car-class picker.
void BuildCarCard(RaceSetupUI& screen, engine::GameObject& root)
{
    ui::Button& button = Build::AddButton(root, "SelectCarButton", "", {-300, 40}, {520, 390});
    screen.SelectCarButton = &button;
    // The caption is the "Text" child that AddButton makes, found by name and used without a null
    // check. It is moved to the bottom of the card, spanning y -185 to -145, to clear the picture,
    // which ends at -130.
    screen.SelectCarButtonText = button.gameObject().transform().Find("Text")->gameObject().GetComponent<ui::Text>();
    Build::Place(screen.SelectCarButtonText->gameObject(), {0, -165}, {480, 40});
    ui::RawImage& picture = Build::AddRawImage(button.gameObject(), "SelectedCarRenderTexture", {0, 25}, {496, 310});
    // The picture must take the pointer itself, as it is the drag area for turning the car; the
    // other card pictures on this screen leave the pointer to their button.
    picture.raycastTarget = true;
    auto& turning = picture.gameObject().AddComponent<RotateModelOnDrag>();
    turning.DragAreaImage = &picture;
    screen.SelectedCarRenderTexture = &picture;
    screen.SelectedCarRotationOnDrag = &turning;
    screen.GarageShortcutButton = &Build::AddButton(root, "GarageShortcutButton", "Garage", {-300, -200}, {240, 56});
}

// The chosen track and time of day; a tap opens the track picker.
void BuildTrackCard(RaceSetupUI& screen, engine::GameObject& root)
{
    ui::Button& button = Build::AddButton(root, "SelectTrackButton", "", {kColumn, 170}, {540, 130});
    screen.SelectTrackButton = &button;
    engine::GameObject& background = Build::Element(button.gameObject(), "SelectedTrackBackgroundImage");
    // Inset by 4 so the button's own graphic stays visible as an edge. It is made before the icon
    // and the labels, which are therefore drawn over it.
    Build::Rect(background).Stretch(4, 4, 4, 4);
    screen.SelectedTrackBackgroundImage = &Build::AddImage(background, menupictures::kTrackBackground);
    screen.SelectedTrackBackgroundImage->raycastTarget = false;
    engine::GameObject& icon = Build::Element(button.gameObject(), "SelectedTrackIconImage");
    Build::Place(icon, {-180, 0}, {160, 100});
    screen.SelectedTrackIconImage = &Build::AddImage(icon, menupictures::kTrackIcon);
    screen.SelectedTrackIconImage->raycastTarget = false;
    engine::GameObject& time = Build::Element(button.gameObject(), "SelectedTimeOfDayImage");
    Build::Place(time, {210, 0}, {72, 72});
    // Day is only the starting picture; the screen keeps the reference so it can be replaced.
    screen.SelectedTimeOfDayImage = &Build::AddImage(time, menupictures::TimeOfDay(GameConstants::DayNight::Day));
    screen.SelectedTimeOfDayImage->raycastTarget = false;
    screen.SelectedTrackText = &Build::AddLabel(button.gameObject(), "SelectedTrackText", "", {20, 16}, {260, 40},
                                                ui::CurrentTheme().headingSize);
    screen.SelectedTimeOfDayText = &Build::AddLabel(button.gameObject(), "SelectedTimeOfDayText", "", {20, -24}, {260, 32});
    // This card has two labels of its own, so the button's built-in caption is switched off.
    button.gameObject().transform().Find("Text")->gameObject().SetActive(false);
}

// The rows for a multiplayer race. Race name, privacy and password sit at y 20, -40 and -100, the
// same places as the race mode, opponents and difficulty pickers, so showing both sets together
// would draw one over the other.
void BuildMultiplayerRows(RaceSetupUI& screen, engine::GameObject& root)
{
    engine::GameObject& name = Row(root, "RaceNameSection", "Race Name", 20);
    screen.RaceNameSection = &name;
    ui::InputField& field = Build::AddInputField(name, "RaceNameField", "", {0, 0}, kPicker);
    field.characterLimit = 32;
    screen.RaceNameField = &field;
    // The field's own text component, not a separate label, so what is typed appears in
    // RaceNameText directly.
    screen.RaceNameText = field.textComponent;
    screen.RaceNameSelectable = &field;

    engine::GameObject& privacy = Row(root, "PrivateToggleSection", "Private", -40);
    screen.PrivateToggleSection = &privacy;
    // Aligned with the row's left edge: -180 + 40 gives a centre of -140, so the 80-wide button
    // spans -180 to -100.
    ui::Button& toggle = Build::AddButton(privacy, "PrivateToggleButton", "", {-kPicker.x * 0.5f + 40, 0}, {80, 36});
    screen.PrivateToggleButton = &toggle;
    engine::GameObject& knob = Build::Element(toggle.gameObject(), "PrivateToggleSelection");
    Build::Place(knob, {0, 0}, {30, 30});
    // The colour comes from the screen object, so the knob starts in the same off colour that the
    // screen itself holds.
    screen.PrivateToggleSelection = &Build::AddImage(knob, screen.PrivateToggleOffColour);
    screen.PrivateToggleSelection->raycastTarget = false;

    engine::GameObject& password = Row(root, "PasswordSection", "Password", -100);
    screen.PasswordSection = &password;
    // The entered text spans x -175 to -65 and the button -55 to 175, so the two share the row
    // with a gap of 10.
    screen.PasswordEnteredText = &Build::AddLabel(password, "PasswordEnteredText", "", {-120, 0}, {110, kPicker.y});
    screen.SetPasswordButton = &Build::AddButton(password, "SetPasswordButton", "", {60, 0}, {230, kPicker.y});
    screen.SetPasswordButtonText = screen.SetPasswordButton->gameObject().transform().Find("Text")->gameObject().GetComponent<ui::Text>();

    // Its range and place are the screen's scene data: a hidden picker of the two modes.
    screen.MultiplayerModePicker = &Picker(root, "MultiplayerModePicker", "Mode", -160);
    screen.MultiplayerModePicker->SetMinMaxValues(0, 1, 0);
    screen.MultiplayerModePicker->gameObject().SetActive(false);
}

// The private race's password: a four-digit field with Confirm, Cancel and a close button,
// over everything else.
void BuildPasswordPopup(RaceSetupUI& screen, engine::GameObject& root)
{
    engine::GameObject& popup = Build::Element(root, "PasswordPopupBg");
    Build::AddImage(popup, ui::CurrentTheme().dim);
    // The panel is only a backdrop. The title, field and buttons are children of the popup, not of
    // the panel, and their positions fit because the panel is centred on the popup. Moving the
    // panel alone would leave them behind.
    Build::AddPanel(popup, "Panel", {0, 0}, {520, 300});
    Build::AddLabel(popup, "Title", "Password", {0, 100}, {400, 50}, ui::CurrentTheme().headingSize);
    ui::InputField& field = Build::AddInputField(popup, "PasswordField", "0000", {0, 20}, {240, 60});
    field.characterLimit = 4;
    field.contentType = ui::InputField::ContentType::Pin;
    screen.PasswordField = &field;
    screen.ConfirmPasswordButton = &Build::AddButton(popup, "ConfirmPasswordButton", "Confirm", {110, -90}, {190, 56});
    screen.CancelButton = &Build::AddButton(popup, "CancelButton", "Cancel", {-110, -90}, {190, 56});
    // In the panel's upper right corner: the panel reaches 260 and 150 from its centre, the button
    // 257 and 147, which leaves 3 on both edges.
    screen.ClosePasswordPopupButton = &Build::AddButton(popup, "ClosePasswordPopupButton", "X", {235, 125}, {44, 44});
    screen.PasswordPopupBg = &popup;
    // Hidden only after its contents are built; as they are all its children, this one switch
    // shows or hides them together.
    popup.SetActive(false);
}

} // namespace

RaceSetupUI& BuildRaceSetup(engine::GameObject& canvas)
{
    auto& screen = screens::Screen<RaceSetupUI>(canvas, "RaceSetupUI", "");
    engine::GameObject& root = screens::Root(screen);
    BuildCarCard(screen, root);
    BuildTrackCard(screen, root);

    screen.LapsPicker = &Picker(root, "LapsPicker", "Laps", 80);
    screen.SingleRaceModePicker = &Picker(root, "SingleRaceModePicker", "Race Mode", 20);
    screen.NumOfAIOpponentsPicker = &Picker(root, "NumOfAIOpponentsPicker", "Opponents", -40);
    screen.DifficultyPicker = &Picker(root, "DifficultyPicker", "Difficulty", -100);
    // The selectables are the sliders inside the pickers, so the pickers have to exist before
    // these two lines. LapsPickerSelectable is read again below for the car card's right
    // neighbour.
    screen.LapsPickerSelectable = screen.LapsPicker->OptionSlider;
    screen.RaceModeSelectable = screen.SingleRaceModePicker->OptionSlider;
    BuildMultiplayerRows(screen, root);

    screen.StartRaceButton = &Build::AddButton(root, "StartRaceButton", "", {kColumn, -200}, {320, 64});
    screen.StartRaceButtonText = screen.StartRaceButton->gameObject().transform().Find("Text")->gameObject().GetComponent<ui::Text>();
    screen.StartRaceButtonText->bold = true;
    screen.FlagSpriteButton = "RaceSetup/StartFlag";
    screen.NoFlagSpriteButton = "RaceSetup/Start";
    // Built after the other widgets so that it comes later among the root's children and is drawn
    // over them.
    BuildPasswordPopup(screen, root);

    // The controller: the car card leads down to the track; its right neighbour is the mode's
    // first option (set on every show).
    screen.SelectCarButton->navigation.mode = ui::Navigation::Mode::Explicit;
    // Down goes to the garage button, which lies straight below the card at the same x of -300.
    // With explicit navigation a direction has to be named to lead anywhere, and up and left are
    // not set here.
    screen.SelectCarButton->navigation.selectOnDown = screen.GarageShortcutButton;
    screen.SelectCarButton->navigation.selectOnRight = screen.LapsPickerSelectable;
    screen.FirstSelectedGo = &screen.SelectCarButton->gameObject();
    return screen;
}

} // namespace frontend
