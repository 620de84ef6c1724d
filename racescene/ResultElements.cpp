/*
 * Fills and styles the rows of the results lists. Each Show method that takes a result writes the
 * texts its list uses, picks the colour, sizes the columns and lets ShowResult reveal those that
 * hold text. Visibility therefore follows from content, so a row must be empty before it is filled
 * for another kind of list; ClearResult, run when the row is disabled, sees to that.
 * HotLapsResultElement only switches its highlight and its text colour.
 */
#include "racescene/ResultElements.h"

#include "foundation/GameConstants.h"
#include "foundation/PlayerPreferencesManager.h"

#include <charconv>

namespace {

// The position text read as a whole number; a text that is no number reads as 0.
int PositionNumber(const std::string& position)
{
    // A failed from_chars leaves value alone, so this 0 is the answer for empty, non-numeric or
    // overflowing text. Reading stops where the number ends: "12" gives 12 and "3rd" gives 3.
    int value = 0;
    std::from_chars(position.data(), position.data() + position.size(), value);
    return value;
}

void Write(const engine::Ref<ui::Text>& text, const std::string& value)
{
    if (text) text->text = value;
}

void Size(const engine::Ref<ui::Text>& text, engine::Vector2 size)
{
    if (!text) return;
    if (ui::RectTransform* rect = text->GetComponent<ui::RectTransform>()) rect->sizeDelta = size;
}

} // namespace

// The pointers are null for texts that are not assigned, so callers test each one. A new text
// column must be added here and the array size raised, or clearing, showing and colouring will
// pass it by.
std::array<ui::Text*, 11> EndOfRaceResultElement::Texts() const
{
    return {StatusText.get(),    PointsWonText.get(),   LapValue1Text.get(),        LapValue2Text.get(),
            DriverNameText.get(), VoteStatusText.get(), ResultIndexText.get(),      FinalTotalPointsText.get(),
            RaceWeekendGroupText.get(), PointsInPossessionText.get(), RankText.get()};
}

void EndOfRaceResultElement::ClearResult()
{
    for (ui::Text* text : Texts()) {
        // Emptied as well as hidden, because ShowResult would bring back a column that still held
        // old text.
        if (text) text->text.clear();
    }
    for (ui::Text* text : Texts()) {
        if (text) text->gameObject().SetActive(false);
    }
}

void EndOfRaceResultElement::ShowResult()
{
    for (ui::Text* text : Texts()) {
        // A column the current list did not write is still empty and stays hidden, as does one
        // written with an empty value.
        if (text) text->gameObject().SetActive(!text->text.empty());
    }
    gameObject().SetActive(true);
}

void EndOfRaceResultElement::AlternateTextColour(bool alternate, bool isPlayer)
{
    // The player's colour wins over the alternate one, whatever the row's place in the list.
    const engine::Color colour = isPlayer    ? GameConstants::LIST_RESULTS_PLAYER_TEXT_COLOUR
                                 : alternate ? GameConstants::LIST_RESULTS_ALTERNATE_TEXT_COLOUR
                                             : GameConstants::LIST_RESULTS_DEFAULT_TEXT_COLOUR;
    for (ui::Text* text : Texts()) {
        if (text) text->color = colour;
    }
}

// The shared ending of the Show methods, except for the career standings. The texts have to be
// written before it runs, because its last step decides from them which columns appear.
void EndOfRaceResultElement::Layout(bool isPlayer, bool alternate, engine::Vector2 nameSize, ui::Text::Alignment nameAlignment,
                                    engine::Vector2 value1Size, engine::Vector2 value2Size)
{
    AlternateTextColour(alternate, isPlayer);
    Size(DriverNameText, nameSize);
    if (DriverNameText) DriverNameText->alignment = nameAlignment;
    Size(LapValue1Text, value1Size);
    Size(LapValue2Text, value2Size);
    ShowResult();
}

void EndOfRaceResultElement::ShowSingleRaceResult(bool isPlayer, const std::string& position, const std::string& driverName,
                                                  const std::string& totalRaceTime, const std::string& fastestLap)
{
    if (HighlightBg) HighlightBg->SetEnabled(isPlayer);
    Write(ResultIndexText, position);
    Write(DriverNameText, driverName);
    Write(LapValue1Text, totalRaceTime);
    Write(LapValue2Text, fastestLap);
    // Odd positions take the alternate colour here, while the career and multiplayer lists give it
    // to even ones: position "1" is alternate here and default there. Text that is no number
    // counts as 0, which is even.
    Layout(isPlayer, PositionNumber(position) % 2 != 0, SINGLE_RACE_DRIVER_NAME_SIZE_DELTA, ui::Text::Alignment::Left,
           SINGLE_RACE_LAP_VALUE_SIZE_DELTA, SINGLE_RACE_LAP_VALUE_SIZE_DELTA);
}

void EndOfRaceResultElement::ShowCareerRaceResult(bool isPlayer, const std::string& position, const std::string& driverName,
                                                  const std::string& totalRaceTime, const std::string& fastestLap,
                                                  const std::string& pointsInPossession, const std::string& pointsWon)
{
    if (HighlightBg) HighlightBg->SetEnabled(isPlayer);
    Write(ResultIndexText, position);
    Write(DriverNameText, driverName);
    Write(LapValue1Text, totalRaceTime);
    Write(LapValue2Text, fastestLap);
    Write(PointsInPossessionText, pointsInPossession);
    Write(PointsWonText, pointsWon);
    Layout(isPlayer, PositionNumber(position) % 2 == 0, CAREER_DRIVER_NAME_RACE_RESULTS_SIZE_DELTA, ui::Text::Alignment::Left,
           CAREER_LAP_VALUE_1_SIZE_DELTA, CAREER_LAP_VALUE_2_SIZE_DELTA);
}

void EndOfRaceResultElement::ShowCareerStandingsResult(const std::string& position, const std::string& driverName,
                                                       const std::string& totalPoints, bool isPlayer)
{
    if (HighlightBg) HighlightBg->SetEnabled(isPlayer);
    Write(ResultIndexText, position);
    std::string name = driverName;
    if (isPlayer) {
        // The player's row shows the name saved in the preferences instead of the one passed in;
        // without a preferences manager the passed name stays.
        if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) name = prefs->Prefs.Settings.PlayerName;
    }
    Write(DriverNameText, name);
    Write(FinalTotalPointsText, totalPoints);
    // This list has no lap values, so the steps of Layout are repeated without resizing those
    // columns, and the name is centred.
    AlternateTextColour(PositionNumber(position) % 2 == 0, isPlayer);
    Size(DriverNameText, CAREER_DRIVER_NAME_FINAL_RESULTS_SIZE_DELTA);
    if (DriverNameText) DriverNameText->alignment = ui::Text::Alignment::Center;
    ShowResult();
}

void EndOfRaceResultElement::ShowTimeTrialResult(bool isPlayer, bool isDriverFromGroupB, const std::string& position,
                                                 const std::string& driverName, const std::string& fastestLapTime,
                                                 const std::string& lapTimeDifference, const std::string& group)
{
    if (HighlightBg) HighlightBg->SetEnabled(isPlayer);
    Write(ResultIndexText, position);
    Write(DriverNameText, driverName);
    Write(LapValue1Text, fastestLapTime);
    Write(LapValue2Text, lapTimeDifference);
    Write(RaceWeekendGroupText, group);
    // The alternate colour marks the drivers of group B instead of every second row, so
    // neighbouring rows can share a colour.
    Layout(isPlayer, isDriverFromGroupB, RACE_WEEKEND_DRIVER_NAME_SIZE_DELTA, ui::Text::Alignment::Left,
           RACE_WEEKEND_LAP_VALUE_SIZE_DELTA, RACE_WEEKEND_LAP_VALUE_SIZE_DELTA);
}

void EndOfRaceResultElement::ShowMainRaceResult(bool isPlayer, bool isDriverFromGroupB, const std::string& position,
                                                const std::string& driverName, const std::string& fastestLapTime,
                                                const std::string& totalRaceTime, const std::string& group)
{
    if (HighlightBg) HighlightBg->SetEnabled(isPlayer);
    Write(ResultIndexText, position);
    Write(DriverNameText, driverName);
    // The lap columns swap roles compared with the single and career races: fastest lap first,
    // total race time second.
    Write(LapValue1Text, fastestLapTime);
    Write(LapValue2Text, totalRaceTime);
    Write(RaceWeekendGroupText, group);
    Layout(isPlayer, isDriverFromGroupB, RACE_WEEKEND_DRIVER_NAME_SIZE_DELTA, ui::Text::Alignment::Left,
           RACE_WEEKEND_LAP_VALUE_SIZE_DELTA, RACE_WEEKEND_LAP_VALUE_SIZE_DELTA);
}

void EndOfRaceResultElement::ShowMultiplayerRaceResult(bool isPlayer, const std::string& position, const std::string& driverName,
                                                       const std::string& totalRaceTime, const std::string& fastestLapTime,
                                                       const std::string& status, const std::string& voteStatus,
                                                       const std::string& rank, bool hasFinishedOrDidNotFinishRace)
{
    if (HighlightBg) HighlightBg->SetEnabled(isPlayer);
    Write(StatusText, status);
    // Other players choose their names: shown as typed, never read as markup.
    if (DriverNameText) DriverNameText->richText = false;
    Write(DriverNameText, driverName);
    Write(LapValue1Text, totalRaceTime);
    Write(LapValue2Text, fastestLapTime);
    Write(ResultIndexText, position);
    Write(VoteStatusText, voteStatus);
    // While the rank column is animated the once-a-second rebuild leaves it alone.
    if (!hasFinishedOrDidNotFinishRace) Write(RankText, rank);
    // A rank skipped above keeps its earlier text, so its column still appears if that text is not
    // empty.
    Layout(isPlayer, PositionNumber(position) % 2 == 0, MULTIPLAYER_DRIVER_NAME_SIZE_DELTA, ui::Text::Alignment::Left,
           MULTIPLAYER_LAP_VALUE_SIZE_DELTA, MULTIPLAYER_LAP_VALUE_SIZE_DELTA);
}

void HotLapsResultElement::HighlightSessionBestTime(bool highlight)
{
    // Switches the highlight's whole object, whereas the result rows enable or disable only the
    // image component.
    if (HighlightBackground) HighlightBackground->gameObject().SetActive(highlight);
}

void HotLapsResultElement::AlternateTextColour(bool alternate)
{
    // The caller decides which laps alternate; this list has no separate colour for the player.
    const engine::Color colour =
        alternate ? GameConstants::LIST_RESULTS_ALTERNATE_TEXT_COLOUR : GameConstants::LIST_RESULTS_DEFAULT_TEXT_COLOUR;
    for (ui::Text* text : {LapIndexText.get(), LapTimeText.get(), LapTimeDifferenceText.get()}) {
        if (text) text->color = colour;
    }
}
