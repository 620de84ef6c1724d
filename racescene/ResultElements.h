/*
 * Declares the row components that a results screen fills one at a time. The public references
 * point at the parts of a row, and the methods work on whichever of them are set. A caller picks
 * the Show method for its list and passes finished strings; that one call writes, lays out and
 * reveals the row. Disabling the row empties it again, which makes it ready for a different kind
 * of list.
 */
#pragma once

// The two row components of the results screen: one row of a results list, which lays itself
// out for the six kinds of list, and one lap of the hot-laps list. The rows show texts the
// screen has already formatted; they choose the columns, their sizes, the colours and the
// highlight.

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

#include <array>
#include <string>

// One set of texts serves all the lists. LapValue1Text and LapValue2Text hold a total time, a
// fastest lap or a time difference depending on the Show method, so their meaning cannot be told
// from the field alone.
class EndOfRaceResultElement : public engine::MonoBehaviour {
public:
    // Width and height, written to sizeDelta for the name and the two lap columns. The widths
    // differ by list: a single race uses 180 + 120 + 120 = 420, a career race 135 + 75 + 82 = 292
    // and shows two points columns besides.
    static constexpr engine::Vector2 SINGLE_RACE_DRIVER_NAME_SIZE_DELTA{180, 25};
    static constexpr engine::Vector2 SINGLE_RACE_LAP_VALUE_SIZE_DELTA{120, 25};
    static constexpr engine::Vector2 CAREER_DRIVER_NAME_RACE_RESULTS_SIZE_DELTA{135, 25};
    static constexpr engine::Vector2 CAREER_LAP_VALUE_1_SIZE_DELTA{75, 25};
    static constexpr engine::Vector2 CAREER_LAP_VALUE_2_SIZE_DELTA{82, 25};
    // Used for the standings, where the name has no lap columns beside it.
    static constexpr engine::Vector2 CAREER_DRIVER_NAME_FINAL_RESULTS_SIZE_DELTA{335, 25};
    static constexpr engine::Vector2 RACE_WEEKEND_DRIVER_NAME_SIZE_DELTA{165, 25};
    static constexpr engine::Vector2 RACE_WEEKEND_LAP_VALUE_SIZE_DELTA{110, 25};
    static constexpr engine::Vector2 MULTIPLAYER_DRIVER_NAME_SIZE_DELTA{120, 25};
    static constexpr engine::Vector2 MULTIPLAYER_LAP_VALUE_SIZE_DELTA{75, 25};

    engine::Ref<ui::RectTransform> ResultElementRectTransform;
    engine::Ref<ui::Image> HighlightBg;
    engine::Ref<ui::Text> ResultIndexText;
    engine::Ref<ui::Text> DriverNameText;
    engine::Ref<ui::Text> LapValue1Text;
    engine::Ref<ui::Text> LapValue2Text;
    engine::Ref<ui::Text> RaceWeekendGroupText;
    engine::Ref<ui::Text> PointsInPossessionText;
    engine::Ref<ui::Text> PointsWonText;
    engine::Ref<ui::Text> FinalTotalPointsText;
    engine::Ref<ui::Text> StatusText;
    engine::Ref<ui::Text> VoteStatusText;
    engine::Ref<ui::Text> RankText;

    void ClearResult();
    void ShowResult();
    void AlternateTextColour(bool alternate, bool isPlayer);

    void ShowSingleRaceResult(bool isPlayer, const std::string& position, const std::string& driverName,
                              const std::string& totalRaceTime, const std::string& fastestLap);
    void ShowCareerRaceResult(bool isPlayer, const std::string& position, const std::string& driverName,
                              const std::string& totalRaceTime, const std::string& fastestLap,
                              const std::string& pointsInPossession, const std::string& pointsWon);
    // With isPlayer set, driverName is only the fallback for the player's saved name.
    void ShowCareerStandingsResult(const std::string& position, const std::string& driverName, const std::string& totalPoints,
                                   bool isPlayer);
    void ShowTimeTrialResult(bool isPlayer, bool isDriverFromGroupB, const std::string& position, const std::string& driverName,
                             const std::string& fastestLapTime, const std::string& lapTimeDifference, const std::string& group);
    void ShowMainRaceResult(bool isPlayer, bool isDriverFromGroupB, const std::string& position, const std::string& driverName,
                            const std::string& fastestLapTime, const std::string& totalRaceTime, const std::string& group);
    // Passing true for the last flag keeps the rank text as it stands; false overwrites it with
    // rank.
    void ShowMultiplayerRaceResult(bool isPlayer, const std::string& position, const std::string& driverName,
                                   const std::string& totalRaceTime, const std::string& fastestLapTime, const std::string& status,
                                   const std::string& voteStatus, const std::string& rank, bool hasFinishedOrDidNotFinishRace);

    // A row clears itself whenever it is hidden, so that every list starts from empty rows.
    void OnDisable() override { ClearResult(); }

private:
    // The eleven texts in the order they are cleared.
    std::array<ui::Text*, 11> Texts() const;
    void Layout(bool isPlayer, bool alternate, engine::Vector2 nameSize, ui::Text::Alignment nameAlignment,
                engine::Vector2 value1Size, engine::Vector2 value2Size);
};

// Unlike a result row, this one does not clear itself when disabled, and its methods write no
// text: the lap texts are set through the public references.
class HotLapsResultElement : public engine::MonoBehaviour {
public:
    engine::Ref<ui::RectTransform> ResultElementRectTransform;
    engine::Ref<ui::Image> HighlightBackground;
    engine::Ref<ui::Text> LapIndexText;
    engine::Ref<ui::Text> LapTimeText;
    engine::Ref<ui::Text> LapTimeDifferenceText;

    void HighlightSessionBestTime(bool highlight);
    void AlternateTextColour(bool alternate);
};
