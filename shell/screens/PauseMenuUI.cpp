/*
 * Runs the in-race pause menu: showing it prepares the buttons and the controller's links between
 * them, and a click returns to the race, restarts it or abandons it. Race state is reached through
 * the ApplicationManager and screens through the UIManager, while race info, rank points and
 * advertising go through optional callbacks that are tested before use. Quit depends on its order:
 * the race is settled first, then left, and the network room is left last.
 */
#include "shell/screens/PauseMenuUI.h"

#include "foundation/PlayerStatisticsManager.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"

namespace {

ApplicationManager* App() { return ApplicationManager::Instance(); }

// An unset callback counts as no car. A true result also proves that App() is not null, and the
// click handlers below rely on that when they use it untested.
bool PlayerCarExists()
{
    ApplicationManager* app = App();
    return app && app->neighbours.playerCarExists && app->neighbours.playerCarExists();
}

bool InFTUE()
{
    const UIManager* screens = UIManager::Instance();
    return screens && screens->IsInFTUE();
}

void StopCountdownSound()
{
    if (AudioManager* audio = AudioManager::Instance()) audio->StopSound(SoundNames::startRace321);
}

} // namespace

void PauseMenuUI::Show(bool state)
{
    // A repeated call with the current state ends here, so the race info is refreshed and the
    // countdown stopped once per opening.
    if (state == IsShowing()) return;
    SetIsShowing(state);
    if (state) {
        if (neighbours.refreshRaceInfo) neighbours.refreshRaceInfo();
        const bool multiplayer = App() && App()->CurrentRaceMode == GameConstants::RaceType::MultiPlayer;
        // One flag decides both the links and the button's visibility, so Resume and Quit do not
        // lead the controller to a hidden Restart.
        const bool withRestart = !multiplayer && !InFTUE();
        SetNavigation(withRestart);
        StopCountdownSound();
        if (RestartRaceButton) RestartRaceButton->gameObject().SetActive(withRestart);
    }
    if (MainBackgroundButton) MainBackgroundButton->gameObject().SetActive(state);
}

void PauseMenuUI::SetNavigation(bool withRestart)
{
    const UIManager* screens = UIManager::Instance();
    ui::Selectable* deadZone = screens && screens->ControlsUIInstance ? screens->ControlsUIInstance->ControllerDeadZoneSlider.get() : nullptr;
    ui::Selectable* afterResume = withRestart ? static_cast<ui::Selectable*>(RestartRaceButton.get()) : QuitButton.get();
    for (ui::Button* button : {ResumeButton.get(), RestartRaceButton.get(), QuitButton.get()}) {
        if (!button) continue;
        button->navigation.mode = ui::Navigation::Mode::Explicit;
        // Right leads to the dead zone slider of the controls panel; without a screen manager or
        // that panel the link is set to null.
        button->navigation.selectOnRight = deadZone;
    }
    // Without Restart the two outer buttons link straight to each other: down from Resume is Quit,
    // and up from Quit is Resume.
    if (ResumeButton) ResumeButton->navigation.selectOnDown = afterResume;
    if (QuitButton) QuitButton->navigation.selectOnUp = withRestart ? static_cast<ui::Selectable*>(RestartRaceButton.get()) : ResumeButton.get();
}

void PauseMenuUI::OnResumeButtonClicked()
{
    if (PlayerCarExists()) {
        App()->SetIsPaused(false);
        if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::InGame);
    }
    shell::PlaySound(SoundNames::close);
}

void PauseMenuUI::OnRestartButtonClicked()
{
    shell::PlaySound(SoundNames::click);
    if (ApplicationManager* app = App()) app->RestartGame();
}

void PauseMenuUI::OnQuitButtonClicked()
{
    ApplicationManager* app = App();
    StopCountdownSound();
    if (PlayerCarExists()) {
        app->SetIsPaused(false);
        // The rank change of -1 needs a race reported as ranked and both callbacks set. It is
        // settled while the room is still joined, since leaving the room is the last step.
        if (neighbours.isCurrentRaceMpRanked && neighbours.isCurrentRaceMpRanked() && neighbours.addLeaderboardRankXP) {
            neighbours.addLeaderboardRankXP(-1);
        }
        if (PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance()) statistics->AddStatistics(0, 0, true);
        if (InFTUE() && neighbours.updateFTUERaceResult) neighbours.updateFTUERaceResult(6);
        app->ExitRace(false, false, true, false);
    } else if (UIManager* screens = UIManager::Instance()) {
        // With no car there is no race to settle, so Quit only steps back one screen; the phase
        // reset and the calls below still run.
        screens->ShowPreviousScreen();
    }
    if (app) app->CurrentRaceWeekendPhase = GameConstants::RaceWeekendPhase::None;
    // The first-time flow sends its own event in place of the race analytics, and the advertising
    // session is not ended from here.
    if (InFTUE()) {
        shell::SendCustomEvent("OnFTUERaceEarlyQuit");
    } else {
        if (app && app->neighbours.sendRaceAnalytics) app->neighbours.sendRaceAnalytics(true, false);
        if (neighbours.endAdvertisingSession) neighbours.endAdvertisingSession();
    }
    shell::PlaySound(SoundNames::close);
    if (app && app->neighbours.leaveNetworkRoom) app->neighbours.leaveNetworkRoom();
}

void PauseMenuUI::OnEnable()
{
    // The ids are kept because OnDisable removes the listeners by them; the callbacks capture
    // this, so they must not outlive the menu.
    if (ResumeButton) resumeListener_ = ResumeButton->onClick.Add([this] { OnResumeButtonClicked(); });
    if (RestartRaceButton) restartListener_ = RestartRaceButton->onClick.Add([this] { OnRestartButtonClicked(); });
    if (QuitButton) quitListener_ = QuitButton->onClick.Add([this] { OnQuitButtonClicked(); });
}

void PauseMenuUI::OnDisable()
{
    if (ResumeButton) ResumeButton->onClick.Remove(resumeListener_);
    if (RestartRaceButton) RestartRaceButton->onClick.Remove(restartListener_);
    if (QuitButton) QuitButton->onClick.Remove(quitListener_);
}
