/*
 * Runs the race setup screen for hot laps, single races and multiplayer rooms. Each showing copies
 * the stored preferences into the pickers, texts and pictures, and each picker change is written
 * straight back, so the start button reads its choices from the preferences and not from the
 * widgets. Race name and password are the exception: they live in this screen's own fields until a
 * room is created. Listeners are added in OnEnable and taken off in OnDisable, while LateUpdate
 * keeps the start button's state current and collects finished on-screen keyboard input.
 */
#include "frontend/RaceSetupUI.h"

#include "foundation/DescriptionTerms.h"
#include "foundation/PlayerPreferencesManager.h"
#include "frontend/CarRenderTexture.h"
#include "frontend/CarSelectionUI.h"
#include "frontend/MenuPictures.h"
#include "frontend/RotateModelOnDrag.h"
#include "frontend/TrackSelectionUI.h"
#include "platform/ui/TouchKeyboard.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/CF2KVDManager.h"
#include "shell/ShellCalls.h"
#include "shell/Localisation.h"
#include "shell/UIManager.h"
#include "shell/screens/OptionPicker.h"

#include <fmt/format.h>

#include <algorithm>

using GameConstants::SingleRaceMode;
using Screen = UIManager::UIScreen;

namespace {

// A missing target leaves the selection as it is. The const_cast is needed because callers may
// hand over a const pointer, while the shell selects a mutable game object.
void Focus(const ui::Selectable* target, float delay)
{
    if (target) shell::UpdateSelectedObject(&const_cast<ui::Selectable*>(target)->gameObject(), delay);
}

std::string Translate(std::string_view term) { return LocalisationManager::Translate(term); }

void SetLabel(const engine::Ref<OptionPickerHandler>& picker, std::string text)
{
    if (picker && picker->OptionValueText) picker->OptionValueText->text = std::move(text);
}

// A missing picker reads as 0, so a handler run without its picker works with 0.
int Value(const engine::Ref<OptionPickerHandler>& picker) { return picker ? picker->CurrentOptionSelected() : 0; }

void SetActive(const engine::Ref<engine::GameObject>& object, bool active)
{
    if (object) object->SetActive(active);
}

void SetActive(const engine::Ref<OptionPickerHandler>& picker, bool active)
{
    if (picker) picker->gameObject().SetActive(active);
}

} // namespace

// Both ends of the lap range depend on the mode: a race weekend runs 30 to 100 laps, another
// single race 5 to 100, and multiplayer 10 to 100. singleRaceMode matters only for SingleRace.
RaceSetupUI::LapsRange RaceSetupUI::LapsRangeFor(RaceSetupUIMode mode, SingleRaceMode singleRaceMode)
{
    switch (mode) {
    case RaceSetupUIMode::Multiplayer: return {10, 100};
    case RaceSetupUIMode::SingleRace: return {singleRaceMode == SingleRaceMode::RaceWeekend ? 30 : 5, 100};
    case RaceSetupUIMode::HotLap: break;
    }
    // Hot laps arrive here through the break, and so would a mode value outside the enum.
    return {5, 100};
}

void RaceSetupUI::Awake()
{
    // The controller's calls into this screen.
    CF2KVDManager* input = CF2KVDManager::Instance();
    // Without the input manager there is nowhere to register, and the screen still works through
    // its own widgets.
    if (!input) return;
    ControllerScreenCalls& calls = input->screenCalls;
    calls.raceSetupCarButtonFocused = [this] { return SelectCarButton && shell::SelectedObject() == &SelectCarButton->gameObject(); };
    calls.raceSetupGarageShortcut = [this] { OnGarageShortcutButtonClicked(); };
    // The controller learns here which text field it stands on. Outside multiplayer the answer is
    // None even if one of the fields is selected, which matches OpenKeyboard refusing to open
    // there.
    calls.raceSetupFocusedField = [this] {
        using Field = ControllerScreenCalls::RaceSetupField;
        const engine::GameObject* selected = shell::SelectedObject();
        if (CurrentUIMode != RaceSetupUIMode::Multiplayer || !selected) return Field::None;
        if (RaceNameField && selected == &RaceNameField->gameObject()) return Field::RaceName;
        if (PasswordField && selected == &PasswordField->gameObject()) return Field::Password;
        return Field::None;
    };
    calls.raceSetupOpenKeyboard = [this](bool numeric) { OpenKeyboard(numeric); };
    calls.raceSetupLeaveField = [this] {
        const bool password = PasswordField && shell::SelectedObject() == &PasswordField->gameObject();
        // Leaving the password field goes to the popup's cancel button, since the popup is still
        // open; leaving any other place goes to the laps picker. The cast gives both branches of
        // the conditional one common pointer type.
        Focus(password ? static_cast<ui::Selectable*>(CancelButton.get()) : LapsPickerSelectable.get(),
              GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
    };
}

// Draws the toggle as off without changing _isPrivateToggleTicked; with false no password is
// generated.
void RaceSetupUI::Start() { DrawPrivateToggle(false); }

// Every registration here has its counterpart in OnDisable. A new listener needs both, or it would
// be added once more at each enabling and its handler would run several times per event.
void RaceSetupUI::OnEnable()
{
    // Keeps the button together with the listener's id, because the id alone does not tell
    // OnDisable which button to remove it from.
    const auto click = [this](const engine::Ref<ui::Button>& button, std::function<void()> handler) {
        if (button) _clicks.emplace_back(button, button->onClick.Add(std::move(handler)));
    };
    click(SelectCarButton, [this] { OnSelectCarButtonClicked(); });
    click(GarageShortcutButton, [this] { OnGarageShortcutButtonClicked(); });
    click(SelectTrackButton, [this] { OnSelectTrackButtonClicked(); });
    click(StartRaceButton, [this] { OnStartRaceButtonClicked(); });
    click(PrivateToggleButton, [this] { OnPrivateToggleClicked(); });
    click(SetPasswordButton, [this] { OnSetPasswordButtonClicked(); });
    click(ClosePasswordPopupButton, [this] { OnClosePasswordPopup(true); });
    click(ConfirmPasswordButton, [this] { OnConfirmPasswordButtonClicked(); });
    click(CancelButton, [this] { OnClosePasswordPopup(true); });
    // Takes a member function pointer, so that all pickers share one registration path and their
    // handlers need no arguments: each handler reads the picker's value itself.
    const auto listen = [this](const engine::Ref<OptionPickerHandler>& picker, void (RaceSetupUI::*handler)()) {
        if (picker) _pickerListeners.push_back({picker, picker->AddListeners([this, handler] { (this->*handler)(); })});
    };
    listen(LapsPicker, &RaceSetupUI::OnLapsChanged);
    listen(SingleRaceModePicker, &RaceSetupUI::OnSingleRaceModeChanged);
    listen(NumOfAIOpponentsPicker, &RaceSetupUI::OnAIOpponentsChanged);
    listen(DifficultyPicker, &RaceSetupUI::OnDifficultyChanged);
    listen(MultiplayerModePicker, &RaceSetupUI::OnMultiplayerModeChanged);
    if (RaceNameField) _raceNameEnd = RaceNameField->onEndEdit.Add([this](const std::string& name) { OnRaceNameEdited(name); });
    if (PasswordField) _passwordChanged = PasswordField->onValueChanged.Add([this](const std::string&) { OnPasswordChanged(); });
    if (UIManager* screens = UIManager::Instance(); screens && screens->TopBarUIInstance) {
        // Closing the screen from the top bar empties the race name field; ResetFields checks that
        // this screen is the one being closed.
        _closeScreen = screens->TopBarUIInstance->OnCloseCurrentScreen.Add([this] { ResetFields(); });
    }
}

void RaceSetupUI::OnDisable()
{
    for (auto& [button, id] : _clicks) {
        if (button) button->onClick.Remove(id);
    }
    // Emptied so that the next OnEnable starts a fresh list; otherwise the old ids would be
    // removed a second time at the next disabling.
    _clicks.clear();
    for (const Listener& listener : _pickerListeners) {
        if (listener.picker) listener.picker->RemoveListeners(listener.id);
    }
    _pickerListeners.clear();
    if (RaceNameField) RaceNameField->onEndEdit.Remove(_raceNameEnd);
    if (PasswordField) PasswordField->onValueChanged.Remove(_passwordChanged);
    if (UIManager* screens = UIManager::Instance(); screens && screens->TopBarUIInstance) {
        screens->TopBarUIInstance->OnCloseCurrentScreen.Remove(_closeScreen);
    }
}

// When ApplyShow returns false nothing else happens. A successful show reloads all widgets from
// the preferences, and a successful hide switches the settings toggles off.
void RaceSetupUI::Show(bool state)
{
    if (!ApplyShow(state)) return;
    if (state) {
        RefreshVisuals();
    } else if (RaceSettingsToggleGroup) {
        RaceSettingsToggleGroup->SetAllTogglesOff(true);
    }
}

// Brings the whole screen in line with the preferences and CurrentUIMode, so the mode has to be
// set before the screen is shown. It ends by calling the pickers' change handlers itself, which
// fill in the labels and store the values again.
void RaceSetupUI::RefreshVisuals()
{
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs) return;
    const GameConstants::CarTypes carType = prefs->GetPreferredCar();
    // Starts each showing from the default name. An accepted edit comes back through
    // PreferredMPRaceName, unless the defaultMultiplayerRaceName hook supplies the name.
    // RefreshRaceName below relies on this value.
    _lastRaceNameEntered = DefaultRaceName();

    if (const CarRenderTexture* showroom = CarRenderTexture::Instance()) {
        if (SelectedCarRenderTexture) SelectedCarRenderTexture->texture = showroom->GetCarRenderTexture(carType);
        // The drag control gets the anchor of the same car class whose texture is shown, so the
        // two lines have to change together.
        if (SelectedCarRotationOnDrag) SelectedCarRotationOnDrag->Turntable = showroom->AnchorFor(carType);
    }
    if (SelectedCarRotationOnDrag) SelectedCarRotationOnDrag->EnableAutoRotation(true);
    const UIManager* screens = UIManager::Instance();
    // The manager holds the track picker by its base screen type, and the last selected sprites
    // are read from the concrete class. If the cast fails, the three pictures keep what they had,
    // while the texts below still update.
    if (const auto* picker = screens ? dynamic_cast<const TrackSelectionUI*>(screens->TrackSelectionUIInstance.get()) : nullptr) {
        if (SelectedTrackBackgroundImage) {
            menupictures::Show(*SelectedTrackBackgroundImage, picker->LastSelectedTrackBackgroundSprite(), menupictures::kTrackBackground);
        }
        if (SelectedTrackIconImage) {
            menupictures::Show(*SelectedTrackIconImage, picker->LastSelectedTrackIconSprite(), menupictures::kTrackIcon);
        }
        if (SelectedTimeOfDayImage) {
            menupictures::Show(*SelectedTimeOfDayImage, picker->LastSelectedTimeOfDaySprite(), menupictures::TimeOfDay(prefs->GetTimeOfDay()));
        }
    }
    if (SelectedTrackText) SelectedTrackText->text = Translate(DescriptionTerm(prefs->GetLastPlayedTrack()));
    if (SelectedTimeOfDayText) SelectedTimeOfDayText->text = Translate(DescriptionTerm(prefs->GetTimeOfDay()));
    if (SelectCarButtonText) SelectCarButtonText->text = Translate(DescriptionTerm(carType));

    const bool multiplayer = CurrentUIMode == RaceSetupUIMode::Multiplayer;
    const bool singleRace = CurrentUIMode == RaceSetupUIMode::SingleRace;
    if (StartRaceButtonText) StartRaceButtonText->text = Translate(multiplayer ? "CreateRaceButtonKey" : "StartRaceButtonKey");
    // Laps are offered in every mode. Race mode, opponents and difficulty belong to single races,
    // and race name and privacy to multiplayer, so a hot lap shows the laps picker alone.
    SetActive(LapsPicker, true);
    SetActive(SingleRaceModePicker, singleRace);
    SetActive(NumOfAIOpponentsPicker, singleRace);
    SetActive(DifficultyPicker, singleRace);
    SetActive(RaceNameSection, multiplayer);
    SetActive(PrivateToggleSection, multiplayer);
    // Both conditions are needed: the toggle stays ticked when the player moves to another mode,
    // and the password row must not follow there.
    SetActive(PasswordSection, multiplayer && _isPrivateToggleTicked);
    RefreshPasswordTexts(_isPrivateToggleTicked);

    const LapsRange laps = LapsRangeFor(CurrentUIMode, prefs->Prefs.Settings.LastSingleRaceMode);
    // A stored online count outside the range (the picker would wrap it: 5 laps would read 100)
    // takes the nearest count an online race offers.
    const int stored = prefs->GetNumberOfLaps();
    if (LapsPicker) LapsPicker->SetMinMaxValues(laps.min, laps.max, multiplayer ? std::clamp(stored, laps.min, laps.max) : stored);
    // Called directly to write the label and store the count. It has to run before
    // OnSingleRaceModeChanged, which reads the stored count back. A stored 5 opened in multiplayer
    // becomes 10 in the picker and is saved as 10 here.
    OnLapsChanged();
    if (singleRace) {
        // The pickers take their stored values before any of the three handlers below runs. A
        // handler stores whatever its picker holds, so calling it first would overwrite the saved
        // setting with the picker's old value.
        if (SingleRaceModePicker) SingleRaceModePicker->SetMinMaxValues(0, 1, static_cast<int>(prefs->Prefs.Settings.LastSingleRaceMode));
        if (NumOfAIOpponentsPicker) NumOfAIOpponentsPicker->SetMinMaxValues(1, 20, prefs->Prefs.Tracks.AIQuantity);
        if (DifficultyPicker) DifficultyPicker->SetMinMaxValues(0, 3, static_cast<int>(prefs->Prefs.Tracks.AIDifficultyLevel));
        OnSingleRaceModeChanged();
        OnAIOpponentsChanged();
        OnDifficultyChanged();
    }
    // Comes after _lastRaceNameEntered was set above, as that is the text it puts into the field.
    if (multiplayer) RefreshRaceName();
    if (UIManager* manager = UIManager::Instance()) manager->ShowFTUEPopup();
    RefreshNavigation();
}

// Reads the picker, then updates its label and the stored lap count. It also runs from
// RefreshVisuals and on a switch to race weekend, not only on the player's input.
void RaceSetupUI::OnLapsChanged()
{
    const int laps = Value(LapsPicker);
    SetLabel(LapsPicker, std::to_string(laps));
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->SetNumberOfLaps(laps);
    shell::PlaySound(SoundNames::click);
}

void RaceSetupUI::OnSingleRaceModeChanged()
{
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs) return;
    // The picker's number is cast straight to the enum, so its range of 0 to 1 has to keep
    // matching the enum's values.
    const auto mode = static_cast<SingleRaceMode>(Value(SingleRaceModePicker));
    SetLabel(SingleRaceModePicker, Translate(DescriptionTerm(mode)));
    const bool raceWeekend = mode == SingleRaceMode::RaceWeekend && CurrentUIMode == RaceSetupUIMode::SingleRace;
    const int minimum = raceWeekend ? 30 : 5;
    // Raises the count to the new minimum but never lowers it: with 12 laps stored, race weekend
    // gives max(30, 12) = 30. Going back to the other mode then keeps 30, because the raised count
    // has been stored.
    if (LapsPicker) LapsPicker->SetMinMaxValues(minimum, 100, std::max(minimum, prefs->GetNumberOfLaps()));
    // A race weekend's field is fixed by its phase; a count below its minimum is raised and stored.
    if (raceWeekend) OnLapsChanged();
    // Hides the opponents picker only; the stored opponent count stays and is there again when the
    // player leaves race weekend.
    SetActive(NumOfAIOpponentsPicker, !raceWeekend);
    prefs->SetSingleRaceMode(mode);
    shell::PlaySound(SoundNames::click);
}

void RaceSetupUI::OnAIOpponentsChanged()
{
    const int opponents = Value(NumOfAIOpponentsPicker);
    SetLabel(NumOfAIOpponentsPicker, std::to_string(opponents));
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->SetAIQuantity(opponents);
    shell::PlaySound(SoundNames::click);
}

void RaceSetupUI::OnDifficultyChanged()
{
    // The picker runs from 0 to 3, and each step is used directly as the enum value, both for the
    // label and for the preference.
    const auto difficulty = static_cast<GameConstants::AIDifficulty>(Value(DifficultyPicker));
    SetLabel(DifficultyPicker, Translate(DescriptionTerm(difficulty)));
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->SetAIDifficulty(difficulty);
    shell::PlaySound(SoundNames::click);
}

void RaceSetupUI::OnMultiplayerModeChanged()
{
    const auto mode = static_cast<GameConstants::MultplayerMode>(Value(MultiplayerModePicker));
    SetLabel(MultiplayerModePicker, Translate(DescriptionTerm(mode)));
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->SetMultiplayerMode(mode);
    shell::PlaySound(SoundNames::click);
}

void RaceSetupUI::OnSelectCarButtonClicked()
{
    UIManager& screens = *UIManager::Instance();
    // The car picker serves several purposes, so its mode is set before ShowUI and is already
    // right when the screen opens.
    if (screens.CarSelectionUIInstance) screens.CarSelectionUIInstance->CurrentUIMode = CarSelectionScreen::CarSelectionUIMode::RaceSetup;
    screens.ShowUI(Screen::CarSelection);
    shell::PlaySound(SoundNames::click);
}

// Reached from the button and from the controller's shortcut. The preferred car is handed to the
// car picker first, on both routes, so the choice is in place whether or not the picker itself is
// shown.
void RaceSetupUI::OnGarageShortcutButtonClicked()
{
    UIManager& screens = *UIManager::Instance();
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    auto* picker = dynamic_cast<CarSelectionUI*>(screens.CarSelectionUIInstance.get());
    if (picker && prefs) picker->CarSelected = prefs->GetPreferredCar();
    if (prefs && prefs->Prefs.FtueData.HasSeenGarage) {
        screens.ShowUI(Screen::GarageScreen);
        return;
    }
    // The first visit to the garage passes through the car-class picker.
    if (screens.CarSelectionUIInstance) screens.CarSelectionUIInstance->CurrentUIMode = CarSelectionScreen::CarSelectionUIMode::Garage;
    screens.ShowUI(Screen::CarSelection);
}

void RaceSetupUI::OnSelectTrackButtonClicked()
{
    UIManager::Instance()->ShowUI(Screen::TrackSelection);
    shell::PlaySound(SoundNames::click);
}

// Hot laps and single races load the race scene at once and return. Multiplayer goes on to create
// a room with the same stored choices and then shows the waiting room.
void RaceSetupUI::OnStartRaceButtonClicked()
{
    ApplicationManager* app = ApplicationManager::Instance();
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!app || !prefs) return;
    app->CurrentTimeOfDay = prefs->GetTimeOfDay();
    if (CurrentUIMode == RaceSetupUIMode::SingleRace && prefs->Prefs.Settings.LastSingleRaceMode == SingleRaceMode::RaceWeekend) {
        // Sets the weekend's phase to the time trial before the scene is loaded, replacing any
        // phase left from an earlier weekend.
        app->CurrentRaceWeekendPhase = GameConstants::RaceWeekendPhase::TimeTrial;
    }
    if (CurrentUIMode != RaceSetupUIMode::Multiplayer) {
        app->LoadSceneToStartRace();
        shell::PlaySound(SoundNames::select);
        return;
    }
    const GameConstants::CarTypes car = prefs->GetPreferredCar();
    const GameConstants::Tracks track = prefs->GetLastPlayedTrack();
    const int laps = prefs->GetNumberOfLaps();
    // Uses the confirmed or generated text, not the input field, so digits typed in the popup and
    // then cancelled are not sent. With the toggle off no password goes along, even if one was
    // entered earlier.
    const std::string password = _isPrivateToggleTicked && PasswordEnteredText ? PasswordEnteredText->text : std::string();
    const bool restricted = neighbours.isAgeRestricted && neighbours.isAgeRestricted();
    // An age-restricted player's room gets a fixed translated name in place of anything typed.
    // Without the isAgeRestricted hook the player counts as unrestricted.
    const std::string name = restricted ? Translate("SwitchDefaultRaceNameKey") : _lastRaceNameEntered;
    if (neighbours.createRoom) neighbours.createRoom(name, password, track, car, app->CurrentTimeOfDay, laps, 20);
    UIManager::Instance()->ShowUI(Screen::MultiPlayerWaitingRoom);
    if (neighbours.sendCustomEvent) {
        neighbours.sendCustomEvent("CreateMpRace", {{"SelectedLaps", laps},
                                                    {"SelectedTrack", Translate(DescriptionTerm(track))},
                                                    {"SelectedCarType", Translate(DescriptionTerm(car))},
                                                    {"SelectedTime", Translate(DescriptionTerm(app->CurrentTimeOfDay))},
                                                    {"IsPublicOrPrivateRace", _isPrivateToggleTicked ? "PrivateRace" : "PublicRace"}});
    }
    shell::PlaySound(SoundNames::select);
}

void RaceSetupUI::LateUpdate()
{
    if (!IsShowing()) return;
    const bool multiplayer = CurrentUIMode == RaceSetupUIMode::Multiplayer;
    if (StartRaceButton) {
        const bool ready = neighbours.multiplayerReady && neighbours.multiplayerReady();
        // Hot laps and single races can start at any time. Multiplayer needs a ready connection
        // and an accepted name, and a missing multiplayerReady hook counts as not ready. Checked
        // every frame, so the button follows a change without an event.
        StartRaceButton->interactable = !multiplayer || (ready && _isRaceNameAppropriate);
    }
    if (multiplayer) ApplyKeyboard();
}

// ---- Race name ----

std::string RaceSetupUI::DefaultRaceName() const
{
    // Three sources in order: the hook, the stored preferred name if it is not empty, and last a
    // name built from the player's own. A player called Sam with no stored name gets "Sam's Race".
    if (neighbours.defaultMultiplayerRaceName) return neighbours.defaultMultiplayerRaceName();
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs) return {};
    const std::optional<std::string>& preferred = prefs->Prefs.Settings.PreferredMPRaceName;
    return preferred && !preferred->empty() ? *preferred : fmt::format("{0}'s Race", prefs->Prefs.Settings.PlayerName);
}

// Without a containsBadWord hook every name is accepted.
bool RaceSetupUI::IsAppropriate(const std::string& raceName) const
{
    return !(neighbours.containsBadWord && neighbours.containsBadWord(raceName));
}

// Accepts or rejects a finished edit. A rejected name only changes the colour and the flag, which
// disables the start button in LateUpdate; the stored name and _lastRaceNameEntered keep the last
// accepted one.
void RaceSetupUI::OnRaceNameEdited(const std::string& raceName)
{
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs) return;
    _isRaceNameAppropriate = IsAppropriate(raceName);
    if (!_isRaceNameAppropriate) {
        if (RaceNameText) RaceNameText->color = GameConstants::INAPPROPIATE_NAME_COLOR;
        return;
    }
    // Clearing the field counts as asking for the default, so an empty name never becomes the
    // preferred one unless the default itself is empty.
    const std::string name = raceName.empty() ? DefaultRaceName() : raceName;
    // Into the record only: the next save writes it.
    prefs->Prefs.Settings.PreferredMPRaceName = name;
    if (RaceNameField) RaceNameField->SetTextWithoutNotify(name);
    _lastRaceNameEntered = name;
    if (RaceNameText) RaceNameText->color = AppropriateRaceNameColour;
}

// After the edit the selection moves on to the laps picker, whether the name was accepted or not.
void RaceSetupUI::OnRaceNameFieldEdited_SWITCH(const std::string& raceName)
{
    OnRaceNameEdited(raceName);
    Focus(LapsPickerSelectable.get(), GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
}

void RaceSetupUI::RefreshRaceName()
{
    if (!RaceNameField) return;
    RaceNameField->SetTextWithoutNotify(_lastRaceNameEntered.empty() ? DefaultRaceName() : _lastRaceNameEntered);
    // Checks the text now in the field and sets the flag afresh, so a name rejected in an earlier
    // showing does not keep the start button disabled.
    _isRaceNameAppropriate = IsAppropriate(RaceNameField->text());
    if (RaceNameText) RaceNameText->color = _isRaceNameAppropriate ? AppropriateRaceNameColour : GameConstants::INAPPROPIATE_NAME_COLOR;
}

// Clears just the visible text. _lastRaceNameEntered is untouched, and RefreshVisuals fills the
// field again at the next showing. The test on the current screen matters because the top bar's
// event also fires for other screens.
void RaceSetupUI::ResetFields()
{
    const UIManager* screens = UIManager::Instance();
    if (screens && screens->CurrentUIScreen() == Screen::RaceSetup && CurrentUIMode == RaceSetupUIMode::Multiplayer && RaceNameField) {
        RaceNameField->SetTextWithoutNotify("");
    }
}

// ---- Private race and password ----

void RaceSetupUI::OnPrivateToggleClicked()
{
    // The flag flips before drawing and is what RefreshVisuals and room creation read;
    // DrawPrivateToggle works only from its argument.
    _isPrivateToggleTicked = !_isPrivateToggleTicked;
    DrawPrivateToggle(_isPrivateToggleTicked);
    shell::PlaySound(SoundNames::click);
}

void RaceSetupUI::DrawPrivateToggle(bool ticked)
{
    SetActive(PasswordSection, ticked);
    if (SetPasswordButton) SetPasswordButton->interactable = ticked;
    if (PrivateToggleSelection) {
        PrivateToggleSelection->color = ticked ? PrivateToggleOnColour : PrivateToggleOffColour;
        if (auto* knob = PrivateToggleSelection->GetComponent<ui::RectTransform>()) {
            knob->anchoredPosition = ticked ? PRIVATE_TOGGLE_ON_ANCHORED_POSITION : PRIVATE_TOGGLE_OFF_ANCHORED_POSITION;
        }
    }
    // A code is made up only when the field is empty, so a password already there survives
    // switching the toggle off and on.
    if (ticked && PasswordField && PasswordField->text().empty()) {
        std::string code;
        if (neighbours.generateRandomPassword) {
            code = neighbours.generateRandomPassword();
        } else if (ApplicationManager* app = ApplicationManager::Instance()) {
            // Builds the code digit by digit as text, which keeps leading zeros: draws of 0, 4, 7
            // and 1 give "0471".
            for (int i = 0; i < 4; ++i) code += std::to_string(app->GetNextRandom(0, 9));
        }
        // Goes into the confirmed text as well as the field, so a private race has its password
        // even if the player never opens the popup.
        if (PasswordEnteredText) PasswordEnteredText->text = code;
        PasswordField->SetText(code);
    }
    RefreshPasswordTexts(ticked);
}

// The flag decides two things together: whether the password is visible, and whether the button
// offers to change it or to set it.
void RaceSetupUI::RefreshPasswordTexts(bool showChange)
{
    if (PasswordEnteredText) PasswordEnteredText->gameObject().SetActive(showChange);
    if (SetPasswordButtonText) SetPasswordButtonText->text = Translate(showChange ? "ChangePasswordKey" : "SetPasswordKey");
}

// The top bar's buttons are hidden exactly while the popup is open. The selection goes to the
// password field on opening and back to the button that opened it on closing, so controller
// navigation does not stay on a hidden widget.
void RaceSetupUI::ShowPasswordPopup(bool show)
{
    SetActive(PasswordPopupBg, show);
    if (UIManager* screens = UIManager::Instance(); screens && screens->TopBarUIInstance) {
        screens->TopBarUIInstance->ShowNavigationAndStatisticsButtons(!show, !show);
    }
    Focus(show ? static_cast<ui::Selectable*>(PasswordField.get()) : SetPasswordButton.get(),
          GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
}

void RaceSetupUI::OnSetPasswordButtonClicked()
{
    ShowPasswordPopup(true);
    shell::PlaySound(SoundNames::click);
}

// Closing without confirming leaves PasswordEnteredText as it was, so the earlier password still
// applies.
void RaceSetupUI::OnClosePasswordPopup(bool playSound)
{
    ShowPasswordPopup(false);
    if (playSound) shell::PlaySound(SoundNames::close);
}

void RaceSetupUI::OnPasswordChanged()
{
    if (ConfirmPasswordButton && PasswordField) {
        // Confirming needs a full-length password: with a limit of 4, "123" keeps the button
        // disabled and "1234" enables it.
        ConfirmPasswordButton->interactable = static_cast<int>(PasswordField->text().size()) >= PasswordField->characterLimit;
    }
}

void RaceSetupUI::OnPasswordTextValueChanged_SWITCH(const std::string& passwordEntered)
{
    if (PasswordField) PasswordField->SetText(passwordEntered);
    OnPasswordChanged();
}

void RaceSetupUI::OnConfirmPasswordButtonClicked()
{
    // Only here does typed text become the race's password. The popup is closed through
    // ShowPasswordPopup, so the click sound plays and not the closing one.
    if (PasswordEnteredText && PasswordField) PasswordEnteredText->text = PasswordField->text();
    ShowPasswordPopup(false);
    RefreshPasswordTexts(PasswordField && !PasswordField->text().empty());
    shell::PlaySound(SoundNames::click);
}

// ---- On-screen keyboard and controller navigation ----

bool RaceSetupUI::IsTouchKeyboardVisible() const { return _currentTouchKeyboard && _currentTouchKeyboard->active(); }

// Opens the keyboard with the current text and notes which field it is for, as ApplyKeyboard runs
// in a later frame. The name starts from the last accepted one, so a rejected text in the field is
// not offered again.
void RaceSetupUI::OpenKeyboard(bool isPasswordEntry)
{
    if (CurrentUIMode != RaceSetupUIMode::Multiplayer) return;
    if (isPasswordEntry) {
        _currentTouchKeyboard = ui::TouchKeyboard::Open(PasswordField ? PasswordField->text() : std::string(),
                                                        ui::TouchKeyboard::Layout::NumberPad);
        _keyboardField = PasswordField;
    } else {
        _currentTouchKeyboard = ui::TouchKeyboard::Open(_lastRaceNameEntered, ui::TouchKeyboard::Layout::Default);
        _keyboardField = RaceNameField;
    }
}

void RaceSetupUI::ApplyKeyboard()
{
    // Polled from LateUpdate in multiplayer. Nothing is written until the status is Done, so the
    // field keeps its old text while the player types.
    if (!_currentTouchKeyboard || _currentTouchKeyboard->status() != ui::TouchKeyboard::Status::Done) return;
    const std::string text = _currentTouchKeyboard->text();
    // Applied once: the keyboard is done with.
    _currentTouchKeyboard.reset();
    // The null test comes first because a missing field would otherwise compare equal to a missing
    // target, and the branch would use a null field.
    if (_keyboardField && _keyboardField.get() == RaceNameField.get()) {
        RaceNameField->SetTextWithoutNotify(text);
        // The text was set without notifying, so the name check and the storing are called by
        // hand.
        OnRaceNameEdited(text);
    } else if (_keyboardField && _keyboardField.get() == PasswordField.get()) {
        PasswordField->SetText(text);
        OnPasswordChanged();
    }
}

// Moving right from the car button leads to the first setting of the mode: laps for a hot lap,
// race mode for a single race, the name for multiplayer. The other targets are hidden in some
// modes, so this is set again at each refresh.
void RaceSetupUI::RefreshNavigation()
{
    if (!SelectCarButton) return;
    switch (CurrentUIMode) {
    case RaceSetupUIMode::HotLap: SelectCarButton->navigation.selectOnRight = LapsPickerSelectable; break;
    case RaceSetupUIMode::SingleRace: SelectCarButton->navigation.selectOnRight = RaceModeSelectable; break;
    case RaceSetupUIMode::Multiplayer: SelectCarButton->navigation.selectOnRight = RaceNameSelectable; break;
    }
}
