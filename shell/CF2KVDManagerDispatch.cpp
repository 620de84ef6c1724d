// The controller's buttons turned into calls of the current screen, after the driving step: one
// fixed list, the first match winning. The focus from element to element is the event
// system's; this adds the shortcuts, back, text fields, tabs, lists and the showroom car.

#include "shell/CF2KVDManager.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"

namespace {

using Screen = UIManager::UIScreen;
using Calls = ControllerScreenCalls;

// An unset call does nothing. Args is deduced both from the function's signature and from the
// values passed, so the two must agree exactly: an int handed to a std::function<void(float)> does
// not compile, it is not converted.
template <typename... Args>
void Call(const std::function<void(Args...)>& f, Args... args)
{
    if (f) f(args...);
}

// An unset question counts as no, so the caller goes on with its ordinary branch.
bool Ask(const std::function<bool()>& f) { return f && f(); }

// Degrees per frame the showroom car turns per unit of the turning axis.
constexpr float SHOWROOM_TURN_SPEED = 3.0f;

} // namespace

// The keyboard flag goes to the menus alone, where it decides whether a text field needs the
// on-screen keyboard.
void CF2KVDManager::Dispatch(const ControllerFrame& frame, bool keyboard)
{
    if (InRace()) {
        DispatchInRace(frame);
    } else {
        DispatchInMenus(frame, keyboard);
    }
}

void CF2KVDManager::BackFromKeyboard()
{
    // With an external controller connected, or while the loading screen is up, the key is dropped
    // before a frame is made.
    if (ConnectedControllerType != GameConstants::ExternalControllerType::None) return;
    if (const UIManager* ui = UIManager::Instance(); ui && ui->CurrentUIScreen() == UIManager::UIScreen::LoadingScreen) return;
    // Escape is both the back and the pause key of the keyboard's map.
    ControllerFrame frame;
    // Both flags can be set together because each context acts on them once: InGame pauses on
    // pauseResumePressed, PauseMenu joins the two in one condition and so resumes once, and the
    // menus read only backPressed.
    frame.backPressed = true;
    frame.pauseResumePressed = true;
    Dispatch(frame, true);
}

void CF2KVDManager::DispatchInRace(const ControllerFrame& frame)
{
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    switch (ui->CurrentUIScreen()) {
    case Screen::EndOfRace: Call(neighbours.scrollResults, frame.listScrollValue); break;
    case Screen::PauseMenu:
        if ((frame.pauseResumePressed || frame.backPressed) && ui->PauseMenuUIInstance) ui->PauseMenuUIInstance->OnResumeButtonClicked();
        break;
    case Screen::InGame:
        if (frame.nextTabReleased) Call(neighbours.nextCamera);
        if (frame.pausePressed || frame.pauseResumePressed) Call(neighbours.pauseRace);
        break;
    default:
        // Back does not navigate during a race.
        break;
    }
}

// backGoesOn starts true and is cleared only when the current screen has used the back press
// itself. The first-time flow leaves it true, so Back still reaches the top bar from there.
void CF2KVDManager::DispatchInMenus(const ControllerFrame& frame, bool keyboard)
{
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    const Calls& calls = screenCalls;
    bool backGoesOn = true;
    if (ui->IsInFTUE()) {
        // The first-time flow's own name field; nothing else but Back.
        if (Ask(calls.ftueNameFieldSelected)) {
            if (frame.confirmPressed) {
                Call(calls.ftueShowKeyboard);
            } else if (frame.previousPressed) {
                Call(calls.ftueKeyboardClosed);
            }
        }
    } else {
        GenericWarningUI* warning = ui->GenericWarningUIInstance.get();
        HelpPopup* help = ui->HelpPopupInstance.get();
        NewsUI* news = ui->NewsParentPanel.get();
        const bool warningShown = warning && warning->IsShowing();
        // The home screen counts here although it is no popup: with nothing above it to close,
        // Back ends at the close sound and the return, and does not reach the top bar.
        const bool homeShown = ui->HomeScreenUIInstance && ui->HomeScreenUIInstance->IsShowing();
        const bool helpShown = help && help->IsHelpShown();
        const bool newsShown = news && news->gameObject().activeInHierarchy();
        // Back is used up here whatever the chain below finds. A popup flag whose closer is
        // missing, such as IsFTUEPopupShown with closeFTUEPopup unset, falls through to the news
        // panel and then to the sound.
        if (frame.backPressed && (warningShown || homeShown || helpShown || ui->IsFTUEPopupShown || newsShown)) {
            // The first popup that shows closes; with none to close, the close sound.
            if (warningShown) {
                warning->OnMainBackgroundButtonClicked();
            } else if (helpShown) {
                help->Hide();
            } else if (ui->IsFTUEPopupShown && calls.closeFTUEPopup) {
                calls.closeFTUEPopup();
            } else if (newsShown && news->ParentImageTransform && news->ParentImageTransform->activeSelf()) {
                news->Hide();
            } else {
                shell::PlaySound(SoundNames::close);
            }
            return;
        }
        TopBarUI* top = ui->TopBarUIInstance.get();
        // When the avatar button cannot be pressed, the profile buttons are left to the current
        // screen: profileReleased then joins a random room in the lobby, which it cannot do while
        // the avatar takes it.
        const bool avatar = top && top->PlayerAvatarButton && top->PlayerAvatarButton->IsInteractable();
        if ((frame.profileReleased || frame.profilePressed) && avatar) {
            top->OnPlayerAvatarButtonClicked();
        } else if ((frame.helpReleased || frame.garagePressed) && Ask(calls.raceSetupCarButtonFocused)) {
            Call(calls.raceSetupGarageShortcut);
        } else {
            backGoesOn = DispatchToMenuScreen(frame, keyboard);
        }
    }
    if (frame.backPressed && backGoesOn && ui->TopBarUIInstance) ui->TopBarUIInstance->OnBackButtonPressed();
}

// Returns false when the screen has dealt with the press, so that the caller does not also
// navigate back. The caller has already tested UIManager::Instance() for null; it is dereferenced
// here without a test.
bool CF2KVDManager::DispatchToMenuScreen(const ControllerFrame& frame, bool keyboard)
{
    UIManager& ui = *UIManager::Instance();
    const Calls& calls = screenCalls;
    const bool help = frame.helpReleased || frame.helpPressed;
    const bool leave = frame.previousPressed || frame.backPressed;
    switch (ui.CurrentUIScreen()) {
    // The sign is turned for this list: an axis of 0.5 is sent as -0.5, and position - 0.025 x
    // -0.5 moves the list on by 0.0125.
    case Screen::TrackSelection: Call(calls.scrollTrackList, -frame.turnAxis); break;
    case Screen::RaceSetup: {
        const Calls::RaceSetupField field = calls.raceSetupFocusedField ? calls.raceSetupFocusedField() : Calls::RaceSetupField::None;
        if (field == Calls::RaceSetupField::None) break;
        // A keyboard types into the field itself.
        if (frame.confirmPressed && !keyboard) {
            Call(calls.raceSetupOpenKeyboard, field == Calls::RaceSetupField::Password);
        } else if (leave) {
            Call(calls.raceSetupLeaveField);
            // Back only takes the focus off the field; a later press, with no field focused,
            // navigates.
            return false;
        }
        break;
    }
    case Screen::MultiPlayerLobby:
        if (Ask(calls.lobbyPasswordPopupOpen)) {
            const auto focus = calls.lobbyPasswordFocus ? calls.lobbyPasswordFocus() : Calls::LobbyPasswordElement::Other;
            if (frame.confirmReleased) {
                // The focus was read once above, so at most one of these runs even if a call moves
                // it.
                if (focus == Calls::LobbyPasswordElement::Field) Call(calls.lobbyOpenPasswordKeyboard);
                if (focus == Calls::LobbyPasswordElement::Cancel) Call(calls.lobbyClosePasswordPopup);
                if (focus == Calls::LobbyPasswordElement::Confirm) Call(calls.lobbyConfirmPassword);
            } else if (leave) {
                Call(calls.lobbyFocusPasswordCancel);
                // Back only moves the focus to Cancel, and the lobby stays; releasing confirm
                // there is what closes the popup.
                return false;
            }
        } else if (help) {
            if (ui.HelpPopupInstance) ui.HelpPopupInstance->Show();
        } else if (frame.profileReleased || frame.randomRoomPressed) {
            Call(calls.lobbyJoinRandomRoom);
        } else if (frame.confirmPressed) {
            Call(calls.lobbyJoinSelectedRoom);
        } else {
            Call(calls.scrollLobby, frame.listScrollValue);
        }
        break;
    case Screen::MultiPlayerWaitingRoom: Call(calls.scrollWaitingRoom, frame.listScrollValue); break;
    case Screen::LeaderboardsScreen: Call(calls.scrollLeaderboards, frame.listScrollValue); break;
    case Screen::CareerScreen:
        if (!ui.CareerUIInstance || ui.CareerUIInstance->CurrentUIMode != CareerScreen::CareerUIMode::CareerMap) break;
        if (help && ui.HelpPopupInstance) ui.HelpPopupInstance->Show();
        Call(calls.scrollCareerRankings, frame.listScrollValue);
        break;
    case Screen::GarageScreen:
        if (Ask(calls.garageSubMenuOpen)) {
            if (frame.backPressed) {
                Call(calls.garageSubMenuBack);
            } else if (frame.nextPressed) {
                Call(calls.garageStepDigit, 1);
            } else if (frame.previousPressed) {
                Call(calls.garageStepDigit, -1);
            }
            // Returned whatever was pressed, so an open sub-menu also holds off the tabs, the
            // turning car and leaving the garage.
            return false;
        }
        if (frame.previousTabReleased || frame.nextTabReleased) Call(calls.garageToggleSkinType);
        // Half an axis gives 3 x 0.5 = 1.5 degrees for this frame; an axis at rest sends 0.
        Call(calls.turnShowroomCar, SHOWROOM_TURN_SPEED * frame.turnAxis);
        break;
    case Screen::Store:
        if (frame.previousTabReleased) {
            Call(calls.storePreviousTab);
        } else if (frame.nextTabReleased) {
            Call(calls.storeNextTab);
        }
        Call(calls.turnShowroomCar, SHOWROOM_TURN_SPEED * frame.turnAxis);
        break;
    case Screen::ControlsScreen:
        if (help && ui.HelpPopupInstance) {
            // On a sensitivity slider the controller's own help, elsewhere the steering assist's.
            engine::GameObject* focused = shell::SelectedObject();
            if (focused && focused->GetComponent<ui::Slider>()) {
                ui.HelpPopupInstance->Show(GameConstants::ControlMode::ExternalController);
            } else {
                ui.HelpPopupInstance->Show(std::string_view("SteerAssistHelpTitleKey"));
            }
        }
        break;
    case Screen::AppSettingsScreen:
        if (frame.previousTabReleased) {
            Call(calls.settingsPreviousTab);
        } else if (frame.nextTabReleased) {
            Call(calls.settingsNextTab);
        }
        if (Ask(calls.settingsCreditsShown)) Call(calls.scrollCredits, frame.listScrollValue);
        break;
    case Screen::StatisticsScreen:
        if (frame.confirmPressed) {
            Call(calls.statisticsActivateNameField, !keyboard);
        } else if (frame.backPressed) {
            // Back is handled whole here: it ends the editing, or calls the top bar directly.
            // Returning false then keeps the caller from calling the top bar a second time.
            if (Ask(calls.statisticsNameFieldEditing)) {
                Call(calls.statisticsLeaveNameField);
            } else if (ui.TopBarUIInstance) {
                ui.TopBarUIInstance->OnBackButtonPressed();
            }
            return false;
        }
        break;
    default: break;
    }
    return true;
}
