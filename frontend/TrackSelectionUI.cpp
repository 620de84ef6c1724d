/*
 * Lets the player pick a track from a scrolling list, either to set up a race or to open its
 * leaderboard, and CurrentUIMode decides which. In race setup a click on a track only remembers it
 * and brings up the time-of-day toggles; ticking one stores both choices in the preferences and
 * returns to the previous screen. In leaderboard mode the click opens the leaderboards at once.
 * The sprite getters at the end read the stored choices back as pictures, using the buttons and
 * toggles as the source.
 */
#include "frontend/TrackSelectionUI.h"

#include "foundation/PlayerPreferencesManager.h"
#include "frontend/FrontEndScreens.h"
#include "platform/ui/ScrollRect.h"
#include "shell/CF2KVDManager.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"

#include <algorithm>

using GameConstants::DayNight;
using GameConstants::Tracks;

namespace {

void PlayClick() { shell::PlaySound(SoundNames::click); }

std::string SpriteOf(const engine::Ref<ui::Image>& image) { return image ? image->sprite : std::string(); }

} // namespace

void SelectTrackButtonElement::OnSelect(ui::BaseEventData& /*eventData*/)
{
    const CF2KVDManager* input = CF2KVDManager::Instance();
    // Scrolling to the selected button serves controller navigation only; with no controller
    // connected the list stays where the player left it.
    if (!input || input->ConnectedControllerType == GameConstants::ExternalControllerType::None || !Tag) return;
    const UIManager* screens = UIManager::Instance();
    if (auto* picker = screens ? dynamic_cast<TrackSelectionUI*>(screens->TrackSelectionUIInstance.get()) : nullptr) {
        picker->FocusOnTrackSelected(Tag->Track);
    }
}

TrackSelectionUI::TrackSelectionUI()
{
    TimeToShow = 2.0f;
    TimeToHide = 1.0f;
    TimeBetweenRefresh = 0.05f;
}

void TrackSelectionUI::Awake()
{
    if (CF2KVDManager* input = CF2KVDManager::Instance()) {
        input->screenCalls.scrollTrackList = [this](float scrollDelta) { UpdateScroll(scrollDelta); };
    }
}

void TrackSelectionUI::SetCurrentUIMode(TrackSelectionUIMode mode)
{
    _currentUIMode = mode;
    // The rank button is hidden outside leaderboard mode, so a focus remembered on it would point
    // at something invisible. It moves to the first track's button, or to nothing if that button
    // is missing.
    if (mode == TrackSelectionUIMode::RaceSetup && MPRankLeaderboardButton &&
        FirstSelectedGo.get() == &MPRankLeaderboardButton->gameObject()) {
        const SelectTrackButtonElement* first = ButtonOf(Tracks::CushinPushin);
        FirstSelectedGo = first && first->TrackButton ? &first->TrackButton->gameObject() : nullptr;
    }
}

void TrackSelectionUI::OnEnable()
{
    if (MPRankLeaderboardButton) {
        _clicks.emplace_back(MPRankLeaderboardButton, MPRankLeaderboardButton->onClick.Add([this] { OnMPRankLeaderboardButtonClicked(); }));
    }
    for (const engine::Ref<SelectTrackButtonElement>& element : TrackSelections) {
        if (!element || !element->TrackButton) continue;
        // The listener needs the element itself to know which track was clicked, so each button
        // gets its own capture.
        SelectTrackButtonElement* selection = element.get();
        _clicks.emplace_back(element->TrackButton, element->TrackButton->onClick.Add([this, selection] { OnTrackSelected(*selection); }));
    }
    // Binds a toggle to a member function and records the id, so that OnDisable can remove all
    // three in one loop. Missing toggles are skipped.
    const auto attach = [this](const engine::Ref<ui::Toggle>& toggle, void (TrackSelectionUI::*handler)(bool)) {
        if (toggle) _toggles.emplace_back(toggle, toggle->onValueChanged.Add([this, handler](bool on) { (this->*handler)(on); }));
    };
    attach(DayTimeToggle, &TrackSelectionUI::OnDayTimeToggleTicked);
    attach(SunsetTimeToggle, &TrackSelectionUI::OnSunsetTimeToggleTicked);
    attach(NightTimeToggle, &TrackSelectionUI::OnNightTimeToggleTicked);
}

void TrackSelectionUI::OnDisable()
{
    for (auto& [button, id] : _clicks) {
        if (button) button->onClick.Remove(id);
    }
    for (auto& [toggle, id] : _toggles) {
        if (toggle) toggle->onValueChanged.Remove(id);
    }
    _clicks.clear();
    _toggles.clear();
}

// Puts the screen back to its state before a track is picked. Show passes true when hiding, so the
// toggles are cleared on the way out.
void TrackSelectionUI::HideSelectionParts(bool silentTogglesOff)
{
    if (HighlightedSelectionGo) HighlightedSelectionGo->SetActive(false);
    if (TimeOfDayTogglesBg) TimeOfDayTogglesBg->SetActive(false);
    if (MPRankLeaderboardButton) {
        MPRankLeaderboardButton->gameObject().SetActive(CurrentUIMode() == TrackSelectionUIMode::Leaderboards);
    }
    if (silentTogglesOff) {
        for (const engine::Ref<ui::Toggle>& toggle : {DayTimeToggle, SunsetTimeToggle, NightTimeToggle}) {
            // Cleared without notice so that no handler runs. With all of them off, ticking the
            // same time of day on the next visit is a change again and counts as a pick.
            if (toggle) toggle->SetIsOnWithoutNotify(false);
        }
    }
}

void TrackSelectionUI::Show(bool state)
{
    if (!ApplyShow(state)) return;
    HideSelectionParts(!state);
    // Only race setup marks the last played track; leaderboard mode opens with no frame.
    if (state && CurrentUIMode() == TrackSelectionUIMode::RaceSetup) HighlightSelection();
}

const SelectTrackButtonElement* TrackSelectionUI::ButtonOf(Tracks track) const
{
    // TrackSelections has to be in the order of the Tracks values, since the value is used as the
    // index. A value outside the list gives null.
    const auto index = static_cast<std::size_t>(track);
    return index < TrackSelections.size() ? TrackSelections[index].get() : nullptr;
}

// Null stands for the last played track, or CushinPushin without preferences. The frame is moved
// under the button, then the list scrolls to it. A button without a Tag leaves both as they were.
void TrackSelectionUI::HighlightSelection(const SelectTrackButtonElement* button)
{
    if (!button) {
        const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
        button = ButtonOf(prefs ? prefs->GetLastPlayedTrack() : Tracks::CushinPushin);
    }
    if (!button || !button->Tag) return;
    if (HighlightedSelectionGo) {
        HighlightedSelectionGo->SetActive(true);
        auto* frame = HighlightedSelectionGo->GetComponent<ui::RectTransform>();
        auto* target = button->GetComponent<ui::RectTransform>();
        if (frame && target) frame->MoveToZeroUnder(*target);
    }
    FocusOnTrackSelected(button->Tag->Track);
}

// The list has three stops: 0 at its start, 0.4 in between and 1 at its end. A track not listed
// gives no position, and FocusOnTrackSelected then leaves the scroll alone.
std::optional<float> TrackSelectionUI::ScrollPositionOf(Tracks track)
{
    switch (track) {
    case Tracks::CushinPushin:
    case Tracks::ZVM:
    case Tracks::TheClip:
    case Tracks::DownUnderSpeedway: return 0.0f;
    case Tracks::ElbowsUp:
    case Tracks::Floodplains:
    case Tracks::AtomicSpeedway:
    case Tracks::KentuckyLakeSpeedway: return 0.4f;
    case Tracks::SlideJobCity:
    case Tracks::SniperSpeedway:
    case Tracks::Brownstown:
    case Tracks::RichmondRaceway:
    case Tracks::FairburySpeedway: return 1.0f;
    }
    return std::nullopt;
}

void TrackSelectionUI::FocusOnTrackSelected(Tracks selectedTrack)
{
    const std::optional<float> position = ScrollPositionOf(selectedTrack);
    if (position && TrackSelectionScrollRect) TrackSelectionScrollRect->SetHorizontalNormalizedPosition(*position);
}

void TrackSelectionUI::UpdateScroll(float scrollDelta)
{
    if (!TrackSelectionScrollRect) return;
    // A positive delta moves towards the start. From 0.5, a delta of 4 gives 0.5 - 0.1 = 0.4; from
    // 0.05 it would give -0.05, which the clamp below turns into 0.
    const float position = TrackSelectionScrollRect->horizontalNormalizedPosition() + scrollDelta * -0.025f;
    TrackSelectionScrollRect->SetHorizontalNormalizedPosition(std::clamp(position, 0.0f, 1.0f));
}

void TrackSelectionUI::OnTrackSelected(const SelectTrackButtonElement& selection)
{
    if (!selection.Tag) return;
    // Held only in this screen for now; the preferences get the track when a time of day is
    // picked, so backing out keeps the old one.
    SelectedTrack = selection.Tag->Track;
    if (selection.TrackButton) FirstSelectedGo = &selection.TrackButton->gameObject();
    UIManager& screens = *UIManager::Instance();
    if (CurrentUIMode() == TrackSelectionUIMode::Leaderboards) {
        FocusOnTrackSelected(SelectedTrack);
        if (auto* boards = dynamic_cast<LeaderboardsUI*>(screens.LeaderboardsUInstance.get())) {
            // Set before ShowUI so that the leaderboards open in the right mode.
            boards->CurrentUIMode = LeaderboardsUI::LeaderboardsUIMode::BestTimes;
        }
        screens.ShowUI(UIManager::UIScreen::LeaderboardsScreen);
        return;
    }
    if (TimeOfDayTogglesBg) {
        TimeOfDayTogglesBg->SetActive(true);
        auto* toggles = TimeOfDayTogglesBg->GetComponent<ui::RectTransform>();
        auto* button = selection.GetComponent<ui::RectTransform>();
        // The one set of toggles is shared by all tracks and hangs under the button clicked last.
        if (toggles && button) toggles->SetParent(button, false);
    }
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    const DayNight stored = prefs ? prefs->GetTimeOfDay() : DayNight::Day;
    // The stored time of day gets the focus but is not ticked, so the player still has to confirm
    // it. Any value other than Night or SunSet falls to the day toggle.
    const engine::Ref<ui::Toggle>& focus = stored == DayNight::Night ? NightTimeToggle
                                           : stored == DayNight::SunSet ? SunsetTimeToggle
                                                                         : DayTimeToggle;
    if (focus) shell::UpdateSelectedObject(&focus->gameObject(), 0.0f);
    HighlightSelection(&selection);
    PlayClick();
}

void TrackSelectionUI::OnDayTimeToggleTicked(bool ticked)
{
    // Ticking off is ignored here and in the two handlers below; otherwise a switch from one time
    // to another could count as two picks.
    if (ticked) OnTimeOfDayPicked(DayNight::Day);
}

void TrackSelectionUI::OnSunsetTimeToggleTicked(bool ticked)
{
    if (ticked) OnTimeOfDayPicked(DayNight::SunSet);
}

void TrackSelectionUI::OnNightTimeToggleTicked(bool ticked)
{
    if (ticked) OnTimeOfDayPicked(DayNight::Night);
}

void TrackSelectionUI::OnTimeOfDayPicked(DayNight time)
{
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
        // Both values are written before the screen changes, so the screen that opens next can
        // already read the new track and time.
        prefs->SetTimeOfDay(time);
        prefs->SetLastPlayedTrack(SelectedTrack);
    }
    UIManager& screens = *UIManager::Instance();
    // Goes back to whichever screen led here rather than to a fixed one.
    screens.ShowUI(screens.PreviousUIScreen());
    PlayClick();
}

void TrackSelectionUI::OnMPRankLeaderboardButtonClicked()
{
    UIManager& screens = *UIManager::Instance();
    if (auto* boards = dynamic_cast<LeaderboardsUI*>(screens.LeaderboardsUInstance.get())) {
        boards->CurrentUIMode = LeaderboardsUI::LeaderboardsUIMode::PlayerMPRank;
    }
    screens.ShowUI(UIManager::UIScreen::LeaderboardsScreen);
    // Brings the focus back to this button on return; SetCurrentUIMode moves it away again if race
    // setup comes next.
    if (MPRankLeaderboardButton) FirstSelectedGo = &MPRankLeaderboardButton->gameObject();
    PlayClick();
}

std::string TrackSelectionUI::LastSelectedTrackBackgroundSprite() const
{
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    const SelectTrackButtonElement* button = ButtonOf(prefs ? prefs->GetLastPlayedTrack() : Tracks::CushinPushin);
    // A stored track without a button falls back to the CushinPushin picture. The result is empty
    // only if that button is missing too or there is no image or sprite to read.
    if (!button) button = ButtonOf(Tracks::CushinPushin);
    return button ? SpriteOf(button->TrackBackgroundImage) : std::string();
}

std::string TrackSelectionUI::LastSelectedTrackIconSprite() const
{
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    const SelectTrackButtonElement* button = ButtonOf(prefs ? prefs->GetLastPlayedTrack() : Tracks::CushinPushin);
    // The same fallback as for the background, so both pictures come from the same track's button.
    if (!button) button = ButtonOf(Tracks::CushinPushin);
    return button ? SpriteOf(button->TrackIconImage) : std::string();
}

std::string TrackSelectionUI::LastSelectedTimeOfDaySprite() const
{
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    const DayNight time = prefs ? prefs->GetTimeOfDay() : DayNight::Day;
    const engine::Ref<ui::Toggle>& toggle = time == DayNight::Night ? NightTimeToggle : time == DayNight::SunSet ? SunsetTimeToggle : DayTimeToggle;
    // The picture comes from the toggle's own target graphic, so it matches what the player
    // ticked. A missing toggle, or a graphic that is not an Image, gives an empty string.
    const auto* image = toggle ? dynamic_cast<const ui::Image*>(toggle->targetGraphic.get()) : nullptr;
    return image ? image->sprite : std::string();
}
