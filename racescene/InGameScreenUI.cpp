/*
 * Runs the race screen: position, laps, lap time, deltas, the row list, the countdown and the
 * buttons. Show resets it for a new showing, Update refreshes it each frame, and
 * OnPlayerCompleteLap freezes the finished lap's time and sets the delta. The mode decides what
 * the rows hold: recent lap times in hot laps and time trial, standings otherwise. Timers and
 * flags such as _remainingTimeToUnfreezeCurrentLapTime and ShouldUpdateLapDeltaTime carry
 * decisions from OnPlayerCompleteLap to later Update calls, so Show has to clear them.
 */
#include "racescene/InGameScreenUI.h"

#include "foundation/DriverRoster.h"
#include "foundation/EnumReflection.h"
#include "foundation/MonobehaviourHelpers.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/SwitchUserManager.h"
#include "platform/input/InputSystem.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "racescene/AIAPI.h"
#include "racescene/DirtScript.h"
#include "racescene/EndOfRaceUI.h"
#include "racescene/PlayerAPI.h"
#include "racescene/RaceHelpers.h"
#include "racescene/TavroManagerKVDAssistant.h"
#include "racescene/TrackManager.h"
#include "racescene/TrackerManager.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/Localisation.h"
#include "shell/UIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace helpers = KVD::Util::Helpers::MonobehaviourHelpers;
using Mode = GameConstants::RaceType;

namespace {

ApplicationManager* App() { return ApplicationManager::Instance(); }

// Without an ApplicationManager the mode counts as hot laps, which sends the screen down the
// branches that need no opponents.
Mode RaceMode() { return App() ? App()->CurrentRaceMode : Mode::HotLaps; }

bool InHotLaps() { return RaceMode() == Mode::HotLaps; }
// Time trial is asked of the manager rather than read from the mode, and is false when there is no
// manager.
bool InTimeTrial() { return App() && App()->IsInTimeTrial(); }
bool InMultiplayer() { return RaceMode() == Mode::MultiPlayer; }

int LapCount() { return App() ? App()->CurrentLapCount() : TavroStatistics::totalLaps; }

// Also the key by which rows recognise the player: SetValues compares driver names with this one.
// Without saved preferences it is the default name.
std::string PlayerName()
{
    const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    return preferences ? preferences->Prefs.Settings.PlayerName : PlayerPreferences{}.Settings.PlayerName;
}

void PlaySound(SoundNames sound)
{
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(sound);
}

void SetScale(ui::Graphic& graphic, engine::Vector2 scale)
{
    graphic.transform().SetLocalScale({scale.x, scale.y, 1.0f});
}

std::string PositionText(int value)
{
    // Positions missing from the table are shown as plain digits.
    if (const auto found = GameConstants::POSITION_INT_TO_STRING.find(value); found != GameConstants::POSITION_INT_TO_STRING.end()) {
        return found->second;
    }
    return fmt::format("{0}", value);
}

EndOfRaceUI* Results()
{
    UIManager* screens = UIManager::Instance();
    // The cast gives null if the manager holds no results screen of this type, so callers check
    // the result.
    return screens ? dynamic_cast<EndOfRaceUI*>(screens->EndOfRaceUIInstance.get()) : nullptr;
}

} // namespace

// ---- Rows ----

void InGamePositionElement::Awake()
{
    // Only these two texts are required. The time texts and the flag are optional and tested
    // before each use.
    helpers::CheckReferenceSet(*this, DriverNameText.get());
    helpers::CheckReferenceSet(*this, FinishPositionText.get());
}

// Turns the row into a standings entry. Rows are reused between standings and lap times, so it
// also hides what SetLapTimes shows.
void InGamePositionElement::SetValues(int numberValue, const std::string& driverName, bool hasAIFinishedRace)
{
    const InGameScreenUI* screen = GetComponentInParent<InGameScreenUI>();
    DriverNameText->gameObject().SetActive(true);
    if (LapTimeText) LapTimeText->gameObject().SetActive(false);
    if (DeltaLapTimeText) DeltaLapTimeText->gameObject().SetActive(false);
    // In an online race the room's finish order, as the results screen keeps it, tells who finished.
    bool finished = hasAIFinishedRace;
    if (InMultiplayer()) {
        const EndOfRaceUI* results = Results();
        finished = results && results->HasFinishedMultiplayerRace(driverName);
    }
    if (FinishFlagImage) FinishFlagImage->gameObject().SetActive(finished);
    FinishPositionText->text = PositionText(numberValue);
    // An age-restricted console user sees their own hidden name and no other player's.
    if (SwitchUserManager::AgeRestricted()) {
        const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
        // Without a saved hidden name the player's own row is blank; if the preferences themselves
        // are missing, it gets the same generic text as everyone else.
        DriverNameText->text = driverName == PlayerName() && preferences
                                   ? preferences->Prefs.Settings.HiddenPlayerName.value_or("")
                                   : LocalisationManager::Translate("SwitchHiddenPlayerNameKey");
    } else {
        DriverNameText->text = driverName;
    }
    // Compares the name passed in, not the text shown, so the player's row keeps its colour when
    // names are hidden.
    if (screen) DriverNameText->color = driverName == PlayerName() ? screen->PlayerNameTextColor : screen->AINameTextColor;
    gameObject().SetActive(true);
}

// Turns the row into a lap entry, with numberValue as the lap number. Lap 1 has no earlier lap to
// compare with, so it shows a dash in the neutral colour.
void InGamePositionElement::SetLapTimes(int numberValue, float lapTime, float deltaLapTime)
{
    const InGameScreenUI* screen = GetComponentInParent<InGameScreenUI>();
    if (FinishFlagImage) FinishFlagImage->gameObject().SetActive(false);
    DriverNameText->gameObject().SetActive(false);
    if (LapTimeText) {
        LapTimeText->gameObject().SetActive(true);
        LapTimeText->text = RaceHelpers::FormatTime(lapTime);
    }
    if (DeltaLapTimeText) {
        DeltaLapTimeText->gameObject().SetActive(true);
        if (numberValue == 1) {
            DeltaLapTimeText->text = "-";
        } else {
            // A negative number brings its own minus, so only the plus is added: -0.25 gives
            // "-0.250" and 0.1 gives "+0.100".
            DeltaLapTimeText->text = fmt::format("{0}{1:.3f}", deltaLapTime < 0.0f ? "" : "+", deltaLapTime);
        }
        if (screen) {
            // The comparison is exact while the text is rounded: a delta of 0.0001 reads "+0.000"
            // but still takes the slower colour.
            DeltaLapTimeText->color = (numberValue == 1 || deltaLapTime == 0.0f) ? screen->SameLapTimeTextColor
                                      : deltaLapTime < 0.0f                     ? screen->FasterLapTimeTextColor
                                                                                : screen->SlowerLapTimeTextColor;
        }
    }
    FinishPositionText->text = PositionText(numberValue);
    gameObject().SetActive(true);
}

// ---- The screen ----

InGameScreenUI* InGameScreenUI::Current()
{
    UIManager* screens = UIManager::Instance();
    // Null when there is no manager or it holds another kind of screen; callers such as the
    // dashboard display must check.
    return screens ? dynamic_cast<InGameScreenUI*>(screens->InGameScreenUIInstance.get()) : nullptr;
}

// Reports missing references, then adapts the layout to notched phones. The builder must have
// wired everything before this runs, because the notch branch uses the rectangles directly.
void InGameScreenUI::Awake()
{
    helpers::CheckReferenceSet(*this, PauseButton.get());
    helpers::CheckReferenceSet(*this, VisorButton.get());
    helpers::CheckReferenceSet(*this, CurrentLapText.get());
    helpers::CheckReferenceSet(*this, RecordLapTimeText.get());
    helpers::CheckReferenceSet(*this, VisorButtonRectTransform.get());
    helpers::CheckReferenceSet(*this, NotchOffsetRectTransform.get());
    helpers::CheckReferenceSet(*this, LapTimeDeltaText.get());
    helpers::CheckReferenceSet(*this, CurrentLapTimeText.get());
    helpers::CheckReferenceSet(*this, CameraButton.get());
    helpers::CheckReferenceSet(*this, CurrentPositionText.get());
    helpers::CheckReferenceSet(*this, TrackerManagerInstance.get());
    // An empty list has no element to check, so a null row pointer is passed to get it reported.
    if (InGamePositionElements.empty()) helpers::CheckReferenceSet(*this, static_cast<InGamePositionElement*>(nullptr));
    if (App() && App()->IsIphoneXPlusSeries) {
        NotchOffsetRectTransform->SetOffsetMin({32.0f, 0.0f});
        VisorButtonRectTransform->SetOffsetMin({5.0f, -130.0f});
        // Set after the corner is moved, so the button ends up 50 x 50 whatever the move did to
        // its size.
        VisorButtonRectTransform->sizeDelta = {50.0f, 50.0f};
    }
}

void InGameScreenUI::OnEnable()
{
    // The handles are kept so that OnDisable can remove exactly these listeners. Without that,
    // enabling the screen again would make one click act twice.
    pauseListener_ = PauseButton->onClick.Add([this] { OnPauseButtonClick(); });
    cameraListener_ = CameraButton->onClick.Add([this] { OnCameraButtonClick(); });
    visorListener_ = VisorButton->onClick.Add([this] { OnVisorButtonClick(); });
}

void InGameScreenUI::OnDisable()
{
    // A button may be gone before the screen is disabled, hence the tests here that OnEnable does
    // without.
    if (PauseButton) PauseButton->onClick.Remove(pauseListener_);
    if (CameraButton) CameraButton->onClick.Remove(cameraListener_);
    if (VisorButton) VisorButton->onClick.Remove(visorListener_);
}

int InGameScreenUI::RowCount() const
{
    // Notched phones use six rows. The list may be shorter than that, so callers also check its
    // real size.
    return App() && App()->IsIphoneXPlusSeries ? 6 : static_cast<int>(InGamePositionElements.size());
}

void InGameScreenUI::Show(bool state)
{
    // When ApplyShow returns false nothing is reset, so the countdown and timers of the current
    // showing carry on.
    if (!ApplyShow(state)) return;
    HideCountdown();
    // A personal-best animation of an earlier showing never runs on into this one.
    StopPersonalBestAnimation();
    if (!state) return;

    PlayerAPI* player = PlayerAPI::Instance();
    const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    const bool screenDirt = preferences ? preferences->Prefs.Settings.IsScreenDirtOn : PlayerPreferences{}.Settings.IsScreenDirtOn;
    VisorButton->gameObject().SetActive(screenDirt);
    // With no player or no dirt script the button stays usable. Once the race runs, Update repeats
    // this test every frame.
    VisorButton->interactable = !player || !player->DirtScriptInstance || player->DirtScriptInstance->CanCleanVisor();
    if (RaceTypeBg) RaceTypeBg->SetActive(false);
    if (LapTimeDeltaBg) LapTimeDeltaBg->SetActive(false);
    // Must come before SetInitPositionVisuals, which in a time trial may write a delta here
    // through FillLastLaps.
    LapTimeDeltaText->text.clear();
    const char* caption = InHotLaps() ? "InGamePersonalBestTextKey" : (InTimeTrial() ? "SplitKey" : "InGameLeaderDeltaTextKey");
    if (LapTimeDeltaIconText) LapTimeDeltaIconText->text = LocalisationManager::Translate(caption);
    if (RecordLapTimeBg) RecordLapTimeBg->SetActive(InHotLaps());
    // Zero stands for "no best yet" and is shown as a dash.
    RecordLapTimeText->text = PlayerFastestLapTimeOverall != 0.0f ? RaceHelpers::FormatTime(PlayerFastestLapTimeOverall) : "-";
    CurrentLapTimeText->text = RaceHelpers::FormatTime(0.0f);
    UpdateLapPosition();

    SetInitPositionVisuals();
    TrackerManagerInstance->Init();
    PositionVisualsRequireRefresh = true;
    // Starts at the full interval, so the first racing frame refreshes the standings at once
    // instead of waiting.
    _elapsedTimeSinceLastPositionRefresh = TIME_BETWEEN_POSITION_REFRESH;
    _remainingTimeToUnfreezeCurrentLapTime = 0.0f;
    ShouldUpdateLapDeltaTime = false;
    if (EndOfRaceUI* results = Results()) results->ClearDidNotFinishResults();
}

void InGameScreenUI::UpdateLapPosition()
{
    const PlayerAPI* player = PlayerAPI::Instance();
    const int lap = player && player->CarControllerAiInstance ? player->CarControllerAiInstance->GetLap() : 1;
    const int laps = LapCount();
    // The lap is kept between 1 and the total: in a five-lap race lap 0 reads "1/5" and lap 6
    // "5/5". The inner max keeps the clamp's bounds in order when the total is 0.
    CurrentLapText->text = fmt::format("{0}/{1}", std::clamp(lap, 1, std::max(1, laps)), laps);
}

// Chooses the zero-based grid slots listed before the start. With fewer than 8 cars it takes them
// from the front; otherwise the first three and then the tail of the grid. For 20 cars and 8 rows,
// i + 20 - 8 turns rows 3 to 7 into slots 15 to 19, after 0, 1 and 2.
std::vector<int> InGameScreenUI::InitialGridSlots(int cars, int rows)
{
    std::vector<int> slots;
    const int count = std::min(cars, rows);
    const int front = cars < 8 ? cars : 3;
    for (int i = 0; i < count; ++i) slots.push_back(i < front ? i : i + cars - rows);
    return slots;
}

void InGameScreenUI::SetInitPositionVisuals()
{
    // All rows are hidden first; those filled below show themselves again, so nothing from an
    // earlier showing remains.
    for (const auto& row : InGamePositionElements) {
        if (row) row->gameObject().SetActive(false);
    }
    // Solo modes have no position to show, so the rows list laps instead.
    if (InHotLaps() || InTimeTrial()) {
        CurrentPositionText->text = "-/-";
        FillLastLaps();
        return;
    }
    const TavroManagerKVDAssistant* assistant = TavroManagerKVDAssistant::Instance();
    // OtherPlayers leaves out the player, hence the added one.
    int cars = (assistant ? static_cast<int>(assistant->OtherPlayers.size()) : 0) + 1;
    // Online, players whose cars are not on the track yet count too.
    if (InMultiplayer() && neighbours.roomPlayerCount) cars = std::max(cars, neighbours.roomPlayerCount());
    const int rows = std::min(RowCount(), static_cast<int>(InGamePositionElements.size()));
    // The loader's own settings come first; the shared instance is the fallback.
    const TavroLevelLoadVariables* settings = App() && App()->TavroLoader ? App()->TavroLoader.get() : TavroLevelLoadVariables::Instance();
    const int gridSlot = settings ? settings->gridPosNumber : 0;
    // The total is raised to the player's place if need be: grid slot 7 with 5 cars counted reads
    // "8/8", not "8/5".
    CurrentPositionText->text = InMultiplayer() ? "-" : fmt::format("{0}/{1}", gridSlot + 1, std::max(gridSlot + 1, cars));
    const std::vector<int> slots = InitialGridSlots(cars, rows);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Online the rows begin with a placeholder name; RefreshPositionVisuals puts in real ones
        // once racing starts.
        const std::string name = InMultiplayer() ? std::string(EMPTY_DRIVER_NAME) : RaceHelpers::GetDriverOnGridPos(slots[i]);
        // Slots count from 0, shown positions from 1.
        if (InGamePositionElements[i]) InGamePositionElements[i]->SetValues(slots[i] + 1, name, false);
    }
}

// Rewrites the standings from the current race order. Without statistics it returns early and
// leaves the last contents in place.
void InGameScreenUI::RefreshPositionVisuals()
{
    const TrackManager* track = TrackManager::Instance();
    if (!track || !track->TavroStatisticsInstance) return;
    const auto subset = RaceHelpers::GetSubsetOfDriversToDisplay(RowCount());
    const int player = RaceHelpers::GetPlayerFinishPosition(track->TavroStatisticsInstance->OpponentsVar);
    const TavroManagerKVDAssistant* assistant = TavroManagerKVDAssistant::Instance();
    const int cars = (assistant ? static_cast<int>(assistant->OtherPlayers.size()) : 0) + 1;
    CurrentPositionText->text = fmt::format("{0}/{1}", player + 1, cars);
    std::size_t row = 0;
    for (const auto& [position, car] : subset) {
        if (row >= InGamePositionElements.size()) break;
        InGamePositionElement* element = InGamePositionElements[row++].get();
        if (!element || !car) continue;
        if (position == player) {
            // The name comes from the preferences, so SetValues recognises the row as the player's
            // and colours it.
            element->SetValues(player + 1, PlayerName(), false);
            continue;
        }
        // A driver name the roster does not know is shown as it is.
        const auto record = GameConstants::GetDriverData(std::string_view(car->driverName));
        element->SetValues(position + 1, record ? record->RealName : car->driverName, car->HasFinishedRace());
    }
    // Fewer drivers than rows: the rest are hidden so that no old entry stays below the list.
    for (; row < InGamePositionElements.size(); ++row) {
        if (InGamePositionElements[row]) InGamePositionElements[row]->gameObject().SetActive(false);
    }
}

void InGameScreenUI::ShowDelta(ui::Text& text, float delta, bool signOnlyWhenPositive)
{
    // The two settings differ only at zero: "0.000" when the sign is for positive values only,
    // "+0.000" otherwise. The minus comes from the number itself.
    const char* sign = signOnlyWhenPositive ? (delta > 0.0f ? "+" : "") : (delta < 0.0f ? "" : "+");
    text.text = fmt::format("{0}{1:.3f}", sign, delta);
}

// Lists up to five recent laps, one per row, in the order GetLastLaps returns them. It only fills
// rows and hides none, so it relies on SetInitPositionVisuals having hidden them beforehand.
void InGameScreenUI::FillLastLaps()
{
    PlayerAPI* player = PlayerAPI::Instance();
    if (!player) return;
    std::size_t row = 0;
    int latest = 0;
    for (const auto& [lap, time] : player->GetLastLaps(5)) {
        if (row >= InGamePositionElements.size()) break;
        if (InGamePositionElements[row]) InGamePositionElements[row]->SetLapTimes(lap, time, player->CalculateLapDeltaFromPreviousLap(lap));
        ++row;
        latest = lap;
    }
    // In a time trial the delta compares the last listed lap with the one before it. Hot laps
    // compare with the best, which OnPlayerCompleteLap does itself.
    if (InTimeTrial() && latest > 0) {
        const float delta = player->CalculateLapDeltaFromPreviousLap(latest);
        ShowDelta(*LapTimeDeltaText, delta, true);
        LapTimeDeltaText->color = delta == 0.0f ? SameLapTimeTextColor : (delta > 0.0f ? SlowerLapTimeTextColor : FasterLapTimeTextColor);
    }
}

void InGameScreenUI::UpdateCountdownValue(int spriteIndex)
{
    // The sound starts only with index 0, and before the image test, so it plays even without an
    // image.
    if (spriteIndex == 0) PlaySound(SoundNames::startRace321);
    if (spriteIndex < 0 || !CountdownImage) return;
    CountdownImage->gameObject().SetActive(true);
    // An index past the list keeps the previous picture but still restarts the animation.
    if (spriteIndex < static_cast<int>(CountdownSprites.size())) {
        CountdownImage->sprite = CountdownSprites[static_cast<std::size_t>(spriteIndex)];
    }
    // Each digit begins small again; Update grows it from here.
    _elapsedTimeAnimatingCountdown = 0.0f;
    _countdownImageScale = _coutndownImageMinScale;
    SetScale(*CountdownImage, _countdownImageScale);
}

void InGameScreenUI::HideCountdown()
{
    if (CountdownImage) CountdownImage->gameObject().SetActive(false);
}

void InGameScreenUI::AddTracker(AIAPI& trackedCar) { TrackerManagerInstance->AddTracker(trackedCar); }

void InGameScreenUI::Update()
{
    if (!IsShowing()) return;
    const float dt = engine::Time::deltaTime();
    // The key works only while the button is visible and usable, so it cannot get round
    // CanCleanVisor.
    if (input::InputSystem::Current().keyboard.GetKeyDown(SDL_SCANCODE_SPACE) && VisorButton->gameObject().activeInHierarchy() &&
        VisorButton->IsInteractable()) {
        OnVisorButtonClick();
    }
    if (CountdownImage && CountdownImage->gameObject().activeSelf()) {
        _elapsedTimeAnimatingCountdown += dt;
        // Grows linearly from the minimum scale, adding 0.25 over the animation time, and stops at
        // 1.0. With a minimum of 0.5, for example, half the time would give 0.625.
        const float scale = std::min(1.0f, _elapsedTimeAnimatingCountdown / TIME_TO_ANIMATE_COUNTDOWN_NUMBER * 0.25f + COUNTDOWN_DIGIT_MIN_SCALE);
        _countdownImageScale = {scale, scale};
        SetScale(*CountdownImage, _countdownImageScale);
    }
    // Until racing is allowed the clock reads zero, and returning here keeps standings and delta
    // timers from advancing.
    if (!TavroStatistics::canRace) {
        ShouldUpdateLapDeltaTime = false;
        CurrentLapTimeText->text = RaceHelpers::FormatTime(0.0f);
        return;
    }
    PlayerAPI* player = PlayerAPI::Instance();
    if (!player || !player->CarControllerAiInstance) return;
    // After a completed lap the finished time stays on screen until the freeze runs out; then the
    // live time returns and the delta panel is hidden.
    if (_remainingTimeToUnfreezeCurrentLapTime <= 0.0f) {
        CurrentLapTimeText->text = RaceHelpers::FormatTime(player->CurrentLapTime());
        SetScale(*CurrentLapTimeText, {1.0f, 1.0f});
        if (LapTimeDeltaBg) LapTimeDeltaBg->SetActive(false);
    } else {
        _remainingTimeToUnfreezeCurrentLapTime -= dt;
        SetScale(*CurrentLapTimeText, {1.0f, 1.0f});
    }
    VisorButton->interactable = !player->DirtScriptInstance || player->DirtScriptInstance->CanCleanVisor();
    // What follows concerns opponents, so solo modes stop here.
    if (InHotLaps() || InTimeTrial()) return;
    _elapsedTimeSinceLastPositionRefresh += dt;
    // Rebuilding the standings every frame would be wasteful, so it happens once per interval, and
    // only while the refresh flag is set.
    if (_elapsedTimeSinceLastPositionRefresh >= TIME_BETWEEN_POSITION_REFRESH) {
        _elapsedTimeSinceLastPositionRefresh = 0.0f;
        if (PositionVisualsRequireRefresh) RefreshPositionVisuals();
    }
    // Set when the player completes a lap in first place: the text then counts up the time since
    // that crossing.
    if (ShouldUpdateLapDeltaTime) {
        _lapDeltaTimeTimer += dt;
        LapTimeDeltaText->text = RaceHelpers::FormatTime(_lapDeltaTimeTimer);
    }
}

// Tags are updated after the frame's Update calls, so they follow positions already changed in
// this frame.
void InGameScreenUI::LateUpdate()
{
    if (IsShowing() && TavroStatistics::canRace && PlayerAPI::Instance() && PlayerAPI::Instance()->CarControllerAiInstance) {
        TrackerManagerInstance->UpdateData();
    }
}

// Shows the result of a finished lap. Solo modes compare it with the player's own laps; in a race
// the leader gets a running timer and anyone else the gap to the leader.
void InGameScreenUI::OnPlayerCompleteLap(int completedLap, float playerCurrentLapTime, float /*playerSessionFastestLapTime*/,
                                         float playerTotalSessionRaceTime, int playerPosition)
{
    _remainingTimeToUnfreezeCurrentLapTime = TIME_TO_FREEZE_LAP_TIME;
    CurrentLapTimeText->text = RaceHelpers::FormatTime(playerCurrentLapTime);
    SetScale(*CurrentLapTimeText, _lapTimeIncreasedSize);
    const int laps = LapCount();
    // Shows the lap now beginning, held at the total: in a five-lap race completing lap 2 gives
    // "3/5" and completing lap 5 gives "5/5".
    CurrentLapText->text = fmt::format("{0}/{1}", std::min(completedLap + 1, laps), laps);

    if (InHotLaps() || InTimeTrial()) {
        if (InHotLaps() && (PlayerFastestLapTimeOverall == 0.0f || playerCurrentLapTime < PlayerFastestLapTimeOverall)) {
            // One animation at a time: a newer best replaces the one still running. It shows the
            // lap that beat the best; the race's fastest lap may not count that lap (yet).
            StopPersonalBestAnimation();
            _updateHighScoreCoroutineHandle = StartCoroutine(UpdateHighscore(playerCurrentLapTime));
        }
        // Lap 1 of a time trial has no earlier lap to compare with, so the panel waits for lap 2.
        if (LapTimeDeltaBg) LapTimeDeltaBg->SetActive(InHotLaps() || completedLap >= 2);
        if (InHotLaps()) {
            // Still measured against the previous best, because UpdateHighscore changes that value
            // only after its first wait. A best of 80.5 and a lap of 80.0 give "-0.500" in the
            // faster colour.
            const float delta = playerCurrentLapTime - PlayerFastestLapTimeOverall;
            ShowDelta(*LapTimeDeltaText, delta, true);
            LapTimeDeltaText->color = delta == 0.0f ? SameLapTimeTextColor : (delta > 0.0f ? SlowerLapTimeTextColor : FasterLapTimeTextColor);
        }
        FillLastLaps();
        return;
    }
    if (playerPosition == 1) {
        // The count starts from zero at each crossing in the lead; Update advances it.
        _lapDeltaTimeTimer = 0.0f;
        ShouldUpdateLapDeltaTime = true;
        if (LapTimeDeltaBg) LapTimeDeltaBg->SetActive(true);
        LapTimeDeltaText->color = FasterLapTimeTextColor;
        return;
    }
    const TavroManagerKVDAssistant* assistant = TavroManagerKVDAssistant::Instance();
    AIAPI* leader = assistant ? assistant->GetPlayerAtPosition(1) : nullptr;
    if (LapTimeDeltaBg) LapTimeDeltaBg->SetActive(true);
    LapTimeDeltaText->color = SlowerLapTimeTextColor;
    if (!leader) {
        // Positions are applied at the end of a frame: for a moment no car may hold the lead.
        engine::Log::Error("No car in first place...!");
        LapTimeDeltaText->text = std::string(EMPTY_DRIVER_NAME);
        return;
    }
    // Both times run to the end of the same lap: 185.2 seconds for the player and 182.0 for the
    // leader make a gap of 3.2.
    LapTimeDeltaText->text = "+" + RaceHelpers::FormatTime(playerTotalSessionRaceTime - leader->GetTimeUntilLap(completedLap));
}

void InGameScreenUI::StopPersonalBestAnimation()
{
    // Clearing the handle after stopping means a second call does nothing, so Show and
    // OnPlayerCompleteLap can both call this freely.
    if (_updateHighScoreCoroutineHandle) _updateHighScoreCoroutineHandle->Stop();
    _updateHighScoreCoroutineHandle.reset();
}

// Enlarges the record text, moves it to the new best and restores its size. The best itself
// changes along with the text, so code reading it meanwhile sees values in between.
engine::Routine InGameScreenUI::UpdateHighscore(float newHighScore)
{
    RecordLapTimeText->fontSize = 14.0f;
    PlaySound(SoundNames::statsupdate);
    co_await engine::WaitForSeconds(0.75f);
    // A first best has no old value to count from and is written at once.
    if (PlayerFastestLapTimeOverall <= 0.0f) {
        PlayerFastestLapTimeOverall = newHighScore;
        RecordLapTimeText->text = RaceHelpers::FormatTime(PlayerFastestLapTimeOverall);
    } else {
        for (float elapsed = 0.0f; elapsed < 0.75f;) {
            elapsed += 0.01f;
            // Each step starts from the current value with a growing share of what is left. From
            // 80.5 to 80.0, the first step takes 0.01 / 0.75 of the gap and gives about 80.493,
            // the second about 80.480.
            PlayerFastestLapTimeOverall = PlayerFastestLapTimeOverall + (newHighScore - PlayerFastestLapTimeOverall) * std::min(1.0f, elapsed / 0.75f);
            RecordLapTimeText->text = RaceHelpers::FormatTime(PlayerFastestLapTimeOverall);
            co_await engine::WaitForSeconds(0.01f);
        }
        // Stores the exact lap time, free of rounding from the steps.
        PlayerFastestLapTimeOverall = newHighScore;
        RecordLapTimeText->text = RaceHelpers::FormatTime(PlayerFastestLapTimeOverall);
    }
    co_await engine::WaitForSeconds(1.5f);
    // Must match the size the builder gives this text.
    RecordLapTimeText->fontSize = 12.0f;
}

void InGameScreenUI::RefreshRaceTypeLabel()
{
    if (!RaceTypeBg || !RaceTypeText) return;
    const Mode mode = RaceMode();
    if (mode == Mode::SinglePlayer || mode == Mode::Career) {
        const GameConstants::RaceWeekendPhase phase = App() ? App()->CurrentRaceWeekendPhase : GameConstants::RaceWeekendPhase::None;
        // Outside a race weekend the label is hidden. Modes that neither branch covers leave it as
        // it was, and Show hides it at the start.
        RaceTypeBg->SetActive(phase != GameConstants::RaceWeekendPhase::None);
        if (phase != GameConstants::RaceWeekendPhase::None) {
            // The translation key is the phase's enum name followed by "Key", so renaming a phase
            // also needs a renamed translation entry.
            RaceTypeText->text = LocalisationManager::Translate(fmt::format("{0}Key", zorvex::EnumName(phase)));
        }
    } else if (mode == Mode::MultiPlayer) {
        const PlayerAPI* player = PlayerAPI::Instance();
        const bool ranked = player && player->IsCurrentRaceMpRanked();
        RaceTypeBg->SetActive(ranked);
        if (ranked) RaceTypeText->text = LocalisationManager::Translate("RankedRaceKey");
    }
}

void InGameScreenUI::OnPauseButtonClick()
{
    if (ApplicationManager* application = App()) application->SetIsPaused(true);
    if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::PauseMenu);
    PlaySound(SoundNames::click);
}

void InGameScreenUI::OnCameraButtonClick()
{
    PlayerAPI* player = PlayerAPI::Instance();
    if (player) {
        const std::string mount = player->ChangeCamera("");
        // The chosen camera is saved only if the mount's name matches an enum name; otherwise the
        // view changes but the preference stays.
        if (const auto camera = zorvex::EnumFromName<GameConstants::CarCameraTypes>(mount)) {
            if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) preferences->SetCameraLocation(*camera);
        }
        player->SetCarShadowsState();
    }
    PlaySound(SoundNames::click);
}

// Reached from the button and from the space key in Update. Without a player it does nothing, not
// even play the sound.
void InGameScreenUI::OnVisorButtonClick()
{
    PlayerAPI* player = PlayerAPI::Instance();
    if (!player) return;
    if (player->DirtScriptInstance) player->DirtScriptInstance->CleanScreen();
    PlaySound(SoundNames::tearoff);
    // The event callback is optional and is tested first, since calling an empty function would
    // fail.
    if (ApplicationManager* application = App(); application && application->neighbours.sendCustomEvent) {
        application->neighbours.sendCustomEvent("PressCleanVisorButton");
    }
}
