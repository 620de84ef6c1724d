/*
 * Builds the leaderboards screen: a row of car class tabs above a board with a title, two
 * alternative headers, a scrolling list and a fixed row for the player. BuildLeaderboards creates
 * the frame and stores references in LeaderboardsUI, but adds no rows to the list. Instead it
 * hands the screen a makeEntry function, which builds rows on demand through the same Entry helper
 * that makes the player's row. The headers, the player's row and the status messages start hidden
 * and are left for the screen to show.
 */
#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/FrontEndScreens.h"
#include "frontend/LeaderboardsUI.h"
#include "shell/screens/AutoScroll.h"
#include "shell/screens/builders/ScreenBuilder.h"

#include <array>

namespace frontend {

using screens::Screen;
namespace Build = screens::Build;

namespace {

// Headers, list and player's slot take this width, while rows are 16 narrower. The column offsets
// in Entry and Header are plain numbers chosen for it, so they must be revised if it changes.
constexpr float kListWidth = 760.0f;
constexpr float kRowHeight = 34.0f;
const engine::Color kHighlight{1.0f, 1.0f, 1.0f, 0.15f};

// The cell starts empty, and x is the column's centre measured from the middle of the row. A left
// alignment makes the values of a column start at the same edge.
ui::Text& Cell(engine::GameObject& row, const char* name, float x, float width)
{
    ui::Text& text = Build::AddLabel(row, name, "", {x, 0}, {width, kRowHeight});
    text.alignment = ui::Text::Alignment::Left;
    return text;
}

// One row: place, name, then the lap and its difference or the points and theirs.
LeaderboardEntryUI& Entry(engine::GameObject& parent, const std::string& name)
{
    // The image returned for the row doubles as its highlight, and its object carries the entry
    // component. The time and rank texts share one column, as do the two differences, so a row is
    // meant to show one pair at a time.
    ui::Image& highlight = Build::AddListRow(parent, name, {kListWidth - 16.0f, kRowHeight}, kHighlight);
    engine::GameObject& object = highlight.gameObject();
    ui::RectTransform& rect = Build::Rect(object);
    LeaderboardEntryUI& row = object.AddComponent<LeaderboardEntryUI>();
    row.LeaderboardEntryRectTransform = &rect;
    row.BackgroundImage = &highlight;
    row.PositionText = &Cell(object, "PositionText", -330, 70);
    row.NameText = &Cell(object, "NameText", -110, 340);
    row.TimeText = &Cell(object, "TimeText", 150, 150);
    row.TimeDifferenceText = &Cell(object, "TimeDifferenceText", 300, 150);
    row.RankText = &Cell(object, "RankText", 150, 150);
    row.RankDifferenceText = &Cell(object, "RankDifferenceText", 300, 150);
    // Runs last, when the row's references are all assigned.
    row.ClearEntry();
    return row;
}

// Repeats the offsets and widths used in Entry so that titles stand over their columns; change
// both together. The two headers built from this occupy the same place, which is why they start
// hidden.
engine::GameObject& Header(engine::GameObject& parent, const char* name, const char* value, const char* difference)
{
    engine::GameObject& header = Build::Element(parent, name);
    Build::Place(header, {0, 190}, {kListWidth, kRowHeight});
    Build::AddLabel(header, "Pos", "Pos", {-330, 0}, {70, kRowHeight});
    Build::AddLabel(header, "Driver", "Driver", {-110, 0}, {340, kRowHeight});
    Build::AddLabel(header, "Value", value, {150, 0}, {150, kRowHeight});
    Build::AddLabel(header, "Difference", difference, {300, 0}, {150, kRowHeight});
    header.SetActive(false);
    return header;
}

} // namespace

LeaderboardsUI& BuildLeaderboards(engine::GameObject& canvas)
{
    LeaderboardsUI& screen = Screen<LeaderboardsUI>(canvas, "LeaderboardsUI", "Leaderboards");
    engine::GameObject& root = screens::Root(screen);

    engine::GameObject& tabs = Build::Element(root, "LeaderboardTabs");
    Build::Place(tabs, {0, 250}, {1000, 50});
    auto& group = tabs.AddComponent<ui::ToggleGroup>();
    // Allows the group to have no tab switched on.
    group.allowSwitchOff = true;
    const std::array<const char*, 5> names = {"SuperLateLeaderboardsTab", "AModLeaderboardsTab", "CrateLateLeaderboardsTab",
                                              "BModLeaderboardsTab", "StreetStockLeaderboardsTab"};
    const std::array<const char*, 5> labels = {"Super Late", "A-Mod", "Crate Late", "B-Mod", "Street Stock"};
    // Names and labels are paired by index, and that index is also the tab's place in CarTabs.
    // Centres run from -400 to 400 in steps of 200, so tabs 190 wide are 10 apart.
    for (std::size_t i = 0; i < names.size(); ++i) {
        ui::Toggle& tab = Build::AddToggle(tabs, names[i], labels[i], {-400.0f + 200.0f * static_cast<float>(i), 0}, {190, 46});
        tab.SetGroup(&group);
        screen.CarTabs.emplace_back(&tab);
    }
    screen.LeaderboardTabs = &tabs;

    engine::GameObject& board = Build::Element(root, "Leaderboards");
    screen.LeaderboardsParentRectTransform = &Build::Place(board, {0, -40}, {kListWidth, 460});
    ui::Text& title = Build::AddLabel(board, "LeaderboardTitleText", "", {0, 225}, {kListWidth, 36}, ui::CurrentTheme().headingSize);
    screen.LeaderboardTitleText = &title;
    engine::GameObject& icon = Build::Element(board, "TrackIconImage");
    Build::Place(icon, {-330, 225}, {90, 45});
    screen.TrackIconImage = &Build::AddImage(icon, engine::Color::white);
    screen.LeaderboardBestTimesHeader = &Header(board, "LeaderboardBestTimesHeader", "Best Lap", "Difference");
    screen.LeaderboardPlayerRankHeader = &Header(board, "LeaderboardPlayerRankHeader", "Rank", "Difference");

    // Fits between the header and the player's slot: it spans -190 to 170, the header starts at
    // 173 and the slot's top is at -193.
    ui::ScrollRect& list = Build::AddScrollView(board, "LeaderboardsScrollView", {0, -10}, {kListWidth, 360}, false);
    list.horizontal = false;
    engine::GameObject& content = list.content->gameObject();
    if (auto* layout = content.GetComponent<ui::VerticalLayoutGroup>()) layout->spacing = 2.0f;
    AutoScrollDown& scroll = list.gameObject().AddComponent<AutoScrollDown>();
    scroll.ScrollRectRef = &list;
    scroll.ContentTransform = list.content;
    scroll.LayoutGroup = content.GetComponent<ui::VerticalLayoutGroup>();
    screen.LeaderboardsAutoScrollRef = &scroll;
    // Captures nothing, so it can be called after this builder has returned. The name uses the
    // child count before the row is added: the first row in an empty parent is
    // "LeaderboardEntry0".
    screen.makeEntry = [](engine::GameObject& parent) -> LeaderboardEntryUI& {
        return Entry(parent, "LeaderboardEntry" + std::to_string(parent.transform().childCount()));
    };

    // The slot lies outside the scroll content, so the player's row stays in place while the list
    // moves.
    engine::GameObject& fixed = Build::Element(board, "PlayerStaticEntrySlot");
    Build::Place(fixed, {0, -210}, {kListWidth, kRowHeight});
    LeaderboardEntryUI& own = Entry(fixed, "PlayerStaticEntry");
    // Entry makes a row meant for a list; this centres it in the slot. The row is hidden, not the
    // slot, so showing the row is enough.
    Build::Place(own.gameObject(), {0, 0}, {kListWidth - 16.0f, kRowHeight});
    own.gameObject().SetActive(false);
    screen.PlayerStaticEntry = &own;

    ui::Text& none = Build::AddLabel(board, "NoLeaderboardsAvailableText", "No leaderboards available", {0, 0}, {kListWidth, 40});
    none.gameObject().SetActive(false);
    screen.NoLeaderboardsAvailableText = &none;
    engine::GameObject& status = Build::Element(board, "LeaderboardsStatusBg");
    Build::Place(status, {0, 0}, {200, 40});
    Build::AddLabel(status, "Loading", "Loading...", {0, 0}, {200, 40});
    status.SetActive(false);
    screen.LeaderboardsStatusBg = &status;
    // Needs the tab loop to have run, since it reads the first element of CarTabs.
    screen.FirstSelectedGo = &screen.CarTabs[0]->gameObject();
    return screen;
}

} // namespace frontend
