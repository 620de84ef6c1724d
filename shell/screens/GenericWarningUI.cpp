/*
 * Fills one shared popup with the text, buttons and sound of a given warning or confirmation, and
 * later carries out what the player decides. The type stored in _currentWarningShown links the two
 * halves: the opening methods set it, and OnDismissWarningScreen switches on it when Yes or a tap
 * arrives. Show has to run before ShowActionButtons, because the first remembers the focused
 * object and the second moves the focus into the popup. A refused career reset turns the open
 * confirmation into a plain message instead of closing it.
 */
#include "shell/screens/GenericWarningUI.h"

#include "foundation/GameConstants.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "shell/ApplicationManager.h"
#include "shell/Localisation.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"

using Type = GenericWarningUI::GenericWarningType;

// The early return protects the remembered focus. If a second warning opens while one is already
// up, reading the selection again would store one of the popup's own buttons, and hiding would
// then give the focus to an object that has just been switched off. The callers still replace the
// texts and buttons of an open popup, since they do that after this call.
void GenericWarningUI::Show(bool state)
{
    if (state == IsShowing()) return;
    SetIsShowing(state);
    if (MainBackgroundButton) MainBackgroundButton->gameObject().SetActive(state);
    if (state) {
        _lastNavigationSelectedObject = shell::SelectedObject();
        if (WarningIconImage) WarningIconImage->sprite = WarningIconSprite;
    } else {
        shell::UpdateSelectedObject(_lastNavigationSelectedObject.get(), 0.0f);
    }
}

// The two layouts exclude each other: either both buttons, or the tap hint alone. Calling it also
// moves the focus, so it is more than a change of visibility.
void GenericWarningUI::ShowActionButtons(bool state)
{
    if (YesButton) YesButton->gameObject().SetActive(state);
    if (NoButton) NoButton->gameObject().SetActive(state);
    if (TapToCloseTextGo) TapToCloseTextGo->SetActive(!state);
    if (state) {
        shell::UpdateSelectedObject(NoButton ? &NoButton->gameObject() : nullptr, 0.0f);
    } else {
        shell::UpdateSelectedObject(MainBackgroundButton ? &MainBackgroundButton->gameObject() : nullptr,
                                    GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
    }
}

void GenericWarningUI::SetTexts(std::string_view titleKey, std::string_view messageKey)
{
    if (TitleText) TitleText->text = LocalisationManager::Translate(titleKey);
    if (CentreText) CentreText->text = LocalisationManager::Translate(messageKey);
}

// The type and both texts are written also when state is false, so hiding through this method
// leaves AFK as the stored type. Buttons and sound belong to showing only.
void GenericWarningUI::ShowAFK(bool state)
{
    _currentWarningShown = Type::AFK;
    Show(state);
    if (TitleText) TitleText->text = LocalisationManager::Translate("AFKWarningtTitleKey");
    if (state) {
        ShowActionButtons(false);
        shell::PlaySound(SoundNames::error);
    }
    if (CentreText) CentreText->text = LocalisationManager::Translate("AFKWarningMessageKey");
}

void GenericWarningUI::ShowGenericWarning()
{
    _currentWarningShown = Type::GenericWarning;
    Show(true);
    ShowActionButtons(false);
    SetTexts("GenericWarningTitleKey", "GenericWarningMessageKey");
    shell::PlaySound(SoundNames::error);
}

void GenericWarningUI::ShowBannedScreen()
{
    // No type of its own: the screen change that opens it has just made it AFK, so a tap goes home.
    Show(true);
    ShowActionButtons(false);
    SetTexts("BannedWarningTitleKey", "BannedWarningMessageKey");
    shell::PlaySound(SoundNames::error);
}

// The type may be stored after Show here, because neither Show nor ShowActionButtons reads it; it
// only has to be in place before the player can press something.
void GenericWarningUI::ShowFailedJoinRoom()
{
    Show(true);
    ShowActionButtons(false);
    if (TitleText) TitleText->text = LocalisationManager::Translate("FailedJoinMPWarningTitleKey");
    _currentWarningShown = Type::FailedJoinMPRoom;
    if (CentreText) CentreText->text = LocalisationManager::Translate("FailedJoinMPWarningMessageKey");
    shell::PlaySound(SoundNames::error);
}

// Meant for the four cup types. Any other type would get the buttons but keep the title and
// message of the previous warning, as the switch has no texts for it.
void GenericWarningUI::ShowCareerWarningPopup(GenericWarningType careerWarningType)
{
    _currentWarningShown = careerWarningType;
    Show(true);
    ShowActionButtons(true);
    // OnYesButtonClicked switches both buttons off, and nothing there switches them on again, so
    // each opening that shows them has to do it.
    if (NoButton) NoButton->interactable = true;
    // The default label is set before the switch so that "ResetKey" or the resume label of an
    // earlier popup does not remain; ContinueCup then overrides it.
    if (YesButtonText) YesButtonText->text = LocalisationManager::Translate("YesKey");
    switch (careerWarningType) {
    case Type::RetireFromCup: SetTexts("CareerRetireFromCupWarningTitleKey", "CareerRetireFromCupWarningMessageKey"); break;
    case Type::ContinueCup:
        SetTexts("CareerContinueCupWarningTitleKey", "CareerContinueCupWarningMessageKey");
        if (YesButtonText) YesButtonText->text = LocalisationManager::Translate("CareerYesResumeRace");
        break;
    case Type::FailedCup: SetTexts("CareerFailedCupWarningTitleKey", "CareerFailedCupWarningMessageKey"); break;
    case Type::RestartCup: SetTexts("CareerRestartCupWarningTitleKey", "CareerRestartCupWarningMessageKey"); break;
    default: break;
    }
    if (YesButton) YesButton->interactable = true;
    shell::PlaySound(SoundNames::error);
}

// Common path of the four reset confirmations. With yesInteractable false the Yes button is still
// visible but cannot be pressed, which leaves No as the way out.
void GenericWarningUI::ShowConfirmation(GenericWarningType type, std::string_view titleKey, std::string_view messageKey,
                                        std::string_view yesKey, bool yesInteractable)
{
    _currentWarningShown = type;
    Show(true);
    ShowActionButtons(true);
    SetTexts(titleKey, messageKey);
    if (NoButton) NoButton->interactable = true;
    if (YesButton) YesButton->interactable = yesInteractable;
    if (YesButtonText) YesButtonText->text = LocalisationManager::Translate(yesKey);
    shell::PlaySound(SoundNames::error);
}

// All four resets share the same message and Yes label; only the title and the stored type tell
// them apart. Yes is enabled here even without a login, in which case pressing it can end in the
// refusal of ResetCareer.
void GenericWarningUI::ShowResetCareerModeScreen()
{
    ShowConfirmation(Type::ResetCareerMode, "ResetCareerProgressWarningTitleKey", "ResetProgressWarningMessageKey", "ResetKey", true);
}

void GenericWarningUI::ShowResetStatisticsScreen()
{
    ShowConfirmation(Type::ResetStatistics, "ResetStatisticsProgressWarningTitleKey", "ResetProgressWarningMessageKey", "ResetKey", true);
}

void GenericWarningUI::ShowResetCarCustomisationsScreen()
{
    ShowConfirmation(Type::ResetCarCustomisations, "ResetCarCustomisationsWarningTitleKey", "ResetProgressWarningMessageKey",
                     "ResetKey", true);
}

void GenericWarningUI::ShowResetAllProgressScreen()
{
    // The login is read once, at opening. A login that completes while the popup is open does not
    // enable Yes until it is opened again.
    ShowConfirmation(Type::ResetAllProgress, "ResetAllProgressWarningTitleKey", "ResetProgressWarningMessageKey", "ResetKey",
                     LoggedIn());
}

// Also the handler of the No button. On the three listed screens it only hides the popup;
// elsewhere it runs the action of the stored type. A screen that opens a confirmation must
// therefore be in this list for No to mean cancel. Without a UIManager the screen counts as None
// and takes the second path.
void GenericWarningUI::OnMainBackgroundButtonClicked()
{
    using Screen = UIManager::UIScreen;
    UIManager* screens = UIManager::Instance();
    const Screen current = screens ? screens->CurrentUIScreen() : Screen::None;
    if (current == Screen::AppSettingsScreen || current == Screen::CareerScreen || current == Screen::Store) {
        Show(false);
    } else {
        OnDismissWarningScreen();
    }
    shell::PlaySound(SoundNames::close);
}

void GenericWarningUI::OnYesButtonClicked()
{
    // Both buttons are locked before the action runs, so that a second press cannot repeat a reset
    // or a scene load.
    if (YesButton) YesButton->interactable = false;
    if (NoButton) NoButton->interactable = false;
    // A refused action leaves the popup open, saying why.
    if (OnDismissWarningScreen()) Show(false);
    shell::PlaySound(SoundNames::click);
}

// Serves both ResetCareerMode and ResetAllProgress, which differ here only in the event sent. An
// unset callback counts as a refusal, just like one that returns false.
bool GenericWarningUI::ResetCareer(std::string_view successEvent)
{
    if (neighbours.resetCareerModeData && neighbours.resetCareerModeData()) {
        shell::SendCustomEvent(successEvent);
        return true;
    }
    // The career model resets only for a logged-in player outside the first-time flow.
    UIManager* screens = UIManager::Instance();
    // The reasons are tried in order and the first match wins: a logged-out player in the
    // first-time flow reads about the login. The last message covers what remains, such as an
    // unset callback.
    if (!LoggedIn()) {
        ShowRefusal("ResetNeedsLoginMessageKey");
    } else if (screens && screens->IsInFTUE()) {
        ShowRefusal("ResetNotDuringFirstRaceMessageKey");
    } else {
        ShowRefusal("ResetNotDoneMessageKey");
    }
    return false;
}

// Replaces the message but leaves the title and the stored type. Hiding Yes and No brings back the
// tap hint and moves the focus to the background, the remaining way to close the popup.
void GenericWarningUI::ShowRefusal(std::string_view reasonKey)
{
    const std::string reason = LocalisationManager::Translate(reasonKey);
    engine::Log::Warning("Nothing was reset: {0}", reason);
    if (CentreText) CentreText->text = reason;
    ShowActionButtons(false);
    shell::PlaySound(SoundNames::error);
}

// The result matters only to OnYesButtonClicked, which hides the popup on true; the background tap
// ignores it. The method itself never hides the popup.
bool GenericWarningUI::OnDismissWarningScreen()
{
    UIManager* screens = UIManager::Instance();
    ApplicationManager* app = ApplicationManager::Instance();
    const auto resetCup = [this](bool fromBeginning, const char* reason) {
        if (neighbours.resetCurrentCareerCupProgressData) neighbours.resetCurrentCareerCupProgressData(fromBeginning, reason);
    };
    const auto careerMenu = [screens] {
        if (screens && screens->CareerUIInstance) screens->CareerUIInstance->ShowInMode(CareerScreen::CareerUIMode::CareerMenu);
    };
    switch (_currentWarningShown) {
    case Type::ResetCareerMode: return ResetCareer("HasResetCareerProgress");
    case Type::ResetStatistics:
        if (PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance()) statistics->DeleteBestTimes();
        return true;
    case Type::ResetCarCustomisations:
        if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->ResetCustomisations();
        shell::SendCustomEvent("HasResetCarCustomisations");
        return true;
    case Type::ResetAllProgress: return ResetCareer("HasResetAllProgress");
    case Type::RetireFromCup:
        resetCup(false, "RetiredFromCup");
        careerMenu();
        return true;
    case Type::ContinueCup:
        if (app) {
            // Set before the load is started, so that anything reading the phase during loading
            // already finds TimeTrial.
            app->CurrentRaceWeekendPhase = GameConstants::RaceWeekendPhase::TimeTrial;
            app->LoadNextCareerTrackScene();
        }
        return true;
    case Type::FailedCup:
        resetCup(false, "FailedCup");
        careerMenu();
        return true;
    case Type::RestartCup:
        // The completion is counted first and the cup reset afterwards. This is the one case that
        // passes true for restarting from the beginning; retiring and failing pass false.
        if (neighbours.addCurrentCupCompletion) neighbours.addCurrentCupCompletion();
        resetCup(true, "FinishedAllCups");
        careerMenu();
        return true;
    case Type::FailedJoinMPRoom:
    case Type::GenericWarning:
    case Type::AFK:
        if (screens) {
            screens->ClearNavigationHistory();
            screens->ShowUI(UIManager::UIScreen::HomeScreen);
        }
        return true;
    }
    // Each listed type returns inside the switch, so this is reached only by a value outside the
    // enumeration.
    return true;
}

// The ids are kept for OnDisable. Without the removal there, a second enabling would add a second
// set of handlers and one press would run its action twice.
void GenericWarningUI::OnEnable()
{
    if (YesButton) yesListener_ = YesButton->onClick.Add([this] { OnYesButtonClicked(); });
    if (NoButton) noListener_ = NoButton->onClick.Add([this] { OnMainBackgroundButtonClicked(); });
    if (MainBackgroundButton) backgroundListener_ = MainBackgroundButton->onClick.Add([this] { OnMainBackgroundButtonClicked(); });
}

void GenericWarningUI::OnDisable()
{
    if (YesButton) YesButton->onClick.Remove(yesListener_);
    if (NoButton) NoButton->onClick.Remove(noListener_);
    if (MainBackgroundButton) MainBackgroundButton->onClick.Remove(backgroundListener_);
}
