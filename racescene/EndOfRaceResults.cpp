// The lists of the results screen, each filled row by row so that the results build up on
// screen: the hot-laps laps with the session, personal and world best; a race's finishing
// order; the time trial, its sorted standings with the heat groups, and the main race's grid.

#include "racescene/EndOfRaceUI.h"

#include "foundation/CareerConstants.h"
#include "foundation/CareerModeManager.h"
#include "foundation/DescriptionTerms.h"
#include "foundation/ImportSpreadSheetDataManager.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "racescene/EndOfRaceResultTexts.h"
#include "racescene/PlayerAPI.h"
#include "racescene/RaceHelpers.h"
#include "racescene/RaceInfoSectionHandler.h"
#include "racescene/TrackManager.h"
#include "shell/ApplicationManager.h"
#include "shell/Localisation.h"
#include "shell/screens/AutoScroll.h"

#include <fmt/format.h>

#include <algorithm>

using GameConstants::RaceType;

namespace {

// Dereferenced without a check, so the list routines may only run while the application manager
// exists.
ApplicationManager& App() { return *ApplicationManager::Instance(); }

// Takes the zero-based place: 0, 2 and 4, shown as 1, 3 and 5, go to A, and the places between
// them to B.
const char* Group(std::size_t place) { return place % 2 == 0 ? "A" : "B"; }

// The cup being raced, when the career has it in.
CareerCupData* CurrentCup()
{
    CareerModeManager* career = CareerModeManager::Instance();
    return career ? career->CurrentCareerCupDataInstance() : nullptr;
}

// The cup points a participant holds, under the name the race's scoring gave it.
std::string CupPoints(const CareerCupData* cup, const std::string& participant)
{
    if (!cup) return "0";
    const auto entry = cup->CareerCupDriversAndScore.find(participant);
    // A participant the cup has no entry for counts as 0 points rather than as an error, the same
    // text as when there is no cup.
    return std::to_string(entry == cup->CareerCupDriversAndScore.end() ? 0 : entry->second);
}

} // namespace

// Shared opening of the lists that end in ListUsable: it locks both buttons, shows the header for
// this kind of list and sets the title. The buttons stay locked through the waits between rows, so
// a routine that begins here must reach ListUsable.
void EndOfRaceUI::BeginList(const engine::Ref<engine::GameObject>& header, bool flag, const char* captionTerm, const char* titleTerm)
{
    SetButtonsUsable(false, false);
    if (header) header->SetActive(true);
    SetNextButton(flag, captionTerm);
    if (ResultsTitleText) ResultsTitleText->text = LocalisationManager::Translate(titleTerm);
}

// Fills the race panel with the coming race of the weekend, so the lap count is asked for the
// phase passed in and not for the race just finished. Each text is optional and skipped when the
// panel lacks it.
void EndOfRaceUI::PreviewRace(const char* phaseTerm, GameConstants::RaceWeekendPhase phase)
{
    if (!RaceInfoSection) return;
    const ApplicationManager& application = App();
    RaceInfoSectionHandler& panel = *RaceInfoSection;
    if (panel.RaceTypeText) panel.RaceTypeText->text = panel.UpdateRaceTypeText(phaseTerm);
    if (panel.CarModelText) panel.CarModelText->text = panel.UpdateCarModelText(phaseTerm);
    if (panel.DifficultyLapsAndText) {
        panel.DifficultyLapsAndText->text =
            panel.UpdateDifficultyAndLapsText(std::string(DescriptionTerm(application.CurrentAIDifficulty)),
                                              std::to_string(application.NextNumOfLapsInRaceWeekend(phase)));
    }
}

void EndOfRaceUI::EndList(int playerRow, int rows)
{
    ScrollToBottom();
    AnimateScrollTo(playerRow, rows, _endOfRaceResultRectTransform.get());
}

// Counterpart of BeginList: unlocks both buttons and moves the selection to the next button, or to
// nothing when the screen has none. The routines call it after a last wait, once the list is
// complete.
void EndOfRaceUI::ListUsable()
{
    SetButtonsUsable(true, true);
    App().UpdateSelectedObject(NextRaceButton ? &NextRaceButton->gameObject() : nullptr, 0.0f);
}

// Fills one row per step in finishing order. What depends on the live race is fixed before the
// first wait: the car list, the player's place and, after a heat, the main race standings. The
// loop then writes a row, scrolls down and waits, and EndList goes to the player's row.
engine::Routine EndOfRaceUI::SetSinglePlayerResults()
{
    ApplicationManager& application = App();
    const bool career = application.CurrentRaceMode == RaceType::Career;
    const bool careerMainRace = career && application.IsInMainRace();
    const bool heatRace = application.IsInHeatRace();
    BeginList(careerMainRace ? CareerRaceResultsContentHeader : SingleRaceResultsContentHeader, false,
              heatRace || career ? "NextButtonKey" : "EndRaceButtonKey", "EndOfRaceResultsTitleKey");

    // This showing's snapshot of the race order.
    std::vector<engine::Ref<TavroCarControllerAI>> snapshot;
    // The list is copied, not referred to, so a change in the live order while the rows are still
    // appearing cannot shift them.
    if (const TrackManager* track = TrackManager::Instance(); track && track->TavroStatisticsInstance) {
        snapshot = track->TavroStatisticsInstance->OpponentsVar;
    }
    // Raw pointers for the position lookup only. They are not used after the first wait; the rows
    // read the refs in the snapshot instead.
    std::vector<TavroCarControllerAI*> cars;
    for (const auto& car : snapshot) cars.push_back(car.get());
    const int count = std::min(static_cast<int>(EndOfRaceResultElements.size()), static_cast<int>(cars.size()));
    // The finish is zero-based. With 10 rows and a finish of 11, playerRow becomes 9 while the
    // position text still says 12. With no rows playerRow becomes -1, the loop is skipped and
    // EndList gets 0 and 0.
    const int finish = application.GetPlayerFinishPosition(cars);
    // A player who finished below the last row is shown in the last row.
    const int playerRow = std::min(finish, count - 1);
    if (heatRace) application.UpdateMainRaceStandings();
    // The player's finish has scored the race already: the rows show the points after it.
    const CareerCupData* cup = careerMainRace ? CurrentCup() : nullptr;
    engine::Log::Warning("SetSinglePlayerResults Real player Pos: {0}. Player will be placed in {1}. Count of AI is {2} ", finish,
                         playerRow, count);
    co_await engine::WaitForSeconds(0.5f);

    for (int r = 0; r < count; ++r) {
        const bool isPlayer = r == playerRow;
        const TavroCarControllerAI* car = r < static_cast<int>(snapshot.size()) ? snapshot[r].get() : nullptr;
        const std::string position = std::to_string((isPlayer ? finish : r) + 1);
        const std::string name = isPlayer ? resulttexts::PlayerName() : car ? resulttexts::DriverRealName(car->driverName) : std::string();
        // A ref that has no car behind it any more still gets its row, with dashes for the times.
        const std::string total = car ? RaceHelpers::FormatTime(car->GetCurrentTotalRaceTime()) : std::string("-");
        const std::string fastest = car ? RaceHelpers::FormatTime(car->fastestLapTime) : std::string("-");
        EndOfRaceResultElement* row = EndOfRaceResultElements[r].get();
        if (row && careerMainRace) {
            // The cup files the player under PLAYER_TAG and not under the stored name; looking up
            // the shown name would miss the entry and give 0 points.
            const std::string participant = isPlayer ? std::string(CareerCupData::PLAYER_TAG) : name;
            row->ShowCareerRaceResult(isPlayer, position, name, total, fastest, CupPoints(cup, participant),
                                      fmt::format("+{0}", GameConstants::CareerPointsForPlace(static_cast<std::size_t>(r))));
        } else if (row) {
            row->ShowSingleRaceResult(isPlayer, position, name, total, fastest);
        }
        ScrollToBottom();
        co_await engine::WaitForSeconds(TIME_TAKEN_TO_DISPLAY_NEXT_RESULT);
    }

    // The scroll target counts rows from 1, while playerRow counts from 0.
    EndList(playerRow + 1, count);
    co_await engine::WaitForSeconds(TIME_TAKEN_TO_ENABLE_BUTTONS);
    ListUsable();
}

// Shows the time trial in the field's own order, player first, and gives each opponent shown a lap
// time on the way. The times are written back into RaceWeekendResults, which is what
// SortTimeTrialResults orders and shows, so this list has to run before that one.
engine::Routine EndOfRaceUI::SetTimeTrialResults()
{
    ApplicationManager& application = App();
    BeginList(TimeTrialResultsContentHeader, false, "NextButtonKey", "EndOfRaceResultsTitleKey");

    // One row fewer than there are rows, and never past the weekend's field.
    const std::size_t rows = std::min(EndOfRaceResultElements.empty() ? 0 : EndOfRaceResultElements.size() - 1,
                                      application.RaceWeekendResults.size());
    // Without the tables the opponents' times stay 0; the list is still shown.
    const ImportSpreadSheetDataManager* tables = ImportSpreadSheetDataManager::Instance();
    for (std::size_t i = 0; i < rows; ++i) {
        // A reference into the shared field, taken anew for each row and not used after the wait
        // that ends the step.
        TimeTrialTimeData& entry = application.RaceWeekendResults[i];
        // Entry 0 is taken to be the player, which holds only until the field is sorted; the later
        // lists find the player by name instead.
        const bool isPlayer = i == 0;
        float time = 0.0f;
        std::string name;
        if (isPlayer) {
            name = resulttexts::PlayerName();
            if (const PlayerAPI* player = PlayerAPI::Instance()) time = player->FastestLapTime();
        } else {
            name = resulttexts::DriverRealName(entry.DriverName);
            time = tables ? tables->GetNextRandomLapTime() : 0.0f;
        }
        if (EndOfRaceResultElement* row = EndOfRaceResultElements[i].get()) {
            row->ShowTimeTrialResult(isPlayer, i % 2 == 1, "-", name, RaceHelpers::FormatTime(time), "-", "-");
        }
        // Keeps the time just shown. The opponents' times are random draws, so drawing them again
        // for the standings would give other times than the player has seen.
        entry.FastestLapTime = time;
        ScrollToBottom();
        co_await engine::WaitForSeconds(TIME_TAKEN_TO_DISPLAY_NEXT_RESULT);
    }

    // The player is in the first row here, so the scroll target is 1.
    EndList(1, static_cast<int>(rows));
    co_await engine::WaitForSeconds(TIME_TAKEN_TO_ENABLE_BUTTONS);
    ListUsable();
}

// Rebuilds the time trial list in order of lap time, with each driver's gap to the fastest and
// heat group, and previews the heat race beside it. It shows the same header as the unsorted list.
engine::Routine EndOfRaceUI::SortTimeTrialResults()
{
    ApplicationManager& application = App();
    // The rows still show the unsorted list. They are hidden first, so that the standings build up
    // from an empty list again.
    for (const auto& row : EndOfRaceResultElements) {
        if (row) row->gameObject().SetActive(false);
    }
    BeginList(TimeTrialResultsContentHeader, true, "RaceButtonKey", "EndOfRaceFinalStandingsKey");
    PreviewRace("HeatRaceKey", GameConstants::RaceWeekendPhase::HeatRace);
    application.SortDriversByFastestLap();
    // Read by reference across the waits below, so the field must not be resized or sorted again
    // while the rows are appearing.
    const std::vector<TimeTrialTimeData>& field = application.RaceWeekendResults;
    // After the sort the first entry is the fastest. With 61.25 in front, a driver on 61.75 shows
    // "+0.500", and the leader, or a driver tied with the leader, shows a dash.
    const float reference = field.empty() ? 0.0f : field.front().FastestLapTime;
    const std::string player = resulttexts::PlayerName();

    const std::size_t rows = std::min(field.size(), EndOfRaceResultElements.size());
    int playerRow = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        const TimeTrialTimeData& entry = field[i];
        // The entry's name must equal the stored player name exactly. If none does, no row is
        // marked as the player's and playerRow stays 0.
        const bool isPlayer = entry.DriverName == player;
        if (isPlayer) playerRow = static_cast<int>(i) + 1;
        const float difference = entry.FastestLapTime - reference;
        if (EndOfRaceResultElement* row = EndOfRaceResultElements[i].get()) {
            row->ShowTimeTrialResult(isPlayer, i % 2 == 1, std::to_string(i + 1),
                                     isPlayer ? player : resulttexts::DriverRealName(entry.DriverName), RaceHelpers::FormatTime(entry.FastestLapTime),
                                     resulttexts::Difference(difference), Group(i));
            if (row->LapValue2Text) {
                row->LapValue2Text->color = difference == 0.0f ? SameLapTimeTextColour
                                            : difference > 0.0f ? SlowerLapTimeTextColour
                                                                : FasterLapTimeTextColour;
            }
        }
        ScrollToBottom();
        co_await engine::WaitForSeconds(TIME_TAKEN_TO_DISPLAY_NEXT_RESULT);
    }

    EndList(playerRow, static_cast<int>(rows));
    co_await engine::WaitForSeconds(TIME_TAKEN_TO_ENABLE_BUTTONS);
    ListUsable();
}

// Shows the main race's grid in the order RaceWeekendResults has at this moment; nothing is sorted
// here, so the standings must be up to date before the call. Both time columns show dashes, as
// only place, driver and group matter.
engine::Routine EndOfRaceUI::ShowMainRaceDriversStartingPositions()
{
    ApplicationManager& application = App();
    HideHeadersAndRows();
    BeginList(MainRaceResultsContentHeader, true, "RaceButtonKey", "EndOfRaceFinalStandingsKey");
    PreviewRace("MainRaceKey", GameConstants::RaceWeekendPhase::MainRace);
    const std::vector<TimeTrialTimeData>& field = application.RaceWeekendResults;
    const std::string player = resulttexts::PlayerName();

    const std::size_t rows = std::min(field.size(), EndOfRaceResultElements.size());
    int playerRow = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        const bool isPlayer = field[i].DriverName == player;
        if (isPlayer) playerRow = static_cast<int>(i) + 1;
        if (EndOfRaceResultElement* row = EndOfRaceResultElements[i].get()) {
            row->ShowMainRaceResult(isPlayer, i % 2 == 1, std::to_string(i + 1),
                                    isPlayer ? player : resulttexts::DriverRealName(field[i].DriverName), "-", "-", Group(i));
        }
        ScrollToBottom();
        co_await engine::WaitForSeconds(TIME_TAKEN_TO_DISPLAY_NEXT_RESULT);
    }

    EndList(playerRow, static_cast<int>(rows));
    co_await engine::WaitForSeconds(TIME_TAKEN_TO_ENABLE_BUTTONS);
    ListUsable();
}

// Shows the cup's final ranking and then lets the career move on. InitNextCupSeries runs only
// after the last row, so the ranking shown is that of the series just raced.
engine::Routine EndOfRaceUI::ShowCareerRankingResults()
{
    HideHeadersAndRows();
    BeginList(CareerFinalResultsContentHeader, false, "EndRaceButtonKey", "EndOfRaceResultsTitleKey");
    const CareerCupData* cup = CurrentCup();
    // Held by value for the whole routine, so neither the waits nor the move to the next series
    // can change the rows. Without a cup the list is empty and the routine still runs to its end.
    const std::vector<CareerCupData::Standing> standings = cup ? cup->SortedStandings() : std::vector<CareerCupData::Standing>{};

    const std::size_t rows = std::min(standings.size(), EndOfRaceResultElements.size());
    int playerRow = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        const auto& [participant, points] = standings[k];
        const bool isPlayer = participant == CareerCupData::PLAYER_TAG;
        if (isPlayer) playerRow = static_cast<int>(k) + 2;
        if (EndOfRaceResultElement* row = EndOfRaceResultElements[k].get()) {
            row->ShowCareerStandingsResult(std::to_string(k + 1), participant, std::to_string(points), isPlayer);
        }
        ScrollToBottom();
        co_await engine::WaitForSeconds(TIME_TAKEN_TO_DISPLAY_NEXT_RESULT);
    }

    // A won series moves the cup up a level once its final ranking has been shown.
    if (CareerModeManager* career = CareerModeManager::Instance()) career->InitNextCupSeries();
    EndList(playerRow, static_cast<int>(rows));
    co_await engine::WaitForSeconds(TIME_TAKEN_TO_ENABLE_BUTTONS);
    ListUsable();
}

// Lists the session's laps, marks the best one, then opens the panel that compares it with the
// personal and world best. raceData is taken by value because the routine goes on over many
// frames, after the caller's own object may be gone.
engine::Routine EndOfRaceUI::SetHotLapsResults(PlayerStatistics::TrackCarPlayedData raceData)
{
    ApplicationManager& application = App();
    SetButtonsUsable(true, false);
    if (RaceSessionStatisticsBg) RaceSessionStatisticsBg->SetActive(false);
    if (PushTimeToLeaderboardsFailMessageText) PushTimeToLeaderboardsFailMessageText->gameObject().SetActive(false);
    if (HotLapsResultsContentHeader) HotLapsResultsContentHeader->SetActive(true);
    const PlayerAPI* player = PlayerAPI::Instance();
    // A copy, so that the loop can wait between rows without depending on the player's car or its
    // lap list.
    const std::vector<std::pair<int, float>> laps = player ? player->SortedLapTimes : std::vector<std::pair<int, float>>{};
    if (ResultsTitleText) ResultsTitleText->text = LocalisationManager::Translate("EndOfRaceResultsTitleKey");
    SetNextButton(false, "EndRaceButtonKey");

    // Lap rows are made as a longer session needs them and kept; unused ones stay hidden.
    while (static_cast<int>(_hotLapsResultElements.size()) < application.CurrentLapCount() && ResultsAutoScrollRef &&
           ResultsAutoScrollRef->ContentTransform && !HotLapResultElementPrefab.empty()) {
        // The copy stays hidden until the loop below fills it. An entry is added whether or not
        // the copy has the component, so the list grows on each pass and the while loop ends; the
        // loops below check for an empty ref.
        engine::GameObject& copy = engine::Instantiate(HotLapResultElementPrefab, &ResultsAutoScrollRef->ContentTransform->transform());
        copy.SetActive(false);
        _hotLapsResultElements.emplace_back(copy.GetComponent<HotLapsResultElement>());
    }

    // Zero means no lap seen yet, so the first lap sets the best whatever its time. Rows of 70.5,
    // 69.8 and 69.8 end with 69.8 and bestRow 1.
    float sessionBest = 0.0f;
    std::size_t bestRow = 0;
    std::size_t j = 0;
    for (const auto& [lap, time] : laps) {
        // Rows run out when there are more laps than elements; the best is then chosen among the
        // laps that are shown.
        if (j >= _hotLapsResultElements.size()) break;
        if (HotLapsResultElement* row = _hotLapsResultElements[j].get()) {
            if (row->LapIndexText) row->LapIndexText->text = std::to_string(lap);
            if (row->LapTimeText) row->LapTimeText->text = RaceHelpers::FormatTime(time);
            // Asked by lap number and not by row, so the comparison is with the lap driven before
            // it, whatever order the list is in.
            const float delta = player ? player->CalculateLapDeltaFromPreviousLap(lap) : 0.0f;
            row->AlternateTextColour(j % 2 == 1);
            if (row->LapTimeDifferenceText) {
                row->LapTimeDifferenceText->text = resulttexts::LapDelta(delta);
                row->LapTimeDifferenceText->color = delta == 0.0f ? SameLapTimeTextColour
                                                    : delta > 0.0f ? SlowerLapTimeTextColour
                                                                   : FasterLapTimeTextColour;
            }
            row->gameObject().SetActive(true);
            // Rows are kept and used again, so a highlight from an earlier showing has to be
            // cleared. The new one is set after the loop, when the best is known.
            row->HighlightSessionBestTime(false);
        }
        // A tie keeps the earlier lap.
        if (sessionBest == 0.0f || time < sessionBest) {
            sessionBest = time;
            bestRow = j;
        }
        co_await engine::WaitForSeconds(TIME_TAKEN_TO_DISPLAY_NEXT_RESULT);
        if (++j >= _hotLapsResultElements.size()) break;
        ScrollToBottom();
    }

    co_await engine::WaitForSeconds(0.25f);
    ScrollToBottom();
    // The bounds check covers the case that no row could be made, where bestRow is still 0 but
    // there is nothing to highlight.
    if (bestRow < _hotLapsResultElements.size() && _hotLapsResultElements[bestRow]) {
        _hotLapsResultElements[bestRow]->HighlightSessionBestTime(true);
        AnimateScrollTo(static_cast<int>(bestRow) + 1, static_cast<int>(laps.size()),
                        _hotLapsResultElements[bestRow]->ResultElementRectTransform.get());
    }

    if (RaceSessionStatisticsBg) RaceSessionStatisticsBg->SetActive(true);
    // Against the record as it reads now, before this session's push reaches it.
    _drovePersonalBest = raceData.BestTime == 0.0f || sessionBest < raceData.BestTime;
    if (SessionBestTimeText) SessionBestTimeText->text = RaceHelpers::FormatTime(sessionBest);
    // A stored time of 0 counts as no record. With a record of 70.0, a session best of 69.5 is
    // shown as the new personal best, while 71.0 or an equal 70.0 leaves the record's own time on
    // show.
    if (PersonalBestTimeText) PersonalBestTimeText->text = RaceHelpers::FormatTime(_drovePersonalBest ? sessionBest : raceData.BestTime);
    // The push may have been answered while the rows were appearing, before _drovePersonalBest was
    // set, so the message is worked out again now.
    UpdatePushFailMessage();
    // The answer can come after this routine has ended and the screen is gone, so it holds a ref
    // and tests it instead of using a bare this.
    engine::Ref<EndOfRaceUI> self(this);
    const auto answer = [self](std::vector<float> bestLaps) {
        if (self) self->OnBestLapsRead(bestLaps);
    };
    if (neighbours.bestLapsFromTop) {
        neighbours.bestLapsFromTop(raceData.CarType, raceData.Track, 1, answer);
    } else {
        // With nothing to ask, the empty answer is given at once and the world best shows a dash.
        answer({});
    }

    SetButtonsUsable(true, true);
    // Here the selection goes to the restart button, unlike in the lists that end with ListUsable.
    application.UpdateSelectedObject(RestartRaceButton ? &RestartRaceButton->gameObject() : nullptr, 0.0f);
}

// Takes the first time as the world best. It may run inside SetHotLapsResults or at some later
// time, so it touches nothing but its own text.
void EndOfRaceUI::OnBestLapsRead(const std::vector<float>& bestLaps)
{
    if (WorldBestText) WorldBestText->text = bestLaps.empty() ? std::string("-") : RaceHelpers::FormatTime(bestLaps.front());
}

// Stores the answer before refreshing, so it may come before or after the lap list is finished:
// whichever is later settles the message.
void EndOfRaceUI::OnBestLapPushed(bool pushed)
{
    _bestLapPushed = pushed;
    UpdatePushFailMessage();
}

// Shows the failure message only when the session beat the record, the push has been answered and
// the answer was no. While no answer is in, _bestLapPushed is empty and the message stays hidden.
void EndOfRaceUI::UpdatePushFailMessage()
{
    // The message follows the push's own answer: a board read that comes back empty (nobody
    // on it yet, or read before the push landed) says nothing about whether the lap got there.
    const bool failed = _drovePersonalBest && _bestLapPushed.has_value() && !*_bestLapPushed;
    if (PushTimeToLeaderboardsFailMessageText) PushTimeToLeaderboardsFailMessageText->gameObject().SetActive(failed);
}
