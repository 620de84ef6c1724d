// The controller's buttons turned into calls of the current screen, after the driving step.
// Only calls the screens offer are made; the track picker, race set-up, lobby, waiting room,
// leaderboards, career, garage, store, controls, settings and statistics screens, the top bar's
// avatar and the first-time flow's name field take their controller calls once they have them.

#include "shell/AudioManager.h"
#include "shell/CF2KVDManager.h"
#include "shell/UIManager.h"

void CF2KVDManager::DispatchToScreen(const ControllerFrame& frame, bool inRace)
{
    if (inRace) {
        DispatchInRace(frame);
    } else {
        DispatchInMenus(frame);
    }
}

void CF2KVDManager::BackFromKeyboard()
{
    if (ConnectedControllerType != GameConstants::ExternalControllerType::None) return;
    if (const UIManager* ui = UIManager::Instance(); ui && ui->CurrentUIScreen() == UIManager::UIScreen::LoadingScreen) return;
    // Escape is both the back and the pause key of the keyboard's map.
    ControllerFrame frame;
    frame.backPressed = true;
    frame.pauseResumePressed = true;
    DispatchToScreen(frame, InRace());
}

void CF2KVDManager::DispatchInRace(const ControllerFrame& frame)
{
    const UIManager* ui = UIManager::Instance();
    if (ui == nullptr) {
        return;
    }
    const auto call = [](const std::function<void()>& f) {
        if (f) {
            f();
        }
    };
    switch (ui->CurrentUIScreen()) {
    case UIManager::UIScreen::EndOfRace:
        if (neighbours.scrollResults) {
            neighbours.scrollResults(frame.listScrollValue);
        }
        break;
    case UIManager::UIScreen::PauseMenu:
        if (frame.pauseResumePressed || frame.backPressed) {
            call(neighbours.resumeRace);
        }
        break;
    case UIManager::UIScreen::InGame:
        if (frame.nextTabReleased) {
            call(neighbours.nextCamera);
        }
        if (frame.pausePressed || frame.pauseResumePressed) {
            call(neighbours.pauseRace);
        }
        break;
    default:
        // Back does not navigate during a race.
        break;
    }
}

void CF2KVDManager::DispatchInMenus(const ControllerFrame& frame)
{
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) {
        return;
    }
    if (!ui->IsInFTUE() && frame.backPressed) {
        const bool warningShown = ui->GenericWarningUIInstance && ui->GenericWarningUIInstance->IsShowing();
        const bool homeShown = ui->HomeScreenUIInstance && ui->HomeScreenUIInstance->IsShowing();
        const bool helpShown = ui->HelpPopupInstance && ui->HelpPopupInstance->IsHelpShown();
        const bool newsShown = ui->NewsParentPanel && ui->NewsParentPanel->gameObject().activeInHierarchy();
        if (warningShown || homeShown || helpShown || ui->IsFTUEPopupShown || newsShown) {
            // The first that can be closed closes; the introduction popup and the news panel
            // cannot be closed from here yet.
            if (warningShown) {
                ui->GenericWarningUIInstance->OnBackgroundClicked();
            } else if (helpShown) {
                ui->HelpPopupInstance->Hide();
            } else if (AudioManager* audio = AudioManager::Instance()) {
                audio->PlaySound(SoundNames::close);
            }
            return;
        }
    }
    if (frame.backPressed && ui->TopBarUIInstance) {
        ui->TopBarUIInstance->OnBackButtonPressed();
    }
}
