/*
 * Runs the career screen in two modes, the cup menu and the map of one cup. Show opens the menu
 * through ShowInMode, which swaps the panels and starts a coroutine that holds back the cup
 * buttons, or clears the map's loading panel, once the career data is ready. A cup click goes to
 * ShowCareerMap, which either asks about a restart or switches to the map and fills it from
 * CareerModeManager's current cup. Races, retiring and restarting go through popups or
 * ApplicationManager. LateUpdate keeps the three action buttons in step with saving while the
 * screen is showing.
 */
#include "frontend/CareerUI.h"

#include "foundation/CareerModeManager.h"
#include "foundation/DescriptionTerms.h"
#include "foundation/TimingHelpers.h"
#include "frontend/MenuPictures.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/CF2KVDManager.h"
#include "shell/Localisation.h"
#include "shell/UIHelpers.h"
#include "shell/UIManager.h"

#include <fmt/format.h>

#include <algorithm>

using GameConstants::CarTypes;
using GameConstants::RaceWeekendPhase;
using WarningType = GenericWarningUI::GenericWarningType;

namespace {

// Looked up afresh on each use; the result can be null, so callers check it.
CareerModeManager* Career() { return CareerModeManager::Instance(); }

void PlaySound(SoundNames sound)
{
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(sound);
}

void Focus(engine::GameObject* target, float delay)
{
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UpdateSelectedObject(target, delay);
}

void ShowCareerPopup(WarningType type)
{
    UIManager* screens = UIManager::Instance();
    if (screens && screens->GenericWarningUIInstance) screens->GenericWarningUIInstance->ShowCareerWarningPopup(type);
}

} // namespace

// The order is fixed but entries can be null when an element is not wired, so callers test each
// one.
std::array<CareerCupButtonElement*, 5> CareerUI::CupElements() const
{
    return {AModCareerCupElement.get(), BModCareerCupElement.get(), CrateLateCareerCupElement.get(), SuperLateCareerCupElement.get(),
            StreetStockCareerCupElement.get()};
}

// ---- Showing and modes ----

void CareerUI::Show(bool state, bool /*animateResults*/)
{
    // A repeated call with the same state does nothing, so Show(true) on an open map does not
    // throw the player back to the menu.
    if (state == IsShowing()) return;
    if (state) {
        // Comes before ShowInMode, which reads IsFTUEPopupShown to decide whether the menu may
        // take the focus.
        if (UIManager* screens = UIManager::Instance()) screens->ShowFTUEPopup();
        ShowInMode(CareerUIMode::CareerMenu);
    }
    ApplyShow(state);
}

void CareerUI::ShowInMode(CareerUIMode mode)
{
    // Set before the coroutine starts, because that coroutine reads the mode to know which panel
    // to update.
    CurrentUIMode = mode;
    UIManager* screens = UIManager::Instance();
    if (screens && screens->BottomBarUIInstance) screens->BottomBarUIInstance->RefreshInfoText();
    if (CareerMenuBg) CareerMenuBg->SetActive(mode == CareerUIMode::CareerMenu);
    if (CareerMapBg) CareerMapBg->SetActive(mode == CareerUIMode::CareerMap);
    // One wait at a time: a mode change during loading replaces the old coroutine instead of
    // adding a second one.
    KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_waitForCareerDataRoutine);
    _waitForCareerDataRoutine = StartCoroutine(WaitForCareerDataToLoad());
    // With the first-time popup up, the focus is left alone. In map mode ShowCareerMap sets the
    // focus itself.
    if (mode == CareerUIMode::CareerMenu && !(screens && screens->IsFTUEPopupShown)) {
        Focus(FirstSelectedGo.get(), GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
    }
}

engine::Routine CareerUI::WaitForCareerDataToLoad()
{
    // A missing manager counts as not ready, so the wait simply goes on until one exists, all cups
    // are loaded and no save is running.
    const auto ready = [] {
        CareerModeManager* career = Career();
        return career && career->AllCupsLoaded() && !career->IsSaving();
    };
    while (!ready()) {
        // The mode is read again on every round, ten times a second, and not remembered from the
        // start.
        if (CurrentUIMode == CareerUIMode::CareerMap) {
            if (LoadingCareerMapDataBg) LoadingCareerMapDataBg->SetActive(true);
        } else {
            EnableCareerMenu(false);
        }
        co_await engine::WaitForSeconds(0.1f);
    }
    // This half second passes even when the data was ready at once, so the cup buttons are
    // refreshed as enabled no sooner than that after a mode change.
    co_await engine::WaitForSeconds(0.5f);
    if (CurrentUIMode == CareerUIMode::CareerMap) {
        if (LoadingCareerMapDataBg) LoadingCareerMapDataBg->SetActive(false);
    } else {
        EnableCareerMenu(true);
    }
}

void CareerUI::EnableCareerMenu(bool enabled)
{
    for (CareerCupButtonElement* element : CupElements()) {
        if (element) element->RefreshVisuals(enabled);
    }
}

void CareerUI::ShowCareerMap(CarTypes careerCupType)
{
    // Stored before the completed check, so the choice also stands when only the restart popup
    // opens.
    CurrentCareerCupTypeSelected = careerCupType;
    CareerModeManager* career = Career();
    const CareerCupData* cup = career ? career->GetCareerCupData(careerCupType) : nullptr;
    if (cup && cup->DifficultyLevel == GameConstants::CareerDifficultyLevel::Completed) {
        // A completed career of the class can only be started again.
        ShowCareerPopup(WarningType::RestartCup);
    } else {
        // The mode switch comes first; the map is then filled at once, without waiting for the
        // loading coroutine to finish.
        ShowInMode(CareerUIMode::CareerMap);
        RefreshCareerMap(careerCupType);
        if (StartRaceButton) Focus(&StartRaceButton->gameObject(), GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
    }
    PlaySound(SoundNames::click);
}

// ---- The map ----

void CareerUI::RefreshCareerMap(CarTypes careerCupType)
{
    CareerModeManager* career = Career();
    // Everything here is read from the manager's current cup, except the races-remaining text,
    // which uses the class passed in. Without a current cup the map keeps what it showed before.
    const CareerCupData* cup = career ? career->CurrentCareerCupDataInstance() : nullptr;
    if (!cup) return;
    if (CareerSeriesText) CareerSeriesText->text = career->GetCareerCupSeriesNameForCarType(career->GetCurrentCarType(), cup->DifficultyLevel);
    if (RacesRemainingText) RacesRemainingText->text = career->GetRacesRemainingLocalisedText(careerCupType);
    RefreshMapProgress();
    RefreshCareerRankings();

    const GameConstants::Tracks next = career->GetCurrentRaceTrack();
    if (UIManager* screens = UIManager::Instance()) {
        if (NextTrackBackgroundImage) {
            menupictures::Show(*NextTrackBackgroundImage, screens->GetSpriteForTrack(next, UIManager::TrackIconType::Small),
                               menupictures::kTrackBackground);
        }
        if (NextTrackIcon) {
            menupictures::Show(*NextTrackIcon, screens->GetSpriteForTrack(next, UIManager::TrackIconType::Transparent),
                               menupictures::kTrackIcon);
        }
    }
    if (NextTrackText) NextTrackText->text = LocalisationManager::Translate(DescriptionTerm(next));
    if (RaceTimeText) {
        const GameConstants::DayNight time = career->LastTimeOfDay;
        // Any value other than SunSet or Night is shown as a day race.
        RaceTimeText->text = LocalisationManager::Translate(time == GameConstants::DayNight::SunSet ? "CareerSunsetRaceTimeKey"
                                                            : time == GameConstants::DayNight::Night ? "CareerNightRaceTimeKey"
                                                                                                     : "CareerDayRaceTimeKey");
    }
    if (ApplicationManager* app = ApplicationManager::Instance()) {
        // Pairs each label with its weekend phase, so one loop fills all three; a further phase
        // needs only a row here.
        const std::pair<ui::Text*, RaceWeekendPhase> laps[] = {{TimeTrialLapsText.get(), RaceWeekendPhase::TimeTrial},
                                                               {HeatRaceLapsText.get(), RaceWeekendPhase::HeatRace},
                                                               {MainRaceLapsText.get(), RaceWeekendPhase::MainRace}};
        for (const auto& [text, phase] : laps) {
            if (text) text->text = GetCareerPhaseLapCountText(phase, app->NextNumOfLapsInRaceWeekend(phase));
        }
    }
    const bool done = career->HasPlayerCompletedAllRaces();
    // Retiring needs a cup under way: at RaceIndex 0 the button is hidden, from 1 on it shows
    // until all races are done. Start and restart exclude each other through the same flag.
    if (RetireButton) RetireButton->gameObject().SetActive(cup->RaceIndex > 0 && !done);
    if (StartRaceButton) StartRaceButton->gameObject().SetActive(!done);
    if (RestartCupButton) RestartCupButton->gameObject().SetActive(done);
    if (NextRaceMarker) NextRaceMarker->gameObject().SetActive(!done);
    for (const engine::Ref<CareerMapPinElement>& pin : CareerMapPins) {
        // Finds the pin of the next track; a finished cup or an unset marker skips every pin.
        if (!NextRaceMarker || done || !pin || pin->TrackLocation != next) continue;
        // The marker stands on the next race's pin.
        auto* markerRect = NextRaceMarker->GetComponent<ui::RectTransform>();
        const auto* pinRect = pin->GetComponent<ui::RectTransform>();
        // anchoredPosition is measured from the anchors, so the marker lands on the pin only if
        // both have matching anchors and parent space.
        if (markerRect && pinRect) markerRect->anchoredPosition = pinRect->anchoredPosition;
        NextRaceMarker->PlayAnimation();
    }
}

std::string CareerUI::GetCareerPhaseLapCountText(RaceWeekendPhase raceWeekendPhase, int lapCount)
{
    // Only a count of exactly 1 takes the singular word; 0 and 5 both take LapsKey. The smallcaps
    // tags are left in the string for the text widget.
    return fmt::format("{0}: {1} <smallcaps>{2}</smallcaps>", LocalisationManager::Translate(DescriptionTerm(raceWeekendPhase)),
                       lapCount, LocalisationManager::Translate(lapCount == 1 ? "LapKey" : "LapsKey"));
}

void CareerUI::RefreshMapProgress()
{
    CareerModeManager* career = Career();
    if (!career) return;
    const bool australia = career->GetCurrentRaceTrack() == GameConstants::Tracks::DownUnderSpeedway;
    // Index 1 is the highlighted picture, so the two conditions are mirrored and exactly one
    // continent is lit at a time.
    if (AmericaMapImage) AmericaMapSprites[australia ? 0 : 1].ApplyTo(*AmericaMapImage);
    if (AustraliaMapImage) AustraliaMapSprites[australia ? 1 : 0].ApplyTo(*AustraliaMapImage);
    for (const engine::Ref<CareerMapPinElement>& pin : CareerMapPins) {
        // Each pin works out its own state and calls ShowDottedLine for its stage, so the lines
        // are refreshed by this loop too.
        if (pin) pin->RefreshMapPin();
    }
}

void CareerUI::ShowDottedLine(int index, bool show)
{
    // Needed before the clamp: with no lines, last would be -1, and std::clamp is undefined when
    // its upper bound is below the lower one.
    if (DottedLines.empty()) return;
    const int last = static_cast<int>(DottedLines.size()) - 1;
    // Out-of-range stages fall on the end lines: with 4 lines, index 6 becomes 3 and -1 becomes 0.
    // Stages that share a line this way overwrite each other, and the last call decides.
    if (const engine::Ref<ui::Image>& line = DottedLines[static_cast<std::size_t>(std::clamp(index, 0, last))]) line->SetEnabled(show);
}

void CareerUI::RefreshCareerRankings()
{
    CareerModeManager* career = Career();
    const CareerCupData* cup = career ? career->CurrentCareerCupDataInstance() : nullptr;
    if (!cup) return;
    const std::vector<CareerCupData::Standing> standings = cup->SortedStandings();
    // A cup of more participants than rows shows the first of them.
    for (std::size_t k = 0; k < CareerRankingElements.size(); ++k) {
        CareerRankingUIElement* row = CareerRankingElements[k].get();
        if (!row) continue;
        // Rows beyond the standings are hidden, not left with old values: 8 standings in 10 rows
        // switch off the last two. Positions count from 1, so k = 0 is shown as 1.
        row->gameObject().SetActive(k < standings.size());
        if (k < standings.size()) row->SetValues(static_cast<int>(k) + 1, standings[k].first, standings[k].second);
    }
}

void CareerUI::UpdateScroll(float scrollDelta)
{
    if (CareerRankingsScroll) KVD::Util::Helpers::ScrollHelpers::UpdateScroll(*CareerRankingsScroll, scrollDelta);
}

void CareerUI::OnHelpButtonClicked()
{
    UIManager* screens = UIManager::Instance();
    if (screens && screens->HelpPopupInstance) screens->HelpPopupInstance->Show();
}

// ---- Buttons ----

void CareerUI::OnStartRaceButtonClicked()
{
    UIManager* screens = UIManager::Instance();
    // Closes an open help popup before the race or the warning comes up.
    if (screens && screens->HelpPopupInstance && screens->HelpPopupInstance->IsHelpShown()) screens->HelpPopupInstance->Hide();
    CareerModeManager* career = Career();
    const CareerCupData* cup = career ? career->CurrentCareerCupDataInstance() : nullptr;
    // When this check returns true the race is not started here; the ContinueCup popup opens
    // instead.
    if (cup && cup->CheckPossiblityToWinCup()) {
        ShowCareerPopup(WarningType::ContinueCup);
    } else if (ApplicationManager* app = ApplicationManager::Instance()) {
        // Only a weekend not yet begun is set to the time trial; one in progress keeps its phase
        // and resumes there.
        if (app->CurrentRaceWeekendPhase == RaceWeekendPhase::None) app->CurrentRaceWeekendPhase = RaceWeekendPhase::TimeTrial;
        app->LoadNextCareerTrackScene();
    }
    PlaySound(SoundNames::select);
}

// Only opens the popup; the cup itself is not changed here.
void CareerUI::OnRetireButtonClicked() { ShowCareerPopup(WarningType::RetireFromCup); }

void CareerUI::OnRestartCupButtonClicked() { ShowCareerPopup(WarningType::FailedCup); }

void CareerUI::OnCupButtonClicked(CareerCupButtonElement& element)
{
    ShowCareerMap(element.CareerCupCarType);
    // Remembered so that the next return to the menu puts the focus on the cup chosen last.
    FirstSelectedGo = &element.gameObject();
}

// ---- Lifetime ----

void CareerUI::Start()
{
    // The lines start hidden; RefreshMapProgress shows those of completed stages when the map is
    // filled.
    for (const engine::Ref<ui::Image>& line : DottedLines) {
        if (line) line->SetEnabled(false);
    }
    if (CareerRankingsScroll) CareerRankingsScroll->scrollSensitivity = GameConstants::NAVIGATION_SCROLL_SPEED_FOR_MOUSE_WHEEL;
}

void CareerUI::OnEnable()
{
    const auto listen = [this](ui::Button* button, std::function<void()> action) {
        // Keeps the button with its listener id, since OnDisable needs both to remove exactly the
        // listeners added here. Unset buttons are skipped.
        if (button) _listeners.emplace_back(button, button->onClick.Add(std::move(action)));
    };
    for (CareerCupButtonElement* element : CupElements()) {
        // The lambda holds a raw pointer to the element, which must therefore outlive the
        // listener.
        if (element) listen(element->CareerCupButton.get(), [this, element] { OnCupButtonClicked(*element); });
    }
    listen(RetireButton.get(), [this] { OnRetireButtonClicked(); });
    listen(StartRaceButton.get(), [this] { OnStartRaceButtonClicked(); });
    listen(RestartCupButton.get(), [this] { OnRestartCupButtonClicked(); });
    listen(HelpButton.get(), [this] { OnHelpButtonClicked(); });
    if (CF2KVDManager* input = CF2KVDManager::Instance()) {
        // Routes the input manager's rankings scroll to this screen.
        input->screenCalls.scrollCareerRankings = [this](float value) { UpdateScroll(value); };
    }
}

void CareerUI::OnDisable()
{
    for (auto& [button, id] : _listeners) {
        if (button) button->onClick.Remove(id);
    }
    // Cleared so that the next OnEnable starts with an empty list and no id is removed twice.
    _listeners.clear();
}

// Ends a wait for data that may still be running when the screen goes away.
void CareerUI::OnDestroy() { KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_waitForCareerDataRoutine); }

void CareerUI::LateUpdate()
{
    if (!IsShowing()) return;
    CareerModeManager* career = Career();
    const bool saving = career && career->IsSaving();
    const bool canRace = career && career->CanRaceCareer();
    // Built once per frame and shared by the three labels.
    const std::string savingText =
        saving ? LocalisationManager::Translate("SavingKey") + (ApplicationManager::Instance() ? ApplicationManager::Instance()->GetEllipse() : "")
               : std::string();
    const std::tuple<ui::Button*, ui::Text*, const char*> buttons[] = {{RetireButton.get(), RetireButtonText.get(), "RetireButtonKey"},
                                                                      {StartRaceButton.get(), StartRaceButtonText.get(), "StartRaceButtonKey"},
                                                                      {RestartCupButton.get(), RestartCupButtonText.get(), "RestartCupButtonKey"}};
    for (const auto& [button, label, term] : buttons) {
        // Rewritten every frame while showing, so a text set elsewhere on these labels does not
        // last. The same goes for interactable below, which follows CanRaceCareer.
        if (label) label->text = saving ? savingText : LocalisationManager::Translate(term);
        if (button) button->interactable = canRace;
    }
}
