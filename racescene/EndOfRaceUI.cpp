// The results screen's frame: showing and hiding, the choice of list by race type and phase,
// the buttons and where each leads, and the controller's scrolling. The lists themselves are
// filled by the routines of EndOfRaceResults.cpp.

#include "racescene/EndOfRaceUI.h"

#include "foundation/PlayerStatisticsManager.h"
#include "racescene/EndOfRaceResultTexts.h"
#include "racescene/RaceHelpers.h"
#include "racescene/RaceInfoSectionHandler.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/Localisation.h"
#include "shell/UIManager.h"
#include "shell/screens/AutoScroll.h"

#include <algorithm>

using GameConstants::RaceType;
using GameConstants::RaceWeekendPhase;

namespace {

// Drives one showing of the results screen from opening to leaving. Show leads to RefreshVisuals,
// which hides what an earlier showing left, starts the list for the current race type, then sets
// the buttons and the focus. The click handlers, attached while the component is enabled, read the
// race type and weekend phase from the application and write the next phase back before a scene is
// loaded. Three flags tell whether Next has already shown its intermediate list, so one button
// serves two steps. Coroutine handles are kept so that destruction can stop them.
ApplicationManager& App()
{
    ApplicationManager* application = ApplicationManager::Instance();
    if (!application) throw engine::MissingReferenceException("Reference of type 'ApplicationManager' is missing");
    return *application;
}

// Stays silent when there is no audio manager, whereas a missing application manager throws in
// App.
void Play(SoundNames sound)
{
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(sound);
}

// Counts as outside the FTUE when there is no UI manager.
bool InFTUE()
{
    const UIManager* screens = UIManager::Instance();
    return screens && screens->IsInFTUE();
}

void SetShown(const engine::Ref<ui::Button>& button, bool shown)
{
    if (button) button->gameObject().SetActive(shown);
}

} // namespace

// Keeps the rect of the first row only, and clears each row so that no template content shows
// before a list fills it.
void EndOfRaceUI::Awake()
{
    if (!EndOfRaceResultElements.empty() && EndOfRaceResultElements.front()) {
        _endOfRaceResultRectTransform = EndOfRaceResultElements.front()->ResultElementRectTransform;
    }
    for (const auto& row : EndOfRaceResultElements) {
        if (row) row->ClearResult();
    }
}

void EndOfRaceUI::OnEnable()
{
    _buttonListeners.clear();
    const auto listen = [this](const engine::Ref<ui::Button>& button, void (EndOfRaceUI::*handler)()) {
        // A missing button still pushes a 0, so that each listener keeps the index of its button;
        // OnDisable pairs the two by position.
        _buttonListeners.push_back(button ? button->onClick.Add([this, handler] { (this->*handler)(); }) : 0);
    };
    listen(RestartRaceButton, &EndOfRaceUI::OnRestartRaceButtonClicked);
    listen(NextRaceButton, &EndOfRaceUI::OnNextRaceButtonClicked);
    listen(RetireButton, &EndOfRaceUI::OnRetireButtonClicked);
    listen(VoteRestartButton, &EndOfRaceUI::OnVoteRestartButtonClicked);
    listen(EndSessionButton, &EndOfRaceUI::OnEndSessionButtonClicked);
}

void EndOfRaceUI::OnDisable()
{
    // This order must match the order of the listen calls in OnEnable. A button added or moved in
    // only one of them would have another button's listener id removed from it.
    const engine::Ref<ui::Button> buttons[] = {RestartRaceButton, NextRaceButton, RetireButton, VoteRestartButton, EndSessionButton};
    // The size check covers a disable with no listeners stored, where the loop does nothing.
    for (std::size_t i = 0; i < _buttonListeners.size() && i < std::size(buttons); ++i) {
        if (buttons[i]) buttons[i]->onClick.Remove(_buttonListeners[i]);
    }
    _buttonListeners.clear();
}

void EndOfRaceUI::OnDestroy()
{
    // The scroll animation runs on the auto-scroll component rather than on this one, so it has to
    // be stopped through its handle here. A routine added to the class needs an entry in this list
    // too.
    for (auto* routine : {&_setHotLapsResultsRoutine, &_setSinglePlayerResultsRoutine, &_showMainRaceDriversStartingPositions,
                          &_showCareerRankingResultsRoutine, &_setTimeTrialResultsRoutine, &_sortTimeTrialResultsRoutine,
                          &_animateScrollRectToElementCoroutine, &_animatePlayersNewRankCoroutine, &_grantRankPointsRoutine}) {
        if (*routine) (*routine)->Stop();
        routine->reset();
    }
}

// Nothing further runs when ApplyShow answers false. Showing re-arms the once-a-second multiplayer
// rebuild, which a cancelled restart timer turns off; hiding drops the online results and ends the
// rank animation's display state.
void EndOfRaceUI::Show(bool state)
{
    // The root shows first, so that the rows the list fills are live from their first frame.
    if (!ApplyShow(state)) return;
    if (state) {
        RefreshVisuals();
        _requiresRefresh = true;
        ApplicationManager& application = App();
        if (application.neighbours.sendRaceAnalytics) application.neighbours.sendRaceAnalytics(false, true);
        if (AudioManager* audio = AudioManager::Instance()) audio->FadeVehicleSounds(true);
        return;
    }
    ClearMultiplayerResults();
    _isAnimatingPlayersNewRank = false;
}

// Covers both kinds of rows, the hot-laps ones and the shared ones, since the previous showing may
// have been of another race type. Empty references are skipped.
void EndOfRaceUI::HideHeadersAndRows()
{
    for (const auto& header : {HotLapsResultsContentHeader, SingleRaceResultsContentHeader, MultiplayerResultsContentHeader,
                               CareerRaceResultsContentHeader, CareerFinalResultsContentHeader, TimeTrialResultsContentHeader,
                               MainRaceResultsContentHeader}) {
        if (header) header->SetActive(false);
    }
    for (const auto& row : _hotLapsResultElements) {
        if (row) row->gameObject().SetActive(false);
    }
    for (const auto& row : EndOfRaceResultElements) {
        if (row) row->gameObject().SetActive(false);
    }
}

void EndOfRaceUI::RefreshVisuals()
{
    ApplicationManager& application = App();
    HideHeadersAndRows();
    const RaceType mode = application.CurrentRaceMode;
    if (RaceSessionStatisticsBg) RaceSessionStatisticsBg->SetActive(mode == RaceType::HotLaps);
    // These empty details for the track and car stand in when there is no statistics manager. The
    // constructor takes the track first, GetDetailsFor the car first.
    PlayerStatistics::TrackCarPlayedData raceData(application.CurrentSelectedTrack(), application.CurrentSelectedCar());
    if (PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance()) {
        raceData = statistics->GetDetailsFor(application.CurrentSelectedCar(), application.CurrentSelectedTrack());
    }
    switch (mode) {
    case RaceType::HotLaps:
        // The push of this session's fastest lap answers after the screen shows.
        _bestLapPushed.reset();
        // Cleared together with the push answer before the routine starts, so that an earlier
        // session's outcome can't appear in this one.
        _drovePersonalBest = false;
        _setHotLapsResultsRoutine = StartCoroutine(SetHotLapsResults(raceData));
        break;
    case RaceType::MultiPlayer:
        HideHeadersAndRows();
        ShowMultiplayerResults();
        break;
    case RaceType::SinglePlayer:
    case RaceType::Career:
        // Single player and career share this branch: the time-trial phase decides the list, not
        // the race type.
        if (application.IsInTimeTrial()) {
            _setTimeTrialResultsRoutine = StartCoroutine(SetTimeTrialResults());
        } else {
            _setSinglePlayerResultsRoutine = StartCoroutine(SetSinglePlayerResults());
        }
        break;
    }
    if (RaceInfoSection) RaceInfoSection->RefreshVisuals();
    SetButtons();
    const bool multiplayer = mode == RaceType::MultiPlayer;
    ui::Button* focus = multiplayer ? (VoteRestartButton && VoteRestartButton->interactable ? VoteRestartButton.get()
                                                                                            : EndSessionButton.get())
                                    : NextRaceButton.get();
    // Focus is set after SetButtons, so it goes to a button that this race type shows: Next is
    // hidden online, End Session and the vote elsewhere.
    application.UpdateSelectedObject(focus ? &focus->gameObject() : nullptr, 0.15f);
}

// Changes which buttons are visible, never whether they can be pressed. A single-player heat race
// shows Next and Retire; its main race shows Next and, outside the FTUE, Restart; a career race
// shows Next alone.
void EndOfRaceUI::SetButtons()
{
    const ApplicationManager& application = App();
    const RaceType mode = application.CurrentRaceMode;
    const bool multiplayer = mode == RaceType::MultiPlayer;
    const bool qualifying = application.IsInTimeTrial() || application.IsInHeatRace();
    SetShown(NextRaceButton, !multiplayer);
    SetShown(EndSessionButton, multiplayer);
    SetShown(VoteRestartButton, multiplayer);
    SetShown(RestartRaceButton, mode != RaceType::Career && !multiplayer && !qualifying && !InFTUE());
    SetShown(RetireButton, mode == RaceType::SinglePlayer && qualifying);
}

// The picture needs the race setup screen, which holds both sprites; without it the old picture
// stays and only the caption changes.
void EndOfRaceUI::SetNextButton(bool flag, const char* captionTerm)
{
    const UIManager* screens = UIManager::Instance();
    if (NextRaceButtonImage && screens && screens->RaceSetupUIInstance) {
        NextRaceButtonImage->sprite = flag ? screens->RaceSetupUIInstance->FlagSpriteButton : screens->RaceSetupUIInstance->NoFlagSpriteButton;
    }
    if (NextRaceButtonText) NextRaceButtonText->text = LocalisationManager::Translate(captionTerm);
}

void EndOfRaceUI::SetButtonsUsable(bool next, bool restart)
{
    if (NextRaceButton) NextRaceButton->interactable = next;
    if (RestartRaceButton) RestartRaceButton->interactable = restart;
}

void EndOfRaceUI::ScrollToBottom()
{
    if (ResultsAutoScrollRef && ResultsAutoScrollRef->ScrollRectRef) ResultsAutoScrollRef->ScrollRectRef->SetVerticalNormalizedPosition(0.0f);
}

void EndOfRaceUI::AnimateScrollTo(int elementPosition, int elements, ui::RectTransform* height)
{
    if (!ResultsAutoScrollRef || !height) return;
    _animateScrollRectToElementCoroutine = ResultsAutoScrollRef->StartCoroutine(ResultsAutoScrollRef->AnimateToElementPosition(
        elementPosition, elements, END_OF_RACE_ELEMENTS_REQUIRED_TO_AUTO_SCROLL, *height));
}

void EndOfRaceUI::UpdateScroll(float scrollDelta)
{
    if (!ResultsAutoScrollRef || !ResultsAutoScrollRef->ScrollRectRef) return;
    ui::ScrollRect& view = *ResultsAutoScrollRef->ScrollRectRef;
    // Position 0 is the bottom, so a positive delta scrolls down. From 0.5 a delta of 2 gives
    // 0.45; from 0.03 it would give -0.02 and is clamped to 0.
    view.SetVerticalNormalizedPosition(std::clamp(view.verticalNormalizedPosition() - 0.025f * scrollDelta, 0.0f, 1.0f));
}

// Forgets that an intermediate list was shown, so the next press of Next starts again with its
// first step. Retiring uses it too.
void EndOfRaceUI::ResetAfterAFK()
{
    _isShowingSortedTimeTrialResults = false;
    _isShowingMainRaceDriversStartingPositions = false;
    _isShowingCareerResults = false;
}

void EndOfRaceUI::ExitToMenus() { App().ExitRace(false, false, true, false); }

// In a weekend phase or a career the first press shows a further list and returns, and the second
// moves on. The phases are tested before the career mode, so a career's time trial and heat race
// go through the weekend steps and its ranking comes only after them.
void EndOfRaceUI::OnNextRaceButtonClicked()
{
    Play(SoundNames::close);
    ApplicationManager& application = App();
    if (application.IsInTimeTrial()) {
        if (!_isShowingSortedTimeTrialResults) {
            _sortTimeTrialResultsRoutine = StartCoroutine(SortTimeTrialResults());
            _isShowingSortedTimeTrialResults = true;
            return;
        }
        _isShowingSortedTimeTrialResults = false;
        // The phase changes before the exit and the load at the end of the method, and only after
        // the sorted standings were shown.
        application.CurrentRaceWeekendPhase = RaceWeekendPhase::HeatRace;
    } else if (application.IsInHeatRace()) {
        if (!_isShowingMainRaceDriversStartingPositions) {
            _showMainRaceDriversStartingPositions = StartCoroutine(ShowMainRaceDriversStartingPositions());
            _isShowingMainRaceDriversStartingPositions = true;
            return;
        }
        _isShowingMainRaceDriversStartingPositions = false;
        application.CurrentRaceWeekendPhase = RaceWeekendPhase::MainRace;
    } else if (application.CurrentRaceMode == RaceType::Career) {
        if (!_isShowingCareerResults) {
            _showCareerRankingResultsRoutine = StartCoroutine(ShowCareerRankingResults());
            _isShowingCareerResults = true;
            return;
        }
        _isShowingCareerResults = false;
        application.CurrentRaceWeekendPhase = RaceWeekendPhase::None;
        // A finished career race leaves through its own exit arguments and returns, so it doesn't
        // reach the scene loading below.
        application.ExitRace(false, false, false, true);
        return;
    } else {
        application.CurrentRaceWeekendPhase = RaceWeekendPhase::None;
        ExitToMenus();
        return;
    }
    // The next race of the weekend: the track loads again for the new phase.
    ExitToMenus();
    if (application.CurrentRaceMode == RaceType::Career) {
        application.LoadNextCareerTrackScene();
    } else {
        application.LoadSceneToStartRace();
    }
}

// Outside the main race the running game restarts in place. After a main race the phase is set
// back first, then the race is left, then the scene loads.
void EndOfRaceUI::OnRestartRaceButtonClicked()
{
    Play(SoundNames::click);
    ApplicationManager& application = App();
    if (application.IsInMainRace()) {
        // A new weekend from its time trial.
        application.CurrentRaceWeekendPhase = RaceWeekendPhase::TimeTrial;
        ExitToMenus();
        application.LoadSceneToStartRace();
        return;
    }
    application.RestartGame();
}

// With a player car on the track the game is unpaused and the race left; without one, only the
// previous screen returns. The phase is cleared last in both cases.
void EndOfRaceUI::OnRetireButtonClicked()
{
    ResetAfterAFK();
    ApplicationManager& application = App();
    if (application.neighbours.playerCarExists && application.neighbours.playerCarExists()) {
        application.SetIsPaused(false);
        ExitToMenus();
    } else if (UIManager* screens = UIManager::Instance()) {
        screens->ShowPreviousScreen();
    }
    application.CurrentRaceWeekendPhase = RaceWeekendPhase::None;
    Play(SoundNames::close);
}

// The race is left before the network room, so the exit still runs with the room joined.
void EndOfRaceUI::OnEndSessionButtonClicked()
{
    ApplicationManager& application = App();
    ExitToMenus();
    Play(SoundNames::close);
    if (application.neighbours.leaveNetworkRoom) application.neighbours.leaveNetworkRoom();
}

// The value is stored even when the text is missing.
void EndOfRaceUI::RefreshPersonalBestTime(float personalBestTime)
{
    PersonalBestTime = personalBestTime;
    if (PersonalBestTimeText) PersonalBestTimeText->text = RaceHelpers::FormatTime(personalBestTime);
}
