/*
 * Draws the steering and assist settings from the stored preferences and writes the player's
 * changes back to them. Small tables pair each toggle or slider with the level, mode, label and
 * setter it stands for, and both the listeners and the redraw walk those tables. OnEnable attaches
 * the listeners and OnDisable detaches them; a change then goes from widget to listener to
 * preferences. RefreshVisuals runs the other way, from preferences to widgets, and must not set
 * the listeners off, since they store and play sounds. It places the panel first, then picks
 * between touch, controller and keyboard, then fills in the sliders.
 */
#include "frontend/ControlsUI.h"

#include "foundation/PlayerPreferencesManager.h"
#include "frontend/MenuCalls.h"
#include "racescene/PlayerAPI.h"
#include "shell/CF2KVDManager.h"
#include "shell/Localisation.h"
#include "shell/ShellCalls.h"
#include "shell/UIHelpers.h"
#include "shell/UIManager.h"
#include "shell/screens/HelpPopup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

using GameConstants::ControlMode;
using GameConstants::SteeringAssistState;
using frontend::Listen;
namespace Helpers = KVD::Util::Helpers;
using Sensitivity = PlayerPreferences::SettingsData::ControlSensitivity;

namespace {

// False when there is no UIManager, so the layout then falls back to the full-screen one and the
// help buttons stay hidden.
bool CurrentScreenIs(UIManager::UIScreen screen)
{
    const UIManager* screens = UIManager::Instance();
    return screens && screens->CurrentUIScreen() == screen;
}

// Null without a UIManager or while it holds no popup, so callers test the result before showing
// anything.
HelpPopup* Help()
{
    UIManager* screens = UIManager::Instance();
    return screens ? screens->HelpPopupInstance.get() : nullptr;
}

// The stored record of a mode; the default one when a stored list is too short for it (a file
// written by hand), so the screen never reads past the list.
Sensitivity Stored(ControlMode mode)
{
    // The mode's numeric value is its position in the list, which is why KeepOneRecordPerMode puts
    // a short list in mode order before the sliders are read.
    const auto index = static_cast<std::size_t>(mode);
    if (const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
        const auto& stored = prefs->Prefs.Settings.ControlsSensitivity;
        if (index < stored.size()) return stored[index];
    }
    // Also reached when there is no preferences manager. at() throws for a mode that the defaults
    // themselves lack, so a new mode with a slider needs a default record too.
    return PlayerPreferences::SettingsData::DefaultControlsSensitivity().at(index);
}

// Rounded to the given decimals with halves away from zero, as the labels' number forms round;
// a value that rounds to zero shows without a minus.
float RoundForLabel(float value, float scale) { return std::round(value * scale) / scale + 0.0f; }

// A stored list short of a record per mode (a file written by hand) is put in mode order, each
// mode's first stored record kept and a missing one the mode's default, so that every slider
// reads and stores its own mode's record. In memory only: written with the next change, not by
// showing the screen.
void KeepOneRecordPerMode(std::vector<Sensitivity>& list)
{
    // Starts from the defaults and overwrites what was stored. With defaults A, B, C, D and a
    // stored list C1, C2, the result is A, B, C1, D: the second C is dropped and the gaps are
    // filled.
    std::vector<Sensitivity> ordered = PlayerPreferences::SettingsData::DefaultControlsSensitivity();
    // Length alone decides: a list with enough records is left exactly as it is, whatever its
    // order.
    if (list.size() >= ordered.size()) return;
    for (Sensitivity& record : ordered) {
        const auto stored = std::find_if(list.begin(), list.end(), [&record](const Sensitivity& s) { return s.ControlMode == record.ControlMode; });
        if (stored != list.end()) record = *stored;
    }
    list = std::move(ordered);
}

} // namespace

bool ControlsUI::IsWideLayout(engine::Vector2 screenSize)
{
    // Guards the division below; a screen without height counts as wide.
    if (screenSize.y <= 0.0f) return true;
    // To the nearest whole number, halves to even (the default rounding mode).
    const float aspect = std::nearbyint(screenSize.x / screenSize.y);
    // Rounding leaves whole numbers to compare: 1024 x 768 is 1.33, rounds to 1 and is boxed; 1920
    // x 1080 is 1.78, rounds to 2 and is wide. The exact tie at 3:2, 1.5, goes to the even 2 and
    // so is wide.
    return aspect > GameConstants::FOUR_BY_THREE_ASPECT_RATIO;
}


std::string ControlsUI::SensitivityLabel(float value) { return fmt::format("{0:.1f}", RoundForLabel(value, 10.0f)); }

std::string ControlsUI::DeadZoneLabel(float degrees)
{
    // Only a value of exactly 1 takes the singular key; 0 takes the plural like the rest.
    const std::string_view unit = degrees == 1.0f ? "DegreeKey" : "DegreesKey";
    return fmt::format("{0:.0f} {1}", RoundForLabel(degrees, 1.0f), LocalisationManager::Translate(unit));
}

void ControlsUI::Awake()
{
    using namespace GameConstants;
    // The limits must be in place before RefreshVisuals sets values, because its labels show what
    // the slider holds after applying its range. Dead zones are in degrees here, not in the stored
    // fraction.
    const struct {
        ui::Slider* slider;
        float min, max;
    } ranges[] = {{DirectionalArrowsSensitivitySlider.get(), MIN_SENSITIVITY, MAX_SENSITIVITY},
                  {VirtualSteeringSensitivitySlider.get(), MIN_SENSITIVITY, MAX_SENSITIVITY},
                  {TiltSensitivitySlider.get(), MIN_SENSITIVITY, MAX_TILT_SENSITIVITY},
                  {TiltDeadZoneSlider.get(), MIN_DEAD_ZONE_ANGLE, MAX_DEAD_ZONE_ANGLE},
                  {ExternalControllerSensitivitySlider.get(), MIN_EXTERNAL_CONTROLLER_SENSITIVITY, MAX_EXTERNAL_CONTROLLER_SENSITIVITY},
                  {ControllerDeadZoneSlider.get(), MIN_DEAD_ZONE_ANGLE, MAX_CONTROLLER_DEAD_ZONE_ANGLE}};
    for (const auto& range : ranges) {
        if (!range.slider) continue;
        range.slider->minValue = range.min;
        range.slider->maxValue = range.max;
    }
    // A controller coming or going while this screen or the pause menu shows redraws it.
    if (CF2KVDManager* input = CF2KVDManager::Instance()) input->neighbours.redrawControlsScreen = [this] { RefreshVisuals(); };
    ControllerMappingDefault_NX.clear();
    if (ControllerMappingImage) ControllerMappingImage->sprite = ControllerMappingDefault;
}

std::array<std::pair<ui::Toggle*, SteeringAssistState>, 4> ControlsUI::AssistToggles() const
{
    return {{{FullAssistToggle.get(), SteeringAssistState::FullAssist},
             {NormalAssistToggle.get(), SteeringAssistState::NormalAssist},
             {LimitedAssistToggle.get(), SteeringAssistState::LimitedAssist},
             {NoAssistToggle.get(), SteeringAssistState::NoAssist}}};
}

std::array<std::pair<ui::Toggle*, ControlMode>, 3> ControlsUI::InputToggles() const
{
    return {{{VirtualSteeringToggle.get(), ControlMode::VirtualWheel},
             {TiltToggle.get(), ControlMode::TiltSteering},
             {DirectionalArrowsToggle.get(), ControlMode::DirectionalArrows}}};
}

// The one place that ties a slider to its label, record field and setter, used for both storing
// and redrawing. A further slider needs a row here, a larger array size in the header, a range in
// Awake and, for a touch input, an entry in RefreshControlsToggle.
std::array<ControlsUI::SliderRow, 6> ControlsUI::Sliders() const
{
    using Prefs = PlayerPreferencesManager;
    return {{
        {VirtualSteeringSensitivitySlider.get(), VirtualSteeringSensitivityValueText.get(), ControlMode::VirtualWheel, false, &Prefs::SetVirtualWheel},
        {TiltDeadZoneSlider.get(), TiltDeadZoneSliderValueText.get(), ControlMode::TiltSteering, true, &Prefs::SetTiltDeadZoneSensitivity},
        {TiltSensitivitySlider.get(), TiltSensitivitySliderValueText.get(), ControlMode::TiltSteering, false, &Prefs::SetTiltSensitivity},
        {DirectionalArrowsSensitivitySlider.get(), DirectionalArrowsSensitivityValueText.get(), ControlMode::DirectionalArrows, false,
         &Prefs::SetArrowsSensitivity},
        {ExternalControllerSensitivitySlider.get(), ExternalControllerSensitivityValueText.get(), ControlMode::ExternalController, false,
         &Prefs::SetExternalControllerSensitivity},
        {ControllerDeadZoneSlider.get(), ControllerDeadZoneSliderValueText.get(), ControlMode::ExternalController, true,
         &Prefs::SetControllerDeadZoneSensitivity},
    }};
}

void ControlsUI::OnEnable()
{
    const auto assists = AssistToggles();
    for (const auto& [toggle, assist] : assists) {
        if (!toggle) continue;
        // The level is copied under a new name because a structured binding cannot be captured
        // directly before C++20. Switching levels can also report the toggle going off; only the
        // one going on acts, so a choice is saved once.
        Listen(removers_, toggle->onValueChanged, [this, level = assist](bool isOn) {
            if (isOn) OnAssistChosen(level);
        });
    }
    const auto inputs = InputToggles();
    for (const auto& [toggle, mode] : inputs) {
        if (!toggle) continue;
        Listen(removers_, toggle->onValueChanged, [this, chosen = mode](bool isOn) {
            if (isOn) OnInputChosen(chosen);
        });
    }
    for (const SliderRow& row : Sliders()) {
        if (!row.slider) continue;
        // The row is captured by value: the array from Sliders() is gone once the loop ends, while
        // the listener lives until OnDisable.
        Listen(removers_, row.slider->onValueChanged, [row](float value) {
            if (row.label) row.label->text = row.deadZone ? DeadZoneLabel(value) : SensitivityLabel(value);
            // The setter is called through the row's member pointer with the slider's own value,
            // so a dead zone is passed in degrees, the scale the slider works in.
            if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) (prefs->*row.store)(value);
            shell::PlaySound(SoundNames::slider);
        });
    }
    const std::pair<engine::Ref<ui::Button>, ControlMode> helps[] = {{VirtualSteeringHelpButton, ControlMode::VirtualWheel},
                                                                     {DirectionalArrowsHelpButton, ControlMode::DirectionalArrows},
                                                                     {TiltHelpButton, ControlMode::TiltSteering}};
    for (const auto& [button, mode] : helps) {
        if (!button) continue;
        Listen(removers_, button->onClick, [shown = mode] {
            if (HelpPopup* help = Help()) help->Show(shown);
        });
    }
    if (ExternalControllerHelpButton) Listen(removers_, ExternalControllerHelpButton->onClick, [this] { OnExternalControllerHelpButtonClicked(); });
    if (SteeringAssistHelpButton) Listen(removers_, SteeringAssistHelpButton->onClick, [this] { OnSteerAssistHelpButtonClicked(); });
}

void ControlsUI::OnDisable()
{
    // Each remover undoes one Listen call. Clearing the list afterwards keeps a later OnDisable
    // from running old removers, and detaching here keeps the next OnEnable from leaving two
    // listeners on one widget, which would store and sound twice.
    for (const auto& remove : removers_) remove();
    removers_.clear();
}

void ControlsUI::Show(bool state)
{
    // A repeated call does nothing, so a screen already showing is redrawn through RefreshVisuals
    // instead.
    if (state == IsShowing()) return;
    SetIsShowing(state);
    // Redrawn before the background is made active, so the screen does not appear with values from
    // its last showing.
    if (state) RefreshVisuals();
    if (MainBackgroundButton) MainBackgroundButton->gameObject().SetActive(state);
}

void ControlsUI::RefreshVisuals()
{
    // Comes first because RefreshControlsToggle may size the highlight from the chosen toggle, and
    // that toggle should already have the size this layout gives it.
    FitLayout();
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    // Must run before the slider loop, where Stored looks records up by position.
    if (prefs) KeepOneRecordPerMode(prefs->Prefs.Settings.ControlsSensitivity);
    const SteeringAssistState assist = prefs ? prefs->Prefs.Settings.SteerAssist : SteeringAssistState::NormalAssist;
    const auto assists = AssistToggles();
    for (const auto& [toggle, level] : assists) {
        // All levels go off before the stored one goes on, through SilentValueChange because an
        // ordinary change would run OnAssistChosen, which saves and plays a sound.
        if (toggle) Helpers::ToggleHelpers::SilentValueChange(*toggle, false);
    }
    // A stored level outside the four leaves them all off and the focus where it is.
    for (const auto& [toggle, level] : assists) {
        if (!toggle || level != assist) continue;
        Helpers::ToggleHelpers::SilentValueChange(*toggle, true);
        shell::UpdateSelectedObject(&toggle->gameObject(), 0.0f);
    }

    const ControlMode mode = prefs ? prefs->Prefs.Settings.PreferedControlMode : ControlMode::DirectionalArrows;
    RefreshControlsToggle(mode);
    // The chosen input's toggle is the one on, so that a tap on another one is a change.
    const auto inputs = InputToggles();
    // Two passes, so that two inputs are never on together: going from arrows, last in the table,
    // to the wheel, first in it, a single pass would turn the wheel on while the arrows were still
    // on.
    for (const auto& [toggle, input] : inputs) {
        if (toggle && input != mode) Helpers::ToggleHelpers::SilentValueChange(*toggle, false);
    }
    for (const auto& [toggle, input] : inputs) {
        if (toggle && input == mode) Helpers::ToggleHelpers::SilentValueChange(*toggle, true);
    }

    for (const SliderRow& row : Sliders()) {
        const Sensitivity stored = Stored(row.mode);
        // Both dead zone rows read the same field, each from its own mode's record. It is stored
        // as a fraction and shown in degrees: 0.05 becomes 5.
        const float value = row.deadZone ? stored.TiltDeadZonePercentage * 100.0f : stored.Sensitivity;
        if (row.slider) Helpers::SliderHelpers::SilentValueChange(*row.slider, value);
        // The label shows the value the slider holds (within its range).
        const float shown = row.slider ? row.slider->value() : value;
        if (row.label) row.label->text = row.deadZone ? DeadZoneLabel(shown) : SensitivityLabel(shown);
    }

    const bool onControlsScreen = CurrentScreenIs(UIManager::UIScreen::ControlsScreen);
    for (const engine::Ref<ui::Button>& button :
         {TiltHelpButton, VirtualSteeringHelpButton, SteeringAssistHelpButton, DirectionalArrowsHelpButton, ExternalControllerHelpButton}) {
        if (button) button->gameObject().SetActive(onControlsScreen);
    }
}

void ControlsUI::FitLayout()
{
    const bool paused = CurrentScreenIs(UIManager::UIScreen::PauseMenu);
    if (FullAssistToggle) {
        // Left from the first assist level leads to the controller's dead zone slider on the full
        // screen, and to the pause menu's first selected object when paused. If that object or its
        // Selectable is absent the link is cleared, not left at its old target.
        ui::Selectable* left = ControllerDeadZoneSlider.get();
        if (paused) {
            const UIManager* screens = UIManager::Instance();
            const engine::GameObject* first = screens && screens->PauseMenuUIInstance ? screens->PauseMenuUIInstance->FirstSelectedGo.get() : nullptr;
            left = first ? first->GetComponent<ui::Selectable>() : nullptr;
        }
        FullAssistToggle->navigation.selectOnLeft = left;
    }
    if (!BlockerRectTransform) return;
    const bool wide = IsWideLayout(ui::ScreenSize());
    ui::RectTransform& blocker = *BlockerRectTransform;
    // When paused the left anchor moves to 35 percent of the parent's width, 350 units in a parent
    // of 1000, leaving room for the pause menu. Size deltas are relative to the span between the
    // anchors, so the negative ones make the panel that much smaller than it.
    blocker.anchorMin = paused ? PAUSED_SCREEN_MIN_ANCHOR : DEFAULT_SCREEN_MIN_ANCHOR;
    if (paused) {
        blocker.anchoredPosition = wide ? WIDE_PAUSED_SCREEN_CONTROLS_ANCHORED_POSITION : BOXED_PAUSED_SCREEN_CONTROLS_ANCHORED_POSITION;
        blocker.sizeDelta = wide ? WIDE_PAUSED_SCREEN_CONTROLS_SIZE_DELTA : BOXED_PAUSED_SCREEN_CONTROLS_SIZE_DELTA;
    } else {
        blocker.anchoredPosition = wide ? WIDE_DEFAULT_SCREEN_CONTROLS_ANCHORED_POSITION : BOXED_DEFAULT_SCREEN_CONTROLS_ANCHORED_POSITION;
        blocker.sizeDelta = wide ? WIDE_DEFAULT_SCREEN_CONTROLS_SIZE_DELTA : BOXED_DEFAULT_SCREEN_CONTROLS_SIZE_DELTA;
    }
}

void ControlsUI::RefreshControlsToggle(ControlMode mode)
{
    const CF2KVDManager* input = CF2KVDManager::Instance();
    // Controller and keyboard are separate questions. A controller hides the touch inputs, and its
    // own panel shows only if the keyboard is not in use; with no input manager both are false and
    // the touch inputs show.
    const bool controller = input && input->ConnectedControllerType != GameConstants::ExternalControllerType::None;
    const bool keyboard = input && input->IsUsingPCKeyboard();
    for (const engine::Ref<ui::Toggle>& toggle : {VirtualSteeringToggle, TiltToggle, DirectionalArrowsToggle}) {
        if (toggle) toggle->gameObject().SetActive(!controller);
    }
    // Their settings go with them, so that nothing of them shows round the controller's panel.
    for (const engine::Ref<ui::CanvasGroup>& group :
         {VirtualSteeringCanvasGroup, TiltSensitivityCanvasGroup, TiltDeadZoneCanvasGroup, DirectionalArrowCanvasGroup}) {
        if (group) group->gameObject().SetActive(!controller);
    }
    if (ExternalControllerParent) ExternalControllerParent->SetActive(controller && !keyboard);
    // Down from the first assist level to the first steering setting shown.
    if (FullAssistToggle) {
        // The cast gives both branches a common type: the conditional operator cannot join a
        // Slider pointer and a Toggle pointer by itself.
        FullAssistToggle->navigation.selectOnDown =
            controller ? static_cast<ui::Selectable*>(ExternalControllerSensitivitySlider.get()) : VirtualSteeringToggle.get();
    }
    // The keyboard is tested before the controller, so it wins when both are present. Either case
    // returns early: no touch input is in use, so the border is hidden and the rows below keep
    // their last look.
    if (keyboard) {
        if (neighbours.showControlsMapper) neighbours.showControlsMapper(true);
        if (HighlightedControlBorder) HighlightedControlBorder->gameObject().SetActive(false);
        return;
    }
    if (neighbours.showControlsMapper) neighbours.showControlsMapper(false);
    if (controller) {
        if (HighlightedControlBorder) HighlightedControlBorder->gameObject().SetActive(false);
        return;
    }

    // Tilt is the one input with two groups and two sliders, hence the lists. A mode with no row
    // here, such as ExternalController, leaves all three inputs dimmed and the border where it
    // was.
    const struct {
        ControlMode mode;
        ui::Toggle* toggle;
        ui::Image* icon;
        std::vector<ui::CanvasGroup*> groups;
        std::vector<ui::Slider*> sliders;
    } inputs[] = {
        {ControlMode::VirtualWheel, VirtualSteeringToggle.get(), VirtualSteeringIcon.get(), {VirtualSteeringCanvasGroup.get()},
         {VirtualSteeringSensitivitySlider.get()}},
        {ControlMode::TiltSteering, TiltToggle.get(), TiltControlsIcon.get(),
         {TiltSensitivityCanvasGroup.get(), TiltDeadZoneCanvasGroup.get()}, {TiltSensitivitySlider.get(), TiltDeadZoneSlider.get()}},
        {ControlMode::DirectionalArrows, DirectionalArrowsToggle.get(), DirectionalArrowIcon.get(), {DirectionalArrowCanvasGroup.get()},
         {DirectionalArrowsSensitivitySlider.get()}},
    };
    for (const auto& row : inputs) {
        const bool chosen = row.mode == mode;
        for (ui::CanvasGroup* group : row.groups) {
            if (!group) continue;
            group->interactable = chosen;
            group->blocksRaycasts = chosen;
            group->alpha = chosen ? 1.0f : 0.5f;
        }
        for (ui::Slider* slider : row.sliders) {
            // An unchosen input's sliders lose their handles as well as being dimmed, so they do
            // not look draggable.
            if (slider && slider->handleRect) slider->handleRect->gameObject().SetActive(chosen);
        }
        if (row.icon) row.icon->color = chosen ? SelectedControlIconColor : UnselectedControlIconColor;
        if (chosen && row.toggle) MoveHighlightOnto(*row.toggle);
    }
}

void ControlsUI::MoveHighlightOnto(ui::Toggle& control)
{
    ui::RectTransform* target = control.GetComponent<ui::RectTransform>();
    if (!HighlightedControlBorder || !target) return;
    ui::RectTransform& border = *HighlightedControlBorder;
    border.gameObject().SetActive(true);
    // Made a child of the control for a moment so that its centre anchors and zero offset refer to
    // that control, wherever it sits in the hierarchy.
    border.SetParent(target, true);
    // Centred on the control and a little larger; the size is kept whole on the way back, since
    // the border's anchors are a point.
    border.anchorMin = border.anchorMax = {0.5f, 0.5f};
    border.anchoredPosition = HIGHLIGHTED_BORDER_ANCHORED_POSITION;
    // With both anchors at one point the size delta is the whole size: a control of 200 x 60 gives
    // a border of 201 x 61.
    border.sizeDelta = target->size() + HIGHLIGHTED_BORDER_SIZE_DELTA;
    // Moved back to the panel with its place on screen kept. Without a panel it stays a child of
    // the control.
    if (BlockerRectTransform) border.SetParent(BlockerRectTransform.get(), true);
}

void ControlsUI::OnAssistChosen(SteeringAssistState assist)
{
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    // Written before SetAssists, which is given no level of its own. Without preferences the race
    // is still told and the sound still plays, but nothing is saved.
    if (prefs) prefs->Prefs.Settings.SteerAssist = assist;
    // In a race the car takes the new level at once.
    if (PlayerAPI* player = PlayerAPI::Instance()) player->SetAssists();
    shell::PlaySound(SoundNames::select);
    if (prefs) prefs->SavePlayerPrefChanges();
}

void ControlsUI::OnInputChosen(ControlMode mode)
{
    // The mode is passed in, so the redraw does not depend on the preference being stored yet.
    // Only the look of the inputs changes; the slider values stay as they are.
    RefreshControlsToggle(mode);
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->SetPreferredInputMode(mode);
    shell::PlaySound(SoundNames::click);
}

void ControlsUI::OnSteerAssistHelpButtonClicked()
{
    // The string_view is spelled out to pick the text form of Show: a bare literal is a pointer,
    // which C++ converts to bool in preference to a class type wherever a bool overload exists.
    if (HelpPopup* help = Help()) help->Show(std::string_view("SteerAssistHelpTitleKey"));
}

void ControlsUI::OnExternalControllerHelpButtonClicked()
{
    if (HelpPopup* help = Help()) help->Show(ControlMode::ExternalController);
}
