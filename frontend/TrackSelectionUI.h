#pragma once

// The track picker: the thirteen tracks as buttons in one horizontally scrolling list. Opened
// from the race set-up, a track is picked and then a time of day on three toggles that appear on
// its button; both are stored for the race mode and the picker steps back. Opened for the
// leaderboards, a pick opens that track's best times, and a button opens the rank board.

#include "foundation/GameConstants.h"
#include "platform/ui/PointerEvents.h"
#include "shell/screens/MenuScreens.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ScrollRect;
class Toggle;
} // namespace ui

// The track a button stands for.
class TrackTag : public engine::MonoBehaviour {
public:
    GameConstants::Tracks Track = GameConstants::Tracks::CushinPushin;
};

// The time of day a toggle stands for (read by no code).
class TimeTag : public engine::MonoBehaviour {
public:
    GameConstants::DayNight Time = GameConstants::DayNight::Day;
};

class SelectTrackButtonElement : public engine::MonoBehaviour, public ui::ISelectHandler {
public:
    engine::Ref<ui::Button> TrackButton;
    engine::Ref<ui::Image> TrackBackgroundImage;
    engine::Ref<ui::Image> TrackIconImage;
    engine::Ref<TrackTag> Tag;

    // With a game controller the list follows the focus.
    void OnSelect(ui::BaseEventData& eventData) override;
};

class TrackSelectionUI : public TrackSelectionScreen {
public:
    TrackSelectionUI();

    engine::Ref<engine::GameObject> HighlightedSelectionGo;
    engine::Ref<ui::RectTransform> HighlightedSelectionTransform;
    engine::Ref<ui::RectTransform> TrackSelectionViewRectTransform;
    engine::Ref<ui::ScrollRect> TrackSelectionScrollRect;
    engine::Ref<ui::Button> MPRankLeaderboardButton;
    // One per track, in the order of GameConstants::Tracks.
    std::array<engine::Ref<SelectTrackButtonElement>, 13> TrackSelections;
    engine::Ref<engine::GameObject> TimeOfDayTogglesBg;
    engine::Ref<ui::Toggle> DayTimeToggle, SunsetTimeToggle, NightTimeToggle;
    GameConstants::Tracks SelectedTrack = GameConstants::Tracks::CushinPushin;

    void Awake() override;
    void SetCurrentUIMode(TrackSelectionUIMode mode) override;
    void Show(bool state) override;
    void UpdateScroll(float scrollDelta) override;
    void OnEnable() override;
    void OnDisable() override;

    // The list scrolled so that the track's button is in view.
    void FocusOnTrackSelected(GameConstants::Tracks selectedTrack);
    // The pictures of the stored track and time of day of the race mode, for the race set-up.
    std::string LastSelectedTrackBackgroundSprite() const;
    std::string LastSelectedTrackIconSprite() const;
    std::string LastSelectedTimeOfDaySprite() const;

    void OnTrackSelected(const SelectTrackButtonElement& selection);
    void OnDayTimeToggleTicked(bool ticked);
    void OnSunsetTimeToggleTicked(bool ticked);
    void OnNightTimeToggleTicked(bool ticked);
    void OnMPRankLeaderboardButtonClicked();

    // The list's horizontal position that shows a track: 0, 0.4 or 1 by its group; nothing for
    // a value outside the thirteen.
    static std::optional<float> ScrollPositionOf(GameConstants::Tracks track);

private:
    void HighlightSelection(const SelectTrackButtonElement* button = nullptr);
    void HideSelectionParts(bool silentTogglesOff);
    void OnTimeOfDayPicked(GameConstants::DayNight time);
    const SelectTrackButtonElement* ButtonOf(GameConstants::Tracks track) const;

    std::vector<std::pair<engine::Ref<ui::Button>, engine::Event<>::ListenerId>> _clicks;
    std::vector<std::pair<engine::Ref<ui::Toggle>, engine::Event<bool>::ListenerId>> _toggles;
};
