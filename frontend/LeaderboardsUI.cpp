/*
 * Fills a list of reusable leaderboard rows for one of two boards: best laps for a chosen car
 * class and track, or multiplayer points. Opening a board goes through BeginRequest, which numbers
 * the request and frees the rows; the query's answer then reaches FillRows, and an answer carrying
 * an outdated number is dropped. A second query fetches the player's own row, shown in a separate
 * static entry when it ranks below the requested top rows. On the points board that row's gap is
 * measured against _leaderPoints, which FillRows sets from the top answer.
 */
#include "frontend/LeaderboardsUI.h"

#include "foundation/EnumHelpers.h"
#include "foundation/PlayerPreferencesManager.h"
#include "frontend/MenuCalls.h"
#include "frontend/TrackSelectionUI.h"
#include "racescene/RaceHelpers.h"
#include "shell/ApplicationManager.h"
#include "shell/CF2KVDManager.h"
#include "shell/Localisation.h"
#include "shell/ShellCalls.h"
#include "shell/UIHelpers.h"
#include "shell/UIManager.h"
#include "shell/screens/AutoScroll.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// Gives an empty name when there is no preferences manager, so callers need no null check of their
// own.
std::string StoredPlayerName()
{
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    return prefs ? prefs->Prefs.Settings.PlayerName : std::string();
}

void SetText(ui::Text* text, const std::string& value)
{
    if (text) text->text = value;
}

// The rank difference as a single-precision number in its shortest text form.
std::string NumberText(double value)
{
    return fmt::format("{}", static_cast<float>(value));
}

} // namespace

// An available row is free for reuse and therefore hidden; taking it into use makes its object
// visible. The flag and the visibility change together here, so a free row cannot linger on screen
// with old text.
void LeaderboardEntryUI::SetIsAvailable(bool available)
{
    _isAvailable = available;
    gameObject().SetActive(!available);
}

// Empties and hides the texts of both boards, because the same row may have served the other board
// last and would otherwise keep its columns.
void LeaderboardEntryUI::ClearEntry()
{
    for (ui::Text* text : {NameText.get(), PositionText.get(), TimeText.get(), TimeDifferenceText.get(), RankText.get(),
                           RankDifferenceText.get()}) {
        if (!text) continue;
        text->text.clear();
        text->gameObject().SetActive(false);
    }
}

// Texts that are still empty stay hidden, which is how a lap row shows no points columns and a
// points row shows no time columns.
void LeaderboardEntryUI::ShowEntry()
{
    for (ui::Text* text : {NameText.get(), PositionText.get(), TimeText.get(), TimeDifferenceText.get(), RankText.get(),
                           RankDifferenceText.get()}) {
        if (text) text->gameObject().SetActive(!text->text.empty());
    }
}

// The player's colour wins over the alternating row colour for name, position, time and points.
// The difference columns ignore the player's colour: the time gap has one fixed colour, and the
// points gap falls back to the row's alternating colour on the leader, whose gap is just a dash.
void LeaderboardEntryUI::AlternateTextColour(bool alternate, bool isPlayer, bool isFirst)
{
    const engine::Color parity = alternate ? GameConstants::LIST_RESULTS_ALTERNATE_TEXT_COLOUR : GameConstants::LIST_RESULTS_DEFAULT_TEXT_COLOUR;
    const engine::Color main = isPlayer ? GameConstants::LIST_RESULTS_PLAYER_TEXT_COLOUR : parity;
    for (ui::Text* text : {NameText.get(), PositionText.get(), TimeText.get(), RankText.get()}) {
        if (text) text->color = main;
    }
    if (TimeDifferenceText) TimeDifferenceText->color = LapDifferenceTextColour;
    if (RankDifferenceText) RankDifferenceText->color = isFirst ? parity : LapDifferenceTextColour;
}

// Shared by both boards: the caller passes the value and difference texts to fill, and the rest
// stay empty. ClearEntry has to run before the texts are set and ShowEntry after them, since
// ShowEntry decides visibility from what is filled in.
void LeaderboardEntryUI::Setup(int placement, const std::string& playerName, ui::Text* value, const std::string& valueText,
                               ui::Text* difference, const std::string& differenceText, bool isFirst, bool isPlayerChunk)
{
    ClearEntry();
    // Placement counts from zero, so the leader's 0 is displayed as 1.
    SetText(PositionText.get(), std::to_string(placement + 1));
    // Other players choose these names: they are shown as typed, never read as markup.
    if (NameText) NameText->richText = false;
    SetText(NameText.get(), playerName);
    SetText(value, valueText);
    SetText(difference, differenceText);
    // A row counts as the player's when the name equals the stored one or the caller says so. The
    // static entry relies on the flag, so it is highlighted even if the board holds a different
    // name.
    const bool isPlayer = playerName == StoredPlayerName() || isPlayerChunk;
    AlternateTextColour(placement % 2 != 0, isPlayer, isFirst);
    if (BackgroundImage) BackgroundImage->SetEnabled(isPlayer);
    ShowEntry();
}

void LeaderboardEntryUI::SetupBestTimeEntry(int placement, const std::string& playerName, const std::string& time,
                                            const std::string& timeDifference, bool isFirst, bool isPlayerChunk)
{
    Setup(placement, playerName, TimeText.get(), time, TimeDifferenceText.get(), timeDifference, isFirst, isPlayerChunk);
}

void LeaderboardEntryUI::SetupPlayerRankEntry(int placement, const std::string& playerName, const std::string& rank,
                                              const std::string& rankDifference, bool isFirst, bool isPlayerChunk)
{
    Setup(placement, playerName, RankText.get(), rank, RankDifferenceText.get(), rankDifference, isFirst, isPlayerChunk);
}

void LeaderboardsUI::Awake()
{
    if (CF2KVDManager* input = CF2KVDManager::Instance()) {
        input->screenCalls.scrollLeaderboards = [this](float scrollDelta) { UpdateScroll(scrollDelta); };
    }
}

void LeaderboardsUI::OnEnable()
{
    // The tab's index is cast straight to the car type, so the order of CarTabs must follow the
    // enum's values. Empty slots are skipped without shifting the later ones.
    for (std::size_t i = 0; i < CarTabs.size(); ++i) {
        if (!CarTabs[i]) continue;
        const auto car = static_cast<GameConstants::CarTypes>(i);
        frontend::Listen(_tabListeners, CarTabs[i]->onValueChanged, [this, car](bool selected) {
            // Changing tabs also reports the tab being switched off; reacting to that would open
            // the board of the class just left.
            if (!selected) return;
            ShowBestTimesLeaderboard(car);
            shell::PlaySound(SoundNames::select);
        });
    }
}

void LeaderboardsUI::OnDisable()
{
    // Removing the listeners here keeps a later OnEnable from adding a second set, which would
    // send every tab change twice.
    for (auto& remove : _tabListeners) remove();
    _tabListeners.clear();
}

void LeaderboardsUI::OnDestroy() { StopScroll(); }

// Does nothing when no scroll is running, so it can be called before any board has been filled.
void LeaderboardsUI::StopScroll()
{
    if (_animateToPlayerPositionCoroutine) _animateToPlayerPositionCoroutine->Stop();
    _animateToPlayerPositionCoroutine.reset();
}

void LeaderboardsUI::Show(bool state)
{
    if (!ApplyShow(state)) return;
    const bool bestTimes = CurrentUIMode == LeaderboardsUIMode::BestTimes;
    if (state) {
        // Both headers start hidden, whichever board is opening; FillRows turns on the matching
        // one once there are rows to head.
        if (LeaderboardBestTimesHeader) LeaderboardBestTimesHeader->SetActive(false);
        if (LeaderboardPlayerRankHeader) LeaderboardPlayerRankHeader->SetActive(false);
        if (LeaderboardTabs) LeaderboardTabs->SetActive(bestTimes);
        if (LeaderboardsParentRectTransform) {
            LeaderboardsParentRectTransform->anchoredPosition =
                bestTimes ? LEADERBOARDS_BEST_TIMES_ANCHORED_POSITION : LEADERBOARDS_MP_PLAYER_RANK_ANCHORED_POSITION;
        }
        if (!bestTimes) ShowPlayerRankLeaderboard();
    }
    if (bestTimes && !CarTabs.empty() && CarTabs[0]) {
        // Switching the first tab on opens its board; a tab already on is opened here.
        const bool wasOn = CarTabs[0]->isOn();
        // Hiding the screen switches the tab off, so that the next opening is a real change and
        // the tab's listener loads the board. The direct call below covers a tab that was already
        // on, where no change would be reported; calling it in both cases would query twice.
        CarTabs[0]->SetIsOn(state);
        if (state && wasOn) ShowBestTimesLeaderboard(GameConstants::CarTypes::SuperLateModel);
    }
}

// Puts the screen into its waiting state: status background on, messages and static entry hidden,
// rows returned to the pool. It must run before the new request number is captured, as it is what
// advances that number.
void LeaderboardsUI::BeginRequest()
{
    // Answers compare their captured number with this one. If tab A is request 4 and the user
    // moves to tab B, request 5, a late answer for 4 is ignored and cannot overwrite B's rows.
    ++_request;
    _leaderPoints = 0.0;
    StopScroll();
    if (LeaderboardsStatusBg) LeaderboardsStatusBg->SetActive(true);
    if (NoLeaderboardsAvailableText) NoLeaderboardsAvailableText->gameObject().SetActive(false);
    if (PlayerStaticEntry) PlayerStaticEntry->gameObject().SetActive(false);
    for (auto& entry : _leaderboardEntries) {
        if (entry) entry->SetIsAvailable(true);
    }
}

// The track comes from the track selection screen, with CushinPushin as the fallback when that
// screen cannot be found.
void LeaderboardsUI::ShowBestTimesLeaderboard(GameConstants::CarTypes selectedCar)
{
    using KVD::Util::Helpers::EnumHelpers::Description;
    UIManager* screens = UIManager::Instance();
    auto* picker = screens ? dynamic_cast<TrackSelectionUI*>(screens->TrackSelectionUIInstance.get()) : nullptr;
    const GameConstants::Tracks track = picker ? picker->SelectedTrack : GameConstants::Tracks::CushinPushin;
    if (LeaderboardTitleText) LeaderboardTitleText->text = LocalisationManager::Translate(Description(track));
    if (TrackIconImage) {
        if (screens) TrackIconImage->sprite = screens->GetSpriteForTrack(track, UIManager::TrackIconType::Transparent);
        TrackIconImage->gameObject().SetActive(true);
    }
    BeginRequest();
    const std::uint64_t request = _request;
    engine::Ref<LeaderboardsUI> self(this);
    auto answer = [self, request, selectedCar, track](std::vector<Row> rows) {
        // The answer may arrive after this screen is gone or another board has been opened, so
        // both are checked before anything is touched. The personal query starts from here because
        // it needs the leader's time.
        if (!self || self->_request != request) return;
        self->FillRows(rows, false);
        self->GetPersonalPosition(selectedCar, track, rows.empty() ? 0.0f : static_cast<float>(rows.front().value));
    };
    if (neighbours.bestLaps) {
        neighbours.bestLaps(selectedCar, track, false, ROWS_REQUESTED, answer);
    } else {
        // With no lap service, an empty answer is delivered at once, so the screen leaves its
        // waiting state and shows the no-leaderboards message.
        answer({});
    }
    shell::SendCustomEvent("AccessLeaderboard");
}

void LeaderboardsUI::GetPersonalPosition(GameConstants::CarTypes selectedCar, GameConstants::Tracks selectedTrack,
                                         float bestTimeInLeaderboards)
{
    if (!neighbours.bestLaps) return;
    const std::uint64_t request = _request;
    engine::Ref<LeaderboardsUI> self(this);
    neighbours.bestLaps(selectedCar, selectedTrack, true, 1, [self, request, bestTimeInLeaderboards](std::vector<Row> rows) {
        if (!self || self->_request != request || rows.size() != 1 || !self->PlayerStaticEntry) return;
        const Row& own = rows.front();
        // Positions count from zero, so those below ROWS_REQUESTED belong to the top list and need
        // no static entry. A position equal to ROWS_REQUESTED is the first one outside it.
        if (own.position < ROWS_REQUESTED) return;
        const float lap = static_cast<float>(own.value);
        const float difference = lap - bestTimeInLeaderboards;
        self->PlayerStaticEntry->gameObject().SetActive(true);
        self->PlayerStaticEntry->SetupBestTimeEntry(own.position, own.name, RaceHelpers::FormatTime(lap),
                                                    difference != 0.0f ? "+" + RaceHelpers::FormatTime(difference) : "-",
                                                    difference == 0.0f, true);
    });
}

// Sends two queries under one request number: the top rows and the player's own row. Either answer
// is dropped if another board has been opened meanwhile.
void LeaderboardsUI::ShowPlayerRankLeaderboard()
{
    if (TrackIconImage) TrackIconImage->gameObject().SetActive(false);
    if (LeaderboardTitleText) LeaderboardTitleText->text = LocalisationManager::Translate("LeaderboardPlayerRankTitleKey");
    BeginRequest();
    const std::uint64_t request = _request;
    engine::Ref<LeaderboardsUI> self(this);
    auto top = [self, request](std::vector<Row> rows) {
        if (!self || self->_request != request) return;
        self->FillRows(rows, true);
    };
    auto own = [self, request](std::vector<Row> rows) {
        if (!self || self->_request != request || rows.size() != 1) return;
        const Row& row = rows.front();
        // Stored before the position test, so the player's points are updated even when the static
        // entry is not needed.
        if (ApplicationManager* app = ApplicationManager::Instance()) app->MultiPlayerXp = static_cast<int>(row.value);
        if (row.position < ROWS_REQUESTED || !self->PlayerStaticEntry) return;
        const double difference = row.value - self->_leaderPoints;
        // A leader value of zero means there is nothing to compare with, for example when this
        // answer comes before the top rows, and a dash is shown instead of a gap equal to the
        // player's whole score.
        const bool none = difference == 0.0 || self->_leaderPoints == 0.0;
        self->PlayerStaticEntry->gameObject().SetActive(true);
        self->PlayerStaticEntry->SetupBestTimeEntry(row.position, row.name, fmt::format("{}", static_cast<long long>(row.value)),
                                                    none ? "-" : NumberText(difference), difference == 0.0, true);
    };
    if (neighbours.rankBoard) {
        neighbours.rankBoard(false, ROWS_REQUESTED, top);
        neighbours.rankBoard(true, 1, own);
    } else {
        top({});
    }
    shell::SendCustomEvent("AccessMultiplayerRankLeaderboard");
}

// Expects the best row first, since every gap is measured from the front row. An empty list shows
// the message and leaves the headers as they were.
void LeaderboardsUI::FillRows(const std::vector<Row>& rows, bool rankBoard)
{
    if (NoLeaderboardsAvailableText) NoLeaderboardsAvailableText->gameObject().SetActive(rows.empty());
    if (!rows.empty()) {
        if (auto& header = rankBoard ? LeaderboardPlayerRankHeader : LeaderboardBestTimesHeader) header->SetActive(true);
        if (LeaderboardTitleText) LeaderboardTitleText->gameObject().SetActive(true);
        if (TrackIconImage) TrackIconImage->gameObject().SetActive(!rankBoard);
    }
    const std::vector<LeaderboardEntryUI*> entries = GetAvailableEntries(static_cast<int>(rows.size()));
    const std::string player = StoredPlayerName();
    const double leader = rows.empty() ? 0.0 : rows.front().value;
    if (rankBoard) _leaderPoints = leader;
    int playerRow = 0;
    for (std::size_t i = 0; i < rows.size() && i < entries.size(); ++i) {
        LeaderboardEntryUI& entry = *entries[i];
        entry.SetIsAvailable(false);
        // The placeholder also keeps a nameless row from matching an empty stored player name and
        // being highlighted.
        const std::string name = rows[i].name.empty() ? " - " : rows[i].name;
        if (name == player) playerRow = static_cast<int>(i);
        const int placement = static_cast<int>(i);
        if (rankBoard) {
            // Points gaps carry their own sign: a row with 4750 points behind a leader with 5000
            // gets -250. Lap gaps are positive behind the leader, so the plus is added by hand
            // there: 15.5 against 15.25 seconds formats 0.25 after a plus.
            const double difference = rows[i].value - leader;
            entry.SetupPlayerRankEntry(placement, name, fmt::format("{}", static_cast<long long>(rows[i].value)),
                                       difference != 0.0 ? NumberText(difference) : "-", difference == 0.0, name == player);
        } else {
            const float lap = static_cast<float>(rows[i].value);
            const float difference = lap - static_cast<float>(leader);
            entry.SetupBestTimeEntry(placement, name, RaceHelpers::FormatTime(lap),
                                     difference != 0.0f ? "+" + RaceHelpers::FormatTime(difference) : "-", difference == 0.0f,
                                     name == player);
        }
    }
    if (LeaderboardsStatusBg) LeaderboardsStatusBg->SetActive(false);
    // Scrolls to the player's row, passed counting from one, so index 4 becomes 5. When the player
    // is not listed, playerRow is still 0 and the target is the first row. The first entry's
    // rectangle is passed along as the element, and nothing starts while the screen is inactive.
    if (LeaderboardsAutoScrollRef && !entries.empty() && entries.front()->LeaderboardEntryRectTransform && gameObject().activeInHierarchy()) {
        _animateToPlayerPositionCoroutine = LeaderboardsAutoScrollRef->StartCoroutine(LeaderboardsAutoScrollRef->AnimateToElementPosition(
            playerRow + 1, static_cast<int>(rows.size()), LEADERBOARD_ELEMENTS_REQUIRED_TO_AUTO_SCROLL,
            *entries.front()->LeaderboardEntryRectTransform));
    }
}

// Returns all free rows, possibly more than needed, and creates the shortfall: with 6 free and 10
// needed, 4 are made and kept for later boards. Without a factory or a scroll content to hold them
// the result can be shorter than asked, which is why FillRows also bounds its loop by the entries.
std::vector<LeaderboardEntryUI*> LeaderboardsUI::GetAvailableEntries(int amountNeeded)
{
    std::vector<LeaderboardEntryUI*> available;
    for (auto& entry : _leaderboardEntries) {
        if (entry && entry->IsAvailable()) available.push_back(entry.get());
    }
    while (static_cast<int>(available.size()) < amountNeeded && makeEntry && LeaderboardsAutoScrollRef &&
           LeaderboardsAutoScrollRef->ContentTransform) {
        LeaderboardEntryUI& entry = makeEntry(LeaderboardsAutoScrollRef->ContentTransform->gameObject());
        entry.SetIsAvailable(false);
        _leaderboardEntries.emplace_back(&entry);
        available.push_back(&entry);
    }
    return available;
}

void LeaderboardsUI::UpdateScroll(float scrollDelta)
{
    if (!LeaderboardsAutoScrollRef || !LeaderboardsAutoScrollRef->ScrollRectRef) return;
    KVD::Util::Helpers::ScrollHelpers::UpdateScroll(*LeaderboardsAutoScrollRef->ScrollRectRef, scrollDelta);
}
