#pragma once

// The leaderboards screen: the best laps of a track for one car class (five class tabs) or the
// multiplayer rank points; the top 100 rows, the player's own row highlighted and scrolled to,
// and a fixed row below the list when the player is not among them.

#include "foundation/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/screens/MenuScreens.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class AutoScrollDown;

class LeaderboardEntryUI : public engine::MonoBehaviour {
public:
    engine::Ref<ui::RectTransform> LeaderboardEntryRectTransform;
    engine::Ref<ui::Text> NameText, PositionText, TimeText, TimeDifferenceText, RankText, RankDifferenceText;
    engine::Ref<ui::Image> BackgroundImage;
    engine::Color LapDifferenceTextColour{1.0f, 0.3f, 0.3f, 1.0f};

    bool IsAvailable() const { return _isAvailable; }
    void SetIsAvailable(bool available);
    bool IsPlayer() const { return BackgroundImage && BackgroundImage->enabled(); }

    void SetupBestTimeEntry(int placement, const std::string& playerName, const std::string& time, const std::string& timeDifference,
                            bool isFirst, bool isPlayerChunk);
    void SetupPlayerRankEntry(int placement, const std::string& playerName, const std::string& rank, const std::string& rankDifference,
                              bool isFirst, bool isPlayerChunk);
    void ClearEntry();
    void ShowEntry();
    void AlternateTextColour(bool alternate, bool isPlayer, bool isFirst);

private:
    void Setup(int placement, const std::string& playerName, ui::Text* value, const std::string& valueText, ui::Text* difference,
               const std::string& differenceText, bool isFirst, bool isPlayerChunk);
    bool _isAvailable = true;
};

class LeaderboardsUI : public LeaderboardsScreen {
public:
    enum class LeaderboardsUIMode { BestTimes = 0, PlayerMPRank = 1 };
    static constexpr int LEADERBOARD_ELEMENTS_REQUIRED_TO_AUTO_SCROLL = 5;
    static constexpr int ROWS_REQUESTED = 100;
    static constexpr engine::Vector2 LEADERBOARDS_BEST_TIMES_ANCHORED_POSITION{0.0f, 0.0f};
    static constexpr engine::Vector2 LEADERBOARDS_MP_PLAYER_RANK_ANCHORED_POSITION{-60.0f, 5.0f};

    // Set by the track picker before it shows the screen.
    LeaderboardsUIMode CurrentUIMode = LeaderboardsUIMode::BestTimes;

    engine::Ref<ui::RectTransform> LeaderboardsParentRectTransform;
    engine::Ref<engine::GameObject> LeaderboardsStatusBg;
    engine::Ref<ui::Text> NoLeaderboardsAvailableText;
    engine::Ref<ui::Text> LeaderboardTitleText;
    engine::Ref<engine::GameObject> LeaderboardTabs;
    // One per car class, in GameConstants::CarTypes order.
    std::vector<engine::Ref<ui::Toggle>> CarTabs;
    engine::Ref<engine::GameObject> LeaderboardBestTimesHeader, LeaderboardPlayerRankHeader;
    engine::Ref<AutoScrollDown> LeaderboardsAutoScrollRef;
    engine::Ref<ui::Image> TrackIconImage;
    engine::Ref<LeaderboardEntryUI> PlayerStaticEntry;
    // Makes a row in the list's content (the row template).
    std::function<LeaderboardEntryUI&(engine::GameObject& content)> makeEntry;

    void Show(bool state) override;
    void ShowBestTimesLeaderboard(GameConstants::CarTypes selectedCar);
    void ShowPlayerRankLeaderboard();
    void UpdateScroll(float scrollDelta);
    std::vector<LeaderboardEntryUI*> GetAvailableEntries(int amountNeeded);
    const std::vector<engine::Ref<LeaderboardEntryUI>>& Entries() const { return _leaderboardEntries; }

    // Takes the controller's list scrolling while the screen shows.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BeginRequest();
    void FillRows(const std::vector<Row>& rows, bool rankBoard);
    void GetPersonalPosition(GameConstants::CarTypes selectedCar, GameConstants::Tracks selectedTrack, float bestTimeInLeaderboards);
    void StopScroll();

    std::vector<engine::Ref<LeaderboardEntryUI>> _leaderboardEntries;
    std::optional<engine::Coroutine> _animateToPlayerPositionCoroutine;
    std::vector<std::function<void()>> _tabListeners;
    // Each board request has its number; a reply to an older one is dropped, so a slow answer
    // never overwrites the board the player asked for last.
    std::uint64_t _request = 0;
    double _leaderPoints = 0.0;
};
