/*
 * Lays out the driver statistics screen: the player's name and ID at the top left, the most used
 * car and most raced track at the top right, and three panels of figures below. Section makes a
 * panel and returns its object, and Row fills it with a label and a value, returning the value for
 * the screen to keep. Figures start at "0" and the other texts start empty or with fixed words, as
 * no statistics are read here.
 */
#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/FrontEndScreens.h"
#include "frontend/StatisticsUI.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

using screens::Screen;
namespace Build = screens::Build;

namespace {

// A row of a section: its name on the left, the value on the right.
engine::Ref<ui::Text> Row(engine::GameObject& section, const char* name, const char* label, float y)
{
    // The label spans x -200 to 60 and the value 60 to 180, so they meet without overlapping
    // inside a panel that reaches from -200 to 200. The label's object gets the suffix "Label"
    // because the plain name belongs to the value.
    ui::Text& text = Build::AddLabel(section, std::string(name) + "Label", label, {-70, y}, {260, 30});
    text.alignment = ui::Text::Alignment::Left;
    ui::Text& value = Build::AddLabel(section, name, "0", {120, y}, {120, 30});
    value.alignment = ui::Text::Alignment::Right;
    // Only the value is handed back; the label never changes after this and lives on as a child of
    // the section.
    return &value;
}

// A titled panel for rows. The title's box covers y 92 to 128, so rows have to stay below it and
// above the panel's lower edge at -130.
engine::GameObject& Section(engine::GameObject& root, const char* name, const char* title, engine::Vector2 centre)
{
    Build::AddPanel(root, name, centre, {400, 260}).raycastTarget = false;
    // The panel just made is fetched again by its name, so a section's name has to be unique among
    // the root's children.
    engine::GameObject& section = root.transform().Find(name)->gameObject();
    Build::AddLabel(section, "Title", title, {0, 110}, {380, 36}, ui::CurrentTheme().headingSize).bold = true;
    return section;
}

} // namespace

StatisticsUI& BuildStatistics(engine::GameObject& canvas)
{
    StatisticsUI& screen = Screen<StatisticsUI>(canvas, "StatisticsUI", "Driver Statistics");
    engine::GameObject& root = screens::Root(screen);

    ui::InputField& name = Build::AddInputField(root, "PlayerNameInputField", "Your name", {-330, 150}, {420, 56});
    screen.PlayerNameInputField = &name;
    screen.PlayerNameText = name.textComponent.get();
    ui::Text& message = Build::AddLabel(root, "PlayerNameMessageText", "", {-330, 108}, {420, 28});
    message.color = GameConstants::INAPPROPIATE_NAME_COLOR;
    screen.PlayerNameMessageText = &message;
    // The message shares the column with the field and starts hidden, in its warning colour. Its
    // box begins at y 122, exactly where the field ends, so it can appear without moving anything.
    message.gameObject().SetActive(false);
    screen.PlayerIdText = &Build::AddLabel(root, "PlayerIdText", "ID:", {-330, 72}, {420, 30});
    screen.EditProfileButton = &Build::AddButton(root, "EditProfileButton", "Edit", {-70, 150}, {90, 50});
    screen.MostUsedCarRenderTexture = &Build::AddRawImage(root, "MostUsedCarRenderTexture", {200, 110}, {256, 160});
    engine::GameObject& track = Build::Element(root, "MostRacedTrackImage");
    Build::Place(track, {470, 110}, {220, 120});
    screen.MostRacedTrackImage = &Build::AddImage(track, engine::Color::white);
    // A child of the track picture rather than of the root, so it moves with it. At 200 by 100
    // inside 220 by 120 it leaves a margin of 10 all round.
    engine::GameObject& icon = Build::Element(track, "MostRacedTrackIcon");
    Build::Place(icon, {0, 0}, {200, 100});
    screen.MostRacedTrackIcon = &Build::AddImage(icon, engine::Color::white);

    // The three sections are 400 wide and 420 apart, which leaves 20 between neighbours. Rows here
    // are 40 apart.
    engine::GameObject& general = Section(root, "GeneralSection", "General", {-420, -150});
    screen.TotalTimePlayedText = Row(general, "TotalTimePlayedText", "Time played", 70);
    screen.TotalRacesEnteredText = Row(general, "TotalRacesEnteredText", "Races", 30);
    screen.TotalRaceWinsText = Row(general, "TotalRaceWinsText", "Wins", -10);

    engine::GameObject& single = Section(root, "SinglePlayerSection", "Single Player", {0, -150});
    screen.TotalSinglePlayerRacesEnteredText = Row(single, "TotalSinglePlayerRacesEnteredText", "Races", 70);
    screen.SinglePlayerFirstPlaceCounterText = Row(single, "SinglePlayerFirstPlaceCounterText", "1st", 30);
    screen.SinglePlayerSecondPlaceCounterText = Row(single, "SinglePlayerSecondPlaceCounterText", "2nd", -10);
    screen.SinglePlayerThirdPlaceCounterText = Row(single, "SinglePlayerThirdPlaceCounterText", "3rd", -50);
    screen.SinglePlayerOtherPlaceCounterText = Row(single, "SinglePlayerOtherPlaceCounterText", "Other", -90);

    engine::GameObject& multi = Section(root, "MultiplayerSection", "Multiplayer", {420, -150});
    // The rank line runs across the panel without a label, so it doesn't go through Row. It takes
    // the place above the first row, which moves down to 50, and the rows close up to 35 apart:
    // 50, 15, -20, -55, -90. The last one thus ends level with the last row of the single player
    // section.
    screen.MultiplayerRankXPText = &Build::AddLabel(multi, "MultiplayerRankXPText", "", {0, 85}, {380, 30});
    screen.TotalMultiplayerRacesEnteredText = Row(multi, "TotalMultiplayerRacesEnteredText", "Races", 50);
    screen.MultiplayerFirstPlaceCounterText = Row(multi, "MultiplayerFirstPlaceCounterText", "1st", 15);
    screen.MultiplayerSecondPlaceCounterText = Row(multi, "MultiplayerSecondPlaceCounterText", "2nd", -20);
    screen.MultiplayerThirdPlaceCounterText = Row(multi, "MultiplayerThirdPlaceCounterText", "3rd", -55);
    screen.MultiplayerOtherPlaceCounterText = Row(multi, "MultiplayerOtherPlaceCounterText", "Other", -90);
    screen.FirstSelectedGo = &name.gameObject();
    return screen;
}

} // namespace frontend
