/*
 * Runs the settings screen with its five tabs: general switches, audio volumes, progress resets, a
 * contact form and credits. Turning a tab's toggle on leads to SelectTab, which swaps the panel
 * and refreshes its controls from the stored preferences. Changes made in the controls go to the
 * preferences manager as they happen and are saved when the top bar closes the screen or the
 * application quits. OnEnable connects the listeners and OnDisable removes them through removers_.
 * For the contact form, _sending, _isFormValid and the wait routine together decide in LateUpdate
 * whether Send can be pressed.
 */
#include "frontend/AppSettingsUI.h"

#include "foundation/EmailAddressPattern.h"
#include "foundation/PlayerNameRules.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/TimingHelpers.h"
#include "frontend/MenuCalls.h"
#include "platform/engine/Log.h"
#include "platform/services/OpenUrl.h"
#include "shell/ApplicationManager.h"
#include "shell/CF2KVDManager.h"
#include "shell/KVDDebugManager.h"
#include "shell/Localisation.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"

#include <fmt/format.h>

#include <algorithm>

namespace Helpers = KVD::Util::Helpers;
using frontend::HasInternet;
using frontend::Listen;
using frontend::Social;
using frontend::SocialLoggedIn;

namespace {

constexpr float FOCUS_DELAY = 0.15f;
constexpr float CREDITS_SCROLL_STEP = 0.025f;
// The first place takes the app version. The second takes the player's id in the mail draft and
// the device name in a log submission.
constexpr std::string_view SUBJECT_FORMAT = "ZV2: [{0}] - [{1}]";

std::string OnOff(bool isOn) { return LocalisationManager::Translate(isOn ? "OnKey" : "OffKey"); }

// A field that is not assigned counts as empty text.
std::string Trimmed(const engine::Ref<ui::InputField>& field) { return field ? PlayerNameRules::Trim(field->text()) : std::string(); }

} // namespace

void AppSettingsUI::Awake()
{
    // The sliders work on the same 0 to 100 scale as the stored volumes, so RefreshAudio can copy
    // values across unconverted and the default button can use 100 as the maximum.
    for (const engine::Ref<ui::Slider>& slider : {MusicVolumeSlider, EngineVolumeSlider, SFXVolumeSlider, UIVolumeSlider}) {
        if (!slider) continue;
        slider->minValue = 0.0f;
        slider->maxValue = 100.0f;
    }
    if (const ApplicationManager* app = ApplicationManager::Instance(); app && AppVersionText) AppVersionText->text = app->AppVersion();
    if (CF2KVDManager* input = CF2KVDManager::Instance()) {
        // The controller input code reaches this screen through these callbacks. They hold a plain
        // pointer to this object.
        ControllerScreenCalls& calls = input->screenCalls;
        calls.settingsPreviousTab = [this] { ToggleTab(true); };
        calls.settingsNextTab = [this] { ToggleTab(false); };
        calls.settingsCreditsShown = [this] { return IsShowing() && _openTab == Tab::Credits; };
        calls.scrollCredits = [this](float delta) { UpdateScroll(delta); };
    }
}

// Connects the controls. The listeners are all registered through removers_, so a disable and
// enable cycle does not leave two copies of a handler on one control.
void AppSettingsUI::OnEnable()
{
    for (std::size_t i = 0; i < Tabs.size(); ++i) {
        if (!Tabs[i]) continue;
        const Tab tab = static_cast<Tab>(i);
        Listen(removers_, Tabs[i]->onValueChanged, [this, tab](bool isOn) {
            // A toggle also reports being turned off; reacting to that would select the tab that
            // is being left.
            if (isOn) SelectTab(tab);
        });
    }
    // Pairs each slider with the setter that stores its value, so one handler body serves all four
    // volumes.
    const std::pair<engine::Ref<ui::Slider>, void (PlayerPreferencesManager::*)(float)> volumes[] = {
        {MusicVolumeSlider, &PlayerPreferencesManager::SetMusicVolume},
        {EngineVolumeSlider, &PlayerPreferencesManager::SetVehicleSoundsVolume},
        {SFXVolumeSlider, &PlayerPreferencesManager::SetSFXVolume},
        {UIVolumeSlider, &PlayerPreferencesManager::SetUIVolume}};
    for (const auto& [slider, setter] : volumes) {
        if (!slider) continue;
        // The lambda captures a plain local because capturing a structured binding directly is not
        // standard before C++20.
        const auto set = setter;
        Listen(removers_, slider->onValueChanged, [set](float value) {
            if (PlayerPreferencesManager* stored = PlayerPreferencesManager::Instance()) (stored->*set)(value);
            shell::PlaySound(SoundNames::slider);
        });
    }
    if (DefaultAudioButton) {
        Listen(removers_, DefaultAudioButton->onClick, [this] {
            for (const engine::Ref<ui::Slider>& slider : {MusicVolumeSlider, EngineVolumeSlider, SFXVolumeSlider, UIVolumeSlider}) {
                // Uses the notifying setter, so the slider listeners above store the new volume.
                // RefreshAudio uses the silent one for the opposite reason.
                if (slider) slider->SetValue(100.0f);
            }
        });
    }
    // The position in this array is the number OnSwitchChanged receives, so the order must match
    // its cases, labels and event names, and the order in RefreshGeneral.
    const engine::Ref<ui::Toggle> switches[] = {NotificationsToggle, DirtToggle, DirtOnScreenToggle, NameTagsToggle};
    for (int i = 0; i < 4; ++i) {
        if (switches[i]) Listen(removers_, switches[i]->onValueChanged, [this, i](bool isOn) { OnSwitchChanged(i, isOn); });
    }
    const std::pair<engine::Ref<ui::Button>, std::string_view> links[] = {
        {JoinDiscordButton, "DiscordLinkKey"}, {JoinInstagramButton, "InstagramLinkKey"}, {FacebookButtonClicked, "FacebookURLLinkKey"}};
    for (const auto& [button, term] : links) {
        if (!button) continue;
        const std::string_view key = term;
        // The link is looked up by its key at the click, not when the listener is connected.
        Listen(removers_, button->onClick, [key] { services::OpenURL(LocalisationManager::Translate(key)); });
    }
    if (LoginWithFacebookButton) Listen(removers_, LoginWithFacebookButton->onClick, [this] { OnLoginWithFacebookClicked(); });
    // The reset buttons just open the matching warning screen; nothing is reset here.
    const std::pair<engine::Ref<ui::Button>, void (GenericWarningUI::*)()> resets[] = {
        {ResetCareerButton, &GenericWarningUI::ShowResetCareerModeScreen},
        {ResetLapTimesButton, &GenericWarningUI::ShowResetStatisticsScreen},
        {ResetCarCustomisationsButton, &GenericWarningUI::ShowResetCarCustomisationsScreen},
        {ResetAllProgressButton, &GenericWarningUI::ShowResetAllProgressScreen}};
    for (const auto& [button, show] : resets) {
        if (!button) continue;
        const auto open = show;
        Listen(removers_, button->onClick, [open] {
            shell::PlaySound(SoundNames::click);
            UIManager* screens = UIManager::Instance();
            if (screens && screens->GenericWarningUIInstance) (screens->GenericWarningUIInstance.get()->*open)();
        });
    }
    // Validation follows each change of the text, but the address is stored when editing ends, and
    // then only if it is not empty and differs. Clearing the field therefore keeps the stored
    // address, which RefreshContactForm puts back. An address that was never stored compares as
    // different, so the first one is saved.
    if (EmailField) {
        Listen(removers_, EmailField->onValueChanged, [this](const std::string& text) { OnEmailChanged(text); });
        Listen(removers_, EmailField->onEndEdit, [](const std::string& text) {
            PlayerPreferencesManager* stored = PlayerPreferencesManager::Instance();
            if (stored && !text.empty() && stored->Prefs.Settings.PlayerContactEmail != text) stored->SetContactUsFormEmail(text);
        });
    }
    if (NameField) {
        // The contact name is stored by the same rule as the address, apart from the player's
        // display name.
        Listen(removers_, NameField->onEndEdit, [](const std::string& text) {
            PlayerPreferencesManager* stored = PlayerPreferencesManager::Instance();
            if (stored && !text.empty() && stored->Prefs.Settings.PlayerContactName != text) stored->SetContactUsFormName(text);
        });
    }
    if (DescriptionField) Listen(removers_, DescriptionField->onValueChanged, [this](const std::string&) { EvaluateForm(); });
    if (SendButton) Listen(removers_, SendButton->onClick, [this] { SendLogs(); });
    if (SuccessSendCloseButton) {
        // The tabs stay locked after a successful send until this button is pressed. The form is
        // then filled again from the stored name and address.
        Listen(removers_, SuccessSendCloseButton->onClick, [this] {
            SetTabsInteractable(true);
            if (OnSuccessSendingLogsBg) OnSuccessSendingLogsBg->SetActive(false);
            RefreshContactForm();
        });
    }
    if (FailedSendCloseButton) {
        // Keeps what the player typed so that it can be sent again. The label is reset here
        // because a failed send leaves it on the "sending" text.
        Listen(removers_, FailedSendCloseButton->onClick, [this] {
            SetTabsInteractable(true);
            if (OnFailSendingLogsBg) OnFailSendingLogsBg->SetActive(false);
            if (SendButtonText) SendButtonText->text = LocalisationManager::Translate("SendKey");
        });
    }
    if (EmailButtonClicked) {
        Listen(removers_, EmailButtonClicked->onClick, [this] {
            const std::string address = SupportMailTo();
            engine::Log::Message("Sending email to {0} with subject: {1} and Body: {2}", LocalisationManager::Translate("EmailAddressKey"),
                                 fmt::format(fmt::runtime(SUBJECT_FORMAT), ApplicationManager::Instance()->AppVersion(),
                                             PlayerPreferencesManager::Instance()->Prefs.Settings.PlayFabId.value_or("")),
                                 DescriptionField ? DescriptionField->text() : std::string());
            services::OpenURL(address);
        });
    }
    // The top bar, not this screen, owns the close button, so saving hangs on its event.
    if (UIManager* screens = UIManager::Instance(); screens && screens->TopBarUIInstance) {
        Listen(removers_, screens->TopBarUIInstance->OnCloseCurrentScreen, [this] { SaveSettings(); });
    }
}

void AppSettingsUI::OnDisable()
{
    // Each remover disconnects one listener. The list is emptied afterwards so that the next
    // disable does not run old removers again.
    for (const auto& remove : removers_) remove();
    removers_.clear();
}

// Both delayed callbacks use this object through a plain pointer, so they must be stopped before
// it goes away.
void AppSettingsUI::OnDestroy()
{
    Helpers::TimingHelpers::CleanlyKillCoroutine(_onLoginWithFacebookCoroutine);
    Helpers::TimingHelpers::CleanlyKillCoroutine(_onSuccessSendingLogsWaitCoroutine);
}

// Quitting with the screen open does not pass through the top bar's close event, so the changes
// are saved here. With the screen hidden there is nothing to do.
void AppSettingsUI::OnApplicationQuit()
{
    if (!IsShowing()) return;
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->SavePlayerPrefChanges();
}

void AppSettingsUI::WaitThan(float waitTime, std::function<void()> callback) { CallDelayed(std::move(callback), waitTime); }

void AppSettingsUI::Show(bool state)
{
    if (!ApplyShow(state)) return;
    if (Tabs[0]) {
        // If the General toggle is already on, setting it on again is no change to report, so the
        // tab is selected directly. Otherwise SetIsOn triggers the listener, which calls
        // SelectTab.
        if (state && Tabs[0]->isOn()) {
            SelectTab(Tab::General);
        } else {
            Tabs[0]->SetIsOn(state);
        }
    }
}

// Makes one tab current: moves the highlight, shows its panel, refreshes its content and chooses
// the control to focus. The tab's number indexes both Tabs and Panels, so the enum and the two
// arrays must keep the same order.
void AppSettingsUI::SelectTab(Tab tab)
{
    _openTab = tab;
    const auto index = static_cast<std::size_t>(tab);
    if (HighlightedTabBorder && Tabs[index]) {
        if (auto* rect = Tabs[index]->GetComponent<ui::RectTransform>()) {
            HighlightedTabBorder->anchoredPosition = rect->anchoredPosition;
            HighlightedTabBorder->sizeDelta = rect->size();
        }
    }
    // All panels are hidden before one is shown, so it does not matter which tab was open before.
    for (const engine::Ref<engine::GameObject>& panel : Panels) {
        if (panel) panel->SetActive(false);
    }
    if (Panels[index]) Panels[index]->SetActive(true);
    // Stays null for Credits, which has no control to focus, and for a tab whose first control is
    // not assigned.
    engine::GameObject* first = nullptr;
    switch (tab) {
    case Tab::General:
        RefreshGeneral();
        first = LoginWithFacebookButton ? &LoginWithFacebookButton->gameObject() : nullptr;
        break;
    case Tab::Audio:
        RefreshAudio();
        first = MusicVolumeSlider ? &MusicVolumeSlider->gameObject() : nullptr;
        break;
    case Tab::ResetGame: first = ResetCareerButton ? &ResetCareerButton->gameObject() : nullptr; break;
    case Tab::ContactUs:
        RefreshContactForm();
        first = NameField ? &NameField->gameObject() : nullptr;
        shell::SendCustomEvent("AccessContactCS");
        break;
    case Tab::Credits: shell::SendCustomEvent("AccessCredits"); break;
    }
    shell::PlaySound(SoundNames::select);
    FirstSelectedGo = first;
    const CF2KVDManager* input = CF2KVDManager::Instance();
    const bool keyboard = input && input->IsUsingPCKeyboard();
    // On the contact tab with a PC keyboard, the name field is remembered but not selected.
    // ToggleTab refuses to change tabs while a text field has the focus, so focusing one on
    // arrival would get in the way of moving on.
    if (!(tab == Tab::ContactUs && keyboard)) shell::UpdateSelectedObject(first, FOCUS_DELAY);
}

void AppSettingsUI::RefreshGeneral()
{
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs) return;
    if (LoginWithFacebookButtonText) {
        LoginWithFacebookButtonText->text = LocalisationManager::Format(SocialLoggedIn() ? "FacebookLogoutKey" : "FacebookLoginKey");
    }
    const auto& settings = prefs->Prefs.Settings;
    // The notification state comes from the neighbour's callback when there is one; the stored
    // setting is the substitute.
    const bool notifications = neighbours.notificationsEnabled ? neighbours.notificationsEnabled() : settings.AreNotificationsEnabled;
    const std::pair<engine::Ref<ui::Toggle>, engine::Ref<ui::Text>> switches[] = {
        {NotificationsToggle, NotificationsToggleText}, {DirtToggle, DirtToggleText},
        {DirtOnScreenToggle, DirtOnScreenToggleText}, {NameTagsToggle, NameTagsToggleText}};
    const bool states[] = {notifications, settings.IsDirtOn, settings.IsScreenDirtOn, settings.IsNameTagsOn};
    for (int i = 0; i < 4; ++i) {
        // Set without notifying, because OnSwitchChanged would otherwise treat the refresh as a
        // player's choice, store it again, play a sound and send an event.
        if (switches[i].first) switches[i].first->SetIsOnWithoutNotify(states[i]);
        if (switches[i].second) switches[i].second->text = OnOff(states[i]);
    }
}

void AppSettingsUI::RefreshAudio()
{
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs) return;
    const auto& settings = prefs->Prefs.Settings;
    // Silent for the same reason as the switches: the slider listeners would store the values
    // again and play the slider sound.
    if (UIVolumeSlider) UIVolumeSlider->SetValueWithoutNotify(settings.UIVolume);
    if (SFXVolumeSlider) SFXVolumeSlider->SetValueWithoutNotify(settings.SFXVolume);
    if (MusicVolumeSlider) MusicVolumeSlider->SetValueWithoutNotify(settings.MusicVolume);
    if (EngineVolumeSlider) EngineVolumeSlider->SetValueWithoutNotify(settings.VehicleSoundsVolume);
}

void AppSettingsUI::RefreshContactForm()
{
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs) return;
    const auto& settings = prefs->Prefs.Settings;
    const std::string name = settings.PlayerContactName.value_or("");
    // An unset and an empty contact name are treated alike, and both fall back to the player's
    // display name.
    if (NameField) NameField->SetText(name.empty() ? settings.PlayerName : name);
    if (EmailField) EmailField->SetText(settings.PlayerContactEmail.value_or(""));
    // Called directly so that the validation message and the form state match the filled-in text
    // without relying on a change event from SetText.
    OnEmailChanged(EmailField ? EmailField->text() : std::string());
    if (OnSuccessSendingLogsBg) OnSuccessSendingLogsBg->SetActive(false);
    if (OnFailSendingLogsBg) OnFailSendingLogsBg->SetActive(false);
}

// Expects which to be 0 to 3, in the order of the switches array in OnEnable; it indexes the
// labels and event names unchecked.
void AppSettingsUI::OnSwitchChanged(int which, bool isOn)
{
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs) return;
    static constexpr std::string_view EVENTS[] = {"ChangedNotificationsState", "ChangedDirtState", "ChangedDirtOnScreenState",
                                                  "ChangedNameTagsState"};
    const engine::Ref<ui::Text> labels[] = {NotificationsToggleText, DirtToggleText, DirtOnScreenToggleText, NameTagsToggleText};
    switch (which) {
    case 0:
        // Notifications go through the neighbour's callback, while the other three switches are
        // stored through the preferences manager.
        if (neighbours.setNotificationsEnabled) neighbours.setNotificationsEnabled(isOn);
        break;
    case 1: prefs->SetDirtMode(isOn); break;
    case 2: prefs->SetScreenDirtMode(isOn); break;
    default: prefs->SetNameTagsMode(isOn); break;
    }
    if (labels[which]) labels[which]->text = OnOff(isOn);
    shell::PlaySound(isOn ? SoundNames::click : SoundNames::close);
    shell::SendStateEvent(EVENTS[which], isOn ? "On" : "Off");
}

// Logs out when logged in and otherwise starts linking the account. Either way the button is
// disabled and a timer is started that ends the connecting state.
void AppSettingsUI::OnLoginWithFacebookClicked()
{
    const FirstTimeFlowSocial* social = Social();
    if (!social) return;
    if (SocialLoggedIn()) {
        if (LoginWithFacebookButtonText) LoginWithFacebookButtonText->text = LocalisationManager::Translate("LoggingOutKey");
        if (social->logout) social->logout();
    } else {
        if (LoginWithFacebookButtonText) LoginWithFacebookButtonText->text = LocalisationManager::Translate("LoggingInKey");
        if (social->linkAccount) {
            // The link result can arrive after this screen is gone, so the callbacks hold a
            // reference they can test and not a bare pointer.
            engine::Ref<AppSettingsUI> self(this);
            social->linkAccount(
                [self] {
                    shell::SendStateEvent("OnLinkFacebook", "Success");
                    if (self) self->IsConnectingToFacebook = false;
                    shell::PlaySound(SoundNames::success);
                },
                [self](int code, const std::string& description) {
                    engine::Log::Message("Error : {0}", description);
                    // An account that already belongs to someone else gets its own screen. This
                    // branch returns with IsConnectingToFacebook still set; the timer below clears
                    // it.
                    if (code == frontend::ACCOUNT_ALREADY_CLAIMED) {
                        if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::LinkError);
                        const FirstTimeFlowSocial* links = Social();
                        if (links && links->handOverToLinkError) links->handOverToLinkError();
                        return;
                    }
                    if (self) self->IsConnectingToFacebook = false;
                    shell::PlaySound(SoundNames::error);
                });
        }
    }
    IsConnectingToFacebook = true;
    if (LoginWithFacebookButton) LoginWithFacebookButton->interactable = false;
    shell::PlaySound(SoundNames::click);
    // Stops a timer from an earlier click, which would otherwise end the new attempt's connecting
    // state too early.
    Helpers::TimingHelpers::CleanlyKillCoroutine(_onLoginWithFacebookCoroutine);
    _onLoginWithFacebookCoroutine = CallDelayed(
        [this] {
            // Runs whether or not an answer has come, so the connecting state cannot last beyond
            // this time. The label is refreshed only while General is open; selecting that tab
            // later refreshes it anyway.
            IsConnectingToFacebook = false;
            if (_openTab == Tab::General) RefreshGeneral();
        },
        LOGIN_GUARD_TIME);
}

// An empty result means the address matches the pattern; otherwise the text tells a missing
// address from a malformed one.
std::string AppSettingsUI::EmailValidationMessage(std::string_view email)
{
    if (EmailAddressPattern{}.IsMatch(email)) return {};
    return email.empty() ? "Email address is required" : "Invalid email address";
}

void AppSettingsUI::OnEmailChanged(const std::string& text)
{
    if (EmailValidationMsgText) {
        const std::string message = EmailValidationMessage(text);
        EmailValidationMsgText->text = message;
        // The message object is hidden when there is nothing to say.
        EmailValidationMsgText->gameObject().SetActive(!message.empty());
    }
    EvaluateForm();
}

void AppSettingsUI::EvaluateForm()
{
    // While a submission is running the form stays invalid, so typing in a field cannot make Send
    // available again.
    if (_sending) return;
    _isFormValid = EmailField && DescriptionField && !EmailField->text().empty() && !DescriptionField->text().empty();
}

// Checked every frame because the connection can come and go without any event from the form.
// While the wait routine's handle is held, the button is left as OnLogsSent set it, which is
// disabled.
void AppSettingsUI::LateUpdate()
{
    if (IsShowing() && SendButton && !_onSuccessSendingLogsWaitCoroutine) SendButton->interactable = HasInternet() && _isFormValid;
}

// Locks or frees the tabs and the background button together, so that the player cannot leave the
// contact form in the middle of a send.
void AppSettingsUI::SetTabsInteractable(bool state)
{
    for (const engine::Ref<ui::Toggle>& tab : Tabs) {
        if (tab) tab->interactable = state;
    }
    if (MainBackgroundButton) MainBackgroundButton->interactable = state;
}

std::string AppSettingsUI::SupportMailTo() const
{
    const ApplicationManager* app = ApplicationManager::Instance();
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    const std::string subject = fmt::format(fmt::runtime(SUBJECT_FORMAT), app ? app->AppVersion() : std::string(),
                                            prefs ? prefs->Prefs.Settings.PlayFabId.value_or("") : std::string());
    // Form escaping, with the spaces as "%20" for mail programs.
    const auto escape = [](std::string_view text) {
        // A space arrives here as "+" and becomes "%20", so "a b" turns into "a%20b". A plus sign
        // in the text is already "%2B" after form escaping and is left as it is.
        std::string escaped = services::EscapeURL(text);
        std::string out;
        for (char c : escaped) out += c == '+' ? std::string("%20") : std::string(1, c);
        return out;
    };
    return "mailto:" + LocalisationManager::Translate("EmailAddressKey") + "?subject=" + escape(subject) + "&body=" +
           escape(DescriptionField ? DescriptionField->text() : std::string());
}

// Submits the contact form together with the logs. The answer arrives later in OnLogsSent or
// OnLogsFailed, and until then the tabs are locked.
void AppSettingsUI::SendLogs()
{
    shell::PlaySound(SoundNames::click);
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    ApplicationManager* app = ApplicationManager::Instance();
    KVD::Log::KVDDebugManager* logs = KVD::Log::KVDDebugManager::Instance();
    // Leaves before any state changes, since a locked form without a request would get no answer
    // to unlock it.
    if (!prefs || !app || !logs) return;
    prefs->SaveToDisk();
    _sending = true;
    // Set directly because EvaluateForm does nothing once _sending is true.
    _isFormValid = false;
    SetTabsInteractable(false);
    if (SendButtonText) SendButtonText->text = LocalisationManager::Translate("SendingKey");
    const auto& settings = prefs->Prefs.Settings;
    const std::string id = settings.PlayFabId.value_or("");
    const std::string description = Trimmed(DescriptionField);
    KVD::Log::Requests::LogsServiceSubmissionRequest request;
    request.projectCode = std::string(PROJECT_CODE);
    request.playerId = id;
    request.playerDisplayName = settings.PlayerName;
    request.subject = fmt::format(fmt::runtime(SUBJECT_FORMAT), app->AppVersion(), app->DeviceName());
    // Place 0 is the line break, so the body becomes labelled paragraphs. With the name Racer and
    // the id 7, the first has "Racer - ID: 7" below its label. A comment of nothing but spaces
    // counts as filled in for EvaluateForm but trims to empty, and is sent as 'None'.
    request.body = fmt::format("Name:{0}{1}{0}{0}Contact Email:{0}{2}{0}{0}Comment:{0}'{3}'", "\n",
                               fmt::format("{0} - ID: {1}", Trimmed(NameField), id), Trimmed(EmailField),
                               description.empty() ? std::string("None") : description);
    // As with the account link, the answer may come after the screen is destroyed, so both
    // callbacks test this reference first.
    engine::Ref<AppSettingsUI> self(this);
    logs->SendLogs(
        request, [self](const KVD::Log::Responses::LogsServiceSubmissionResponse&) { if (self) self->OnLogsSent(); },
        [self](const KVD::Log::Responses::LogsServiceSubmissionResponse& response) {
            if (self) self->OnLogsFailed(response.errorMessage);
        });
}

void AppSettingsUI::OnLogsSent()
{
    _sending = false;
    if (OnSuccessSendingLogsBg) OnSuccessSendingLogsBg->SetActive(true);
    // Disabled by hand because LateUpdate no longer touches the button once the wait routine is
    // stored.
    if (SendButton) SendButton->interactable = false;
    // The stored handle doubles as the "recently sent" flag. Emptying it when the time is up lets
    // LateUpdate control the button again, which prevents an immediate second submission.
    _onSuccessSendingLogsWaitCoroutine = CallDelayed([this] { _onSuccessSendingLogsWaitCoroutine.reset(); }, SENT_WAIT_TIME);
    if (DescriptionField) DescriptionField->SetText("");
    shell::PlaySound(SoundNames::success);
    if (SendButtonText) SendButtonText->text = LocalisationManager::Translate("SendKey");
    shell::SendStateEvent("ContactCS", "Success");
}

void AppSettingsUI::OnLogsFailed(const std::string& errorMessage)
{
    // Must be cleared before EvaluateForm, which returns early while it is set. The form then
    // becomes valid again from the text still in its fields.
    _sending = false;
    EvaluateForm();
    if (OnFailSendingLogsBg) OnFailSendingLogsBg->SetActive(true);
    shell::PlaySound(SoundNames::error);
    engine::Log::Error("===== Failed sending logs =====> {0}", errorMessage);
    shell::SendStateEvent("ContactCS", "Failed");
}

// Moves one tab to the left or right without wrapping: from General, number 0, going left gives -1
// and nothing happens. A tab that is not assigned also stops the move.
void AppSettingsUI::ToggleTab(bool goLeft)
{
    const int next = static_cast<int>(_openTab) + (goLeft ? -1 : 1);
    if (next < 0 || next >= static_cast<int>(Tabs.size()) || !Tabs[static_cast<std::size_t>(next)]) return;
    if (_openTab == Tab::ContactUs) {
        const CF2KVDManager* input = CF2KVDManager::Instance();
        const bool editing = (NameField && NameField->isFocused()) || (EmailField && EmailField->isFocused()) ||
                             (DescriptionField && DescriptionField->isFocused());
        // With a PC keyboard, a key pressed while typing in the form must not change the tab.
        if (input && input->IsUsingPCKeyboard() && editing) return;
    }
    // Turning the toggle on makes its listener call SelectTab, the same path as a click.
    Tabs[static_cast<std::size_t>(next)]->SetIsOn(true);
}

void AppSettingsUI::UpdateScroll(float scrollDelta)
{
    if (!CreditsScrollRectRef || _openTab != Tab::Credits) return;
    // Position 1 is the top and 0 the bottom, so a positive delta scrolls down. A delta of 2 moves
    // 0.5 to 0.45, and the clamp stops the movement at both ends.
    CreditsScrollRectRef->SetVerticalNormalizedPosition(
        std::clamp(CreditsScrollRectRef->verticalNormalizedPosition() - scrollDelta * CREDITS_SCROLL_STEP, 0.0f, 1.0f));
}

void AppSettingsUI::SaveSettings()
{
    UIManager* screens = UIManager::Instance();
    // The top bar's close event is not specific to this screen, so closing another one must not
    // save or reset anything here.
    if (!screens || screens->CurrentUIScreen() != UIManager::UIScreen::AppSettingsScreen) return;
    for (const engine::Ref<ui::Toggle>& tab : Tabs) {
        // Turned off silently so that SelectTab does not run during closing. With the General
        // toggle off, the next Show turns it on and the screen opens there.
        if (tab) tab->SetIsOnWithoutNotify(false);
    }
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->SavePlayerPrefChanges();
}
