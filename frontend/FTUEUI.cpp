/*
 * Leads a new player through name, age and gender, controls, account linking and a first race. One
 * state field holds the current step: the buttons advance it, and UpdateFTUEVisuals then shows the
 * areas for it. Starting the race sets the end-of-race step without drawing it, and the next
 * enable of the hidden overlay shows it. Name edits pass through StatisticsUI, which keeps the
 * accepted name and the message shown here. Several waits and the account callbacks finish later,
 * so they check the state or the overlay's existence where it may have changed.
 */
#include "frontend/FTUEUI.h"

#include "foundation/EnumHelpers.h"
#include "foundation/PlayerNameRules.h"
#include "foundation/PlayerPreferencesManager.h"
#include "racescene/RaceHelpers.h"
#include "foundation/TimingHelpers.h"
#include "frontend/CarRenderTexture.h"
#include "frontend/StatisticsUI.h"
#include "frontend/MenuCalls.h"
#include "platform/engine/Log.h"
#include "shell/ApplicationManager.h"
#include "shell/CF2KVDManager.h"
#include "shell/Localisation.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"
#include "shell/screens/TransitionHelpers.h"

#include <fmt/format.h>

using GameConstants::ControlMode;
using GameConstants::Gender;
namespace Helpers = KVD::Util::Helpers;
using frontend::HasInternet;
using frontend::Listen;
using frontend::Social;
using frontend::SocialLoggedIn;

namespace {

constexpr float FOCUS_DELAY = 0.15f;
// The skip button is hidden at each press and comes back after this delay in the controls and
// account steps, so a quick double press does not skip two of them.
constexpr float SKIP_REVEAL_DELAY = 0.5f;
constexpr float HIDE_AFTER_START = 1.0f;

// Returns a translation key, not a text to show. The view points to a literal, so it stays valid
// after the return.
std::string_view GenderTerm(Gender gender)
{
    switch (gender) {
    case Gender::Male: return "GenderMaleKey";
    case Gender::Female: return "GenderFemaleKey";
    default: return "GenderOtherKey";
    }
}

// Gives null when there is no UIManager, no statistics screen or one of another type, so callers
// have to check the result.
StatisticsUI* Statistics()
{
    UIManager* screens = UIManager::Instance();
    return screens ? dynamic_cast<StatisticsUI*>(screens->StatisticsUIInstance.get()) : nullptr;
}

void Fade(const engine::Ref<CanvasGroupFader>& area, bool state)
{
    if (area) area->Show(state);
}

} // namespace

void FTUEUI::OnEnable()
{
    // Guards against a second enable without a disable between. Doubled listeners would run each
    // press twice, and one press on skip would then advance two steps.
    if (!_listening) {
        _listening = true;
        if (SkipButton) Listen(removers_, SkipButton->onClick, [this] { OnSkipButtonClicked(); });
        if (StartRaceButton) Listen(removers_, StartRaceButton->onClick, [this] { OnStartRaceClicked(); });
        if (EndOfRacePlayButton) Listen(removers_, EndOfRacePlayButton->onClick, [this] { OnEndOfRacePlayClicked(); });
        // Value changes are checked while the player types; the end of editing settles the name.
        // Selecting and deselecting only keep the flag up to date.
        if (PlayerNameInputField) {
            ui::InputField& field = *PlayerNameInputField;
            Listen(removers_, field.onEndEdit, [this](const std::string& text) { OnNameEnded(text); });
            Listen(removers_, field.onValueChanged, [this](const std::string& text) { OnNameChanged(text); });
            Listen(removers_, field.onSelect, [this](const std::string&) {
                engine::Log::Message("Name selected");
                _isNameFieldSelected = true;
            });
            Listen(removers_, field.onDeselect, [this](const std::string&) {
                engine::Log::Message("Name deselected");
                _isNameFieldSelected = false;
            });
        }
        if (PlayerAgeButton1) Listen(removers_, PlayerAgeButton1->onClick, [this] { OnPlayerAgeButton1Clicked(); });
        if (PlayerAgeButton2) Listen(removers_, PlayerAgeButton2->onClick, [this] { OnPlayerAgeButton2Clicked(); });
        if (GenderButton) Listen(removers_, GenderButton->onClick, [this] { OnGenderButtonClicked(); });
        const std::pair<engine::Ref<ui::Toggle>, ControlMode> toggles[] = {{VirtualSteeringToggle, ControlMode::VirtualWheel},
                                                                           {TiltToggle, ControlMode::TiltSteering},
                                                                           {DirectionalArrowsToggle, ControlMode::DirectionalArrows}};
        for (const auto& [toggle, mode] : toggles) {
            if (!toggle) continue;
            // A plain copy, because a structured binding cannot be captured by a lambda before
            // C++20.
            const ControlMode chosen = mode;
            Listen(removers_, toggle->onValueChanged, [this, chosen](bool isOn) {
                // A toggle being switched off also reports a change. Acting on it would save the
                // mode the player has just left.
                if (isOn) UpdateSelectedInputMode(chosen);
            });
        }
        if (LoginWithFacebookButton) Listen(removers_, LoginWithFacebookButton->onClick, [this] { OnLoginWithFacebookClicked(); });
    }
    // Runs on each enable, not just the first. This is how the overlay, hidden during the race,
    // comes back with its end-of-race panel.
    UpdateFTUEVisuals();
}

void FTUEUI::OnDisable() { RemoveListeners(); }

// Calls the stored removers and resets the flag, without which the next OnEnable would add no
// listeners.
void FTUEUI::RemoveListeners()
{
    for (const auto& remove : removers_) remove();
    removers_.clear();
    _listening = false;
}

// A null target clears the selection instead of leaving it on a hidden control.
void FTUEUI::Focus(engine::Component* target, float delay)
{
    shell::UpdateSelectedObject(target ? &target->gameObject() : nullptr, delay);
}

// The coroutine handle is dropped, so a wait started here cannot be cancelled on its own. Use
// CallDelayed directly where a handle is needed, as for the name timeout.
void FTUEUI::WaitThan(float waitTime, std::function<void()> callback) { CallDelayed(std::move(callback), waitTime); }

// Paints one step as in progress and leaves the others as they are. An index outside the list or
// an empty slot is ignored.
void FTUEUI::MarkStep(int step)
{
    if (step >= 0 && step < static_cast<int>(FTUEProgress.size()) && FTUEProgress[step]) {
        FTUEProgress[step]->sprite = StepInProgressSprite;
        FTUEProgress[step]->color = SelectedControlIconColor;
    }
}

// Draws the current state and never changes it; callers set the state first. It can run again for
// the same state when the overlay is re-enabled, so each case has to bear being repeated.
void FTUEUI::UpdateFTUEVisuals()
{
    switch (_currentFtueState) {
    case FTUEState::NameSet: {
        RefreshSkipButtonNavigation();
        Fade(EnterNameArea, true);
        if (PlayerNameInputField) PlayerNameInputField->gameObject().SetActive(true);
        const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
        // Set without notifying, so the stored name does not pass through OnNameChanged as if
        // typed. Once a name has arrived this is skipped, so a later enable does not overwrite it.
        if (!_nameArrived && PlayerNameInputField && prefs) PlayerNameInputField->SetTextWithoutNotify(prefs->Prefs.Settings.PlayerName);
        // Online, the field gives way to the loading wheel until ShowPlayerName runs. Offline, the
        // stored name can be edited at once and the skip button is shown directly.
        if (HasInternet() && !_nameArrived) {
            ShowWaitingForName(true);
            // The backend may never answer: then the generated name is the one to edit.
            if (!_nameTimeout) {
                // The handle also serves as a mark that the timer was started, so drawing this
                // step again does not start a second one. The fallback goes through
                // ShowPlayerName, just as an arriving name would, and so ends the waiting state
                // too.
                _nameTimeout = CallDelayed(
                    [this] {
                        if (_nameArrived) return;
                        engine::Log::Warning("No player name came from the backend; the generated name is used.");
                        const PlayerPreferencesManager* stored = PlayerPreferencesManager::Instance();
                        ShowPlayerName(stored ? stored->Prefs.Settings.PlayerName : std::string());
                    },
                    NAME_WAIT_TIMEOUT);
            }
        } else {
            ShowWaitingForName(false);
            if (SkipButton) SkipButton->gameObject().SetActive(true);
        }
        // The starting age is 25, held as 20 and 5 and shown as the digits 2 and 5. Drawing this
        // step again returns to it.
        _ageValue1 = 20;
        _ageValue2 = 5;
        RefreshAgeAndGenderLabels();
        MarkStep(0);
        // The progress row appears after the name area has faded in, or with no delay when there
        // is no such area.
        WaitThan(EnterNameArea ? EnterNameArea->FadeTime : 0.0f, [this] {
            if (FTUEProgressGo) FTUEProgressGo->SetActive(true);
        });
        break;
    }
    case FTUEState::Controls:
        Fade(EnterNameArea, false);
        Fade(ControlsArea, true);
        RefreshControlsUI();
        if (ControlsTitleText) {
            ControlsTitleText->text = LocalisationManager::Format("FTUEControlsTitleKey", PlayerNameInputField ? PlayerNameInputField->text() : "");
        }
        MarkStep(1);
        // The delayed refresh does more than set navigation in this step: it also applies and
        // saves the starting control mode.
        WaitThan(SKIP_REVEAL_DELAY, [this] {
            if (SkipButton) SkipButton->gameObject().SetActive(true);
            RefreshSkipButtonNavigation();
        });
        shell::PlaySound(SoundNames::click);
        break;
    case FTUEState::Facebook:
        Fade(ControlsArea, false);
        Fade(FacebookArea, true);
        MarkStep(2);
        shell::PlaySound(SoundNames::click);
        WaitThan(SKIP_REVEAL_DELAY, [this] {
            if (SkipButton) SkipButton->gameObject().SetActive(true);
            RefreshSkipButtonNavigation();
        });
        break;
    // Fades out the three earlier areas, not just the last one, so the result does not depend on
    // which step came before.
    case FTUEState::BeforeRace:
        Fade(ControlsArea, false);
        Fade(EnterNameArea, false);
        Fade(FacebookArea, false);
        if (CarRenderTexture* showroom = CarRenderTexture::Instance()) {
            showroom->Show(true);
            // The preview uses the same car type that OnStartRaceClicked puts into the
            // preferences; change them together.
            if (FTUECarRenderTexture) FTUECarRenderTexture->texture = showroom->GetCarRenderTexture(GameConstants::CarTypes::SuperLateModel);
        }
        Fade(BeforeRaceArea, true);
        shell::PlaySound(SoundNames::click);
        Focus(StartRaceButton.get(), FOCUS_DELAY);
        break;
    case FTUEState::EndOfRace:
        Fade(EndOfRaceArea, true);
        if (FTUEProgressGo) FTUEProgressGo->SetActive(false);
        // The start area was still open when the race began, since the overlay was hidden as a
        // whole, so it is closed here.
        if (BeforeRaceArea) BeforeRaceArea->Show(false);
        Focus(EndOfRacePlayButton.get(), 0.3f);
        break;
    case FTUEState::Completed: {
        shell::SendCustomEvent("OnFTUECompleted");
        shell::PlaySound(SoundNames::click);
        UIManager* screens = UIManager::Instance();
        // The menu's first control takes over the selection before this overlay goes. If there is
        // none, the selection is cleared.
        engine::GameObject* home = screens && screens->HomeScreenUIInstance ? screens->HomeScreenUIInstance->FirstSelectedGo.get() : nullptr;
        shell::UpdateSelectedObject(home, FOCUS_DELAY);
        // Kept as the last action, because the overlay must not be used after it. This also ends
        // the tutorial's race rules, which depend on its existence.
        engine::Destroy(gameObject());
        break;
    }
    default:
        engine::Log::Warning("State {0} is not supported.", Helpers::EnumHelpers::Description(_currentFtueState));
        break;
    }
}

// Polled each frame because the connection can come or go while a step is open.
void FTUEUI::LateUpdate()
{
    if (_currentFtueState == FTUEState::NameSet && HasInternet() && !_nameArrived) ShowWaitingForName(true);
    if (_currentFtueState == FTUEState::Facebook && LoginWithFacebookButton) {
        // The account button needs a connection, no attempt in progress and a link function to
        // call. The flag matters here: without it, this line would unlock the button again one
        // frame after a press.
        LoginWithFacebookButton->interactable = HasInternet() && !_isConnectingToFacebook && Social() && Social()->linkAccount;
    }
}

// The input area and the loading wheel are always in opposite states, and the field is locked
// while the wheel turns.
void FTUEUI::ShowWaitingForName(bool waiting)
{
    if (PlayerNameInputAreaGo) PlayerNameInputAreaGo->SetActive(!waiting);
    if (PlayerNameInputField) PlayerNameInputField->interactable = !waiting;
    if (LoadingWheelGo) LoadingWheelGo->SetActive(waiting);
}

// Takes the name to edit, from the backend or from the timeout. Outside the name step it does
// nothing, so a late answer cannot undo what the player has already confirmed.
void FTUEUI::ShowPlayerName(const std::string& playerName)
{
    if (_currentFtueState != FTUEState::NameSet) return;
    // Set before the waiting view is closed; otherwise LateUpdate would bring the loading wheel
    // back in the next frame.
    _nameArrived = true;
    Helpers::TimingHelpers::CleanlyKillCoroutine(_nameTimeout);
    if (PlayerNameInputField) PlayerNameInputField->SetTextWithoutNotify(playerName);
    // StatisticsUI must know this name too, because OnNameChanged puts its CurrentPlayerName back
    // when a typed text is refused.
    if (StatisticsUI* statistics = Statistics()) statistics->CurrentPlayerName = playerName;
    ShowWaitingForName(false);
    if (SkipButton) SkipButton->gameObject().SetActive(true);
    Focus(SkipButton.get(), FOCUS_DELAY);
}

// StatisticsUI judges the text first, and the field is corrected from its result. The correction
// is made without notifying, since a notification would call this method again.
void FTUEUI::OnNameChanged(const std::string& text)
{
    engine::Log::Message("Keyboard: 5. Setting name to {0}.", text);
    StatisticsUI* statistics = Statistics();
    if (!statistics) return;
    statistics->OnPlayerNameInputFieldChanged(text);
    // A text the rules do not take gives the field its name back; an accepted one stays as
    // typed (not trimmed), so that a space between two words can be typed.
    if (PlayerNameInputField && !PlayerNameRules::HasOnlyAllowedCharacters(text)) {
        PlayerNameInputField->SetTextWithoutNotify(statistics->CurrentPlayerName);
    }
    ShowNameMessage();
}

void FTUEUI::OnNameEnded(const std::string& text)
{
    engine::Log::Message("Keyboard: 4. Setting name to {0}.", text);
    StatisticsUI* statistics = Statistics();
    if (!statistics) return;
    statistics->OnPlayerNameInputFieldEndEdited(text);
    // Unlike during typing, the field is set here in every case, so it ends up showing the name
    // StatisticsUI holds and not the raw text.
    if (PlayerNameInputField) PlayerNameInputField->SetTextWithoutNotify(statistics->CurrentPlayerName);
    ShowNameMessage();
}

// Copies the message and its visibility from the statistics screen, so the name rules are
// explained in one place. It looks at the label's own active flag, which can be on even while the
// screen around it is hidden.
void FTUEUI::ShowNameMessage()
{
    const StatisticsUI* statistics = Statistics();
    if (!statistics || !PlayerNameMessageText) return;
    const ui::Text* message = statistics->PlayerNameMessageText.get();
    PlayerNameMessageText->text = message ? message->text : std::string();
    PlayerNameMessageText->gameObject().SetActive(message && message->gameObject().activeSelf());
}

// Passes a name through the same two steps as typing it and then leaving the field.
void FTUEUI::CheckNameAndSubmit(const std::string& newPlayerName)
{
    OnNameChanged(newPlayerName);
    OnNameEnded(newPlayerName);
}

// Moves the tens on and keeps the units, except at both ends of the range. From 25 it goes to 35,
// from 65 to 70, and from 70 round to 12.
void FTUEUI::OnPlayerAgeButton1Clicked()
{
    using GameConstants::FTUE_MAX_TENS_AGE_VALUE_1;
    using GameConstants::FTUE_MIN_TENS_AGE_VALUE_1;
    _ageValue1 += 10;
    if (_ageValue1 > FTUE_MAX_TENS_AGE_VALUE_1) _ageValue1 = FTUE_MIN_TENS_AGE_VALUE_1;
    if (_ageValue1 < FTUE_MIN_TENS_AGE_VALUE_1) _ageValue1 = FTUE_MAX_TENS_AGE_VALUE_1;
    // The ages offered run from 12 to 70.
    if (_ageValue1 == FTUE_MIN_TENS_AGE_VALUE_1) _ageValue2 = 2;
    // The highest tens value allows a single age, so the units drop to their minimum: 65 becomes
    // 70 and not 75.
    if (_ageValue1 == FTUE_MAX_TENS_AGE_VALUE_1) _ageValue2 = GameConstants::FTUE_MIN_UNITS_AGE_VALUE_2;
    RefreshAgeAndGenderLabels();
    shell::PlaySound(SoundNames::click);
}

// Moves the units on within the current tens. Past the top they restart at the minimum, but at 2
// in the lowest tens, so the age cannot fall below 12. At 70 a press leaves the age unchanged.
void FTUEUI::OnPlayerAgeButton2Clicked()
{
    using GameConstants::FTUE_MAX_UNITS_AGE_VALUE_2;
    using GameConstants::FTUE_MIN_UNITS_AGE_VALUE_2;
    _ageValue2 += 1;
    if (_ageValue2 > FTUE_MAX_UNITS_AGE_VALUE_2) {
        _ageValue2 = _ageValue1 == GameConstants::FTUE_MIN_TENS_AGE_VALUE_1 ? 2 : FTUE_MIN_UNITS_AGE_VALUE_2;
    }
    if (_ageValue2 < FTUE_MIN_UNITS_AGE_VALUE_2) _ageValue2 = FTUE_MAX_UNITS_AGE_VALUE_2;
    if (_ageValue1 == GameConstants::FTUE_MAX_TENS_AGE_VALUE_1) _ageValue2 = FTUE_MIN_UNITS_AGE_VALUE_2;
    RefreshAgeAndGenderLabels();
    shell::PlaySound(SoundNames::click);
}

void FTUEUI::OnGenderButtonClicked()
{
    _genderIndex += 1;
    // Wraps after the last value. This relies on the enum's values running from 0 without gaps,
    // since the index is cast straight to a gender.
    if (_genderIndex == static_cast<int>(zorvex::EnumCount<GameConstants::Gender>())) _genderIndex = 0;
    _gender = static_cast<GameConstants::Gender>(_genderIndex);
    RefreshAgeAndGenderLabels();
    shell::PlaySound(SoundNames::click);
}

void FTUEUI::RefreshAgeAndGenderLabels()
{
    // The tens are stored as whole tens, so 20 is shown as 2.
    if (PlayerAgeButtonText1) PlayerAgeButtonText1->text = fmt::format("{0}", _ageValue1 / 10);
    if (PlayerAgeButtonText2) PlayerAgeButtonText2->text = fmt::format("{0}", _ageValue2);
    if (GenderButtonText) GenderButtonText->text = LocalisationManager::Translate(GenderTerm(_gender));
}

// Confirms the current step and moves to the next; a successful account link comes through here as
// well. The button is hidden first, and the new step decides when it returns.
void FTUEUI::OnSkipButtonClicked()
{
    if (SkipButton) SkipButton->gameObject().SetActive(false);
    shell::UpdateSelectedObject(nullptr, 0.0f);
    switch (_currentFtueState) {
    case FTUEState::NameSet:
        // Age and gender are saved only when the step is left, while the name has already gone
        // through StatisticsUI during editing.
        if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->SetPlayerAgeAndGender(Age(), _gender);
        shell::SendCustomEvent("OnFTUENameSet");
        _currentFtueState = FTUEState::Controls;
        break;
    case FTUEState::Controls:
        shell::SendCustomEvent("OnFTUEControls");
        _currentFtueState = FTUEState::Facebook;
        break;
    case FTUEState::Facebook:
        shell::SendCustomEvent("OnFTUEFacebook");
        _currentFtueState = FTUEState::BeforeRace;
        break;
    default:
        engine::Log::Warning("Skip is not handled in state {0}", Helpers::EnumHelpers::Description(_currentFtueState));
        break;
    }
    UpdateFTUEVisuals();
}

// A connected controller does not count while the PC keyboard is in use. Without the input manager
// the answer is false, and the touch controls are offered.
bool FTUEUI::ControllerInUse() const
{
    const CF2KVDManager* input = CF2KVDManager::Instance();
    return input && input->ConnectedControllerType != GameConstants::ExternalControllerType::None && !input->IsUsingPCKeyboard();
}

// Shows either the three touch toggles or the controller picture, never both.
void FTUEUI::RefreshControlsUI()
{
    const bool controller = ControllerInUse();
    for (const engine::Ref<ui::Toggle>& toggle : {VirtualSteeringToggle, TiltToggle, DirectionalArrowsToggle}) {
        if (toggle) toggle->gameObject().SetActive(!controller);
    }
    if (ExternalControllerRectTransform) ExternalControllerRectTransform->gameObject().SetActive(controller);
    if (SwitchControlMappingsGo) SwitchControlMappingsGo->SetActive(false);
}

// Shared by the toggles and by the starting choice in RefreshSkipButtonNavigation, so both mark
// the mode, play the click and save it.
void FTUEUI::UpdateSelectedInputMode(ControlMode mode)
{
    RefreshControlsToggle(mode);
    shell::PlaySound(SoundNames::click);
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->SetPreferredInputMode(mode);
}

// Moves the border and colours the icons. With a controller in use the border goes to its picture
// whatever the mode, and since ExternalController matches none of the three icons, they all take
// the unselected colour.
void FTUEUI::RefreshControlsToggle(ControlMode mode)
{
    ui::RectTransform* target = nullptr;
    const auto rectOf = [](const engine::Ref<ui::Toggle>& toggle) { return toggle ? toggle->GetComponent<ui::RectTransform>() : nullptr; };
    if (ControllerInUse()) {
        target = ExternalControllerRectTransform.get();
    } else if (mode == ControlMode::VirtualWheel) {
        target = rectOf(VirtualSteeringToggle);
    } else if (mode == ControlMode::DirectionalArrows) {
        target = rectOf(DirectionalArrowsToggle);
    } else if (mode == ControlMode::TiltSteering) {
        target = rectOf(TiltToggle);
    }
    // The border stays a child of the controls' rectangle, over the chosen one (a sibling there)
    // and a little larger.
    if (HighlightedControlBorder && target) {
        HighlightedControlBorder->anchoredPosition = target->anchoredPosition + HIGHLIGHTED_BORDER_ANCHORED_POSITION;
        HighlightedControlBorder->sizeDelta = target->size() + HIGHLIGHTED_BORDER_SIZE_DELTA;
    }
    const std::pair<engine::Ref<ui::Image>, ControlMode> icons[] = {{VirtualSteeringIcon, ControlMode::VirtualWheel},
                                                                    {TiltControlsIcon, ControlMode::TiltSteering},
                                                                    {DirectionalArrowIcon, ControlMode::DirectionalArrows}};
    for (const auto& [icon, iconMode] : icons) {
        if (icon) icon->color = iconMode == mode ? SelectedControlIconColor : UnselectedControlIconColor;
    }
}

// Links the skip button to the neighbour of the current step. It has side effects too: the account
// and controls steps also move the focus to the skip button, and the controls step chooses a mode.
void FTUEUI::RefreshSkipButtonNavigation()
{
    if (!SkipButton) return;
    // Works on a copy, so directions not set below keep their values, and writes it back only if
    // the step has a neighbour.
    ui::Navigation navigation = SkipButton->navigation;
    ui::Selectable* neighbour = nullptr;
    if (_currentFtueState == FTUEState::NameSet) {
        neighbour = GenderButton.get();
    } else if (_currentFtueState == FTUEState::Facebook) {
        neighbour = LoginWithFacebookButton.get();
        Focus(SkipButton.get(), FOCUS_DELAY);
    } else if (_currentFtueState == FTUEState::Controls) {
        const ControlMode mode = ControllerInUse() ? ControlMode::ExternalController : ControlMode::DirectionalArrows;
        // Set without notifying, because the toggle's listener would call UpdateSelectedInputMode
        // as well and the click would sound twice.
        if (!ControllerInUse() && DirectionalArrowsToggle) DirectionalArrowsToggle->SetIsOnWithoutNotify(true);
        UpdateSelectedInputMode(mode);
        Focus(SkipButton.get(), FOCUS_DELAY);
    }
    if (neighbour) {
        navigation.selectOnUp = neighbour;
        navigation.selectOnLeft = neighbour;
        SkipButton->navigation = navigation;
    }
}

void FTUEUI::EnableSkipButton()
{
    if (SkipButton) SkipButton->interactable = true;
}

// Logs out or starts linking, then locks both buttons until an answer or the guard timer releases
// them.
void FTUEUI::OnLoginWithFacebookClicked()
{
    const FirstTimeFlowSocial* social = Social();
    if (!social) return;
    // The answer may come after the overlay has been destroyed. The callbacks therefore hold a
    // checked reference and do nothing once it is empty.
    engine::Ref<FTUEUI> self(this);
    if (SocialLoggedIn()) {
        if (LoginWithFacebookButtonText) LoginWithFacebookButtonText->text = LocalisationManager::Translate("LoggingOutKey");
        if (social->logout) social->logout();
    } else {
        if (LoginWithFacebookButtonText) LoginWithFacebookButtonText->text = LocalisationManager::Translate("LoggingInKey");
        if (social->linkAccount) {
            social->linkAccount(
                [self] {
                    if (!self) return;
                    // A successful link counts as confirming the step, so it sends the step's
                    // event and opens the next one.
                    self->OnSkipButtonClicked();
                    self->_isConnectingToFacebook = false;
                    if (self->SkipButton) self->SkipButton->interactable = false;
                    shell::PlaySound(SoundNames::success);
                    shell::SendStateEvent("OnLinkFacebookFTUE", "Success");
                },
                [self](int code, const std::string& description) {
                    if (!self) return;
                    engine::Log::Message("Error : {0}", description);
                    self->RefreshSkipButtonNavigation();
                    // An account that belongs to another player is settled on the link error
                    // screen. This path returns without touching the connecting flag or the skip
                    // button; the guard timer below resets both.
                    if (code == frontend::ACCOUNT_ALREADY_CLAIMED) {
                        if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::LinkError);
                        const FirstTimeFlowSocial* links = Social();
                        if (links && links->handOverToLinkError) links->handOverToLinkError();
                        return;
                    }
                    self->_isConnectingToFacebook = false;
                    if (self->SkipButton) self->SkipButton->interactable = true;
                    shell::PlaySound(SoundNames::error);
                    shell::SendStateEvent("OnLinkFacebookFTUE", "Failed");
                });
        }
    }
    _isConnectingToFacebook = true;
    if (LoginWithFacebookButton) LoginWithFacebookButton->interactable = false;
    if (SkipButton) SkipButton->interactable = false;
    shell::PlaySound(SoundNames::click);
    // Only the timer of the latest press may unlock the buttons; an older one would do so too
    // early.
    Helpers::TimingHelpers::CleanlyKillCoroutine(_onLoginWithFacebookCoroutine);
    // Unlocks the step even if no answer comes, and sets the label from the login state at that
    // moment, not from the one at the press.
    _onLoginWithFacebookCoroutine = CallDelayed(
        [this] {
            _isConnectingToFacebook = false;
            if (SkipButton) SkipButton->interactable = true;
            if (LoginWithFacebookButtonText) {
                LoginWithFacebookButtonText->text = LocalisationManager::Format(SocialLoggedIn() ? "FacebookLogoutKey" : "FacebookLoginKey");
            }
            RefreshSkipButtonNavigation();
        },
        LOGIN_GUARD_TIME);
}

// Sets up a fixed first race and loads it. The preferences are written first, because the time of
// day and the race itself are taken up after them.
void FTUEUI::OnStartRaceClicked()
{
    // Locked at the first press, so a second one during loading cannot start the race again.
    if (StartRaceButton) StartRaceButton->interactable = false;
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    ApplicationManager* app = ApplicationManager::Instance();
    if (!prefs || !app) return;
    prefs->SetRaceMode(GameConstants::RaceType::SinglePlayer);
    prefs->Prefs.Tracks.AIDifficultyLevel = GameConstants::AIDifficulty::Easy;
    prefs->Prefs.Tracks.SinglePlayerTimeOfDay = GameConstants::DayNight::SunSet;
    prefs->Prefs.Tracks.SinglePlayerTrack = GameConstants::Tracks::RichmondRaceway;
    prefs->Prefs.Cars.SinglePlayerCarType = GameConstants::CarTypes::SuperLateModel;
    prefs->Prefs.Settings.LastSingleRaceMode = GameConstants::SingleRaceMode::Normal;
    app->CurrentTimeOfDay = prefs->GetTimeOfDay();
    app->LoadSceneToStartRace();
    shell::PlaySound(SoundNames::select);
    // Hidden, not destroyed: the tutorial's race rules hold while the overlay exists.
    WaitThan(HIDE_AFTER_START, [this] { gameObject().SetActive(false); });
    // Only the state changes here. Drawing it now would show the result panel before the race; it
    // is drawn when the overlay is next enabled.
    _currentFtueState = FTUEState::EndOfRace;
}

// Positions count from 1: 1 and 2 give the best message, 3 and 4 the good one, and any other value
// the bad one. The placement text takes a position counted from 0, so position 3 is passed on as
// 2.
void FTUEUI::UpdateRaceResult(int playerPosition)
{
    std::string_view term = "FTUEEndOfRaceBadOutcomeMessageKey";
    if (playerPosition == 1 || playerPosition == 2) {
        term = "FTUEEndOfRaceBestOutcomeMessageKey";
    } else if (playerPosition == 3 || playerPosition == 4) {
        term = "FTUEEndOfRaceGoodOutcomeMessageKey";
    }
    if (EndOfRaceResultText) EndOfRaceResultText->text = LocalisationManager::Format(term, RaceHelpers::FormatPlayerPlacement(playerPosition - 1));
}

// UpdateFTUEVisuals destroys the overlay in this state, so nothing may follow the call.
void FTUEUI::OnEndOfRacePlayClicked()
{
    _currentFtueState = FTUEState::Completed;
    UpdateFTUEVisuals();
}
