/*
 * Builds the results screen in code and hands it to the UIManager. The entry point registers the
 * lap row template, creates the screen, then adds a hidden header for each kind of list, one
 * scroll list with a fixed set of hidden rows, the two side panels and the buttons. The elements
 * are stored in fields of EndOfRaceUI and of its rows, and the list routines later fill and show
 * them through those fields. The screen is registered with the manager last, when its fields are
 * set.
 */
#include "racescene/EndOfRaceScreenBuilder.h"

#include "racescene/EndOfRaceUI.h"
#include "racescene/PlayerAPI.h"
#include "racescene/RaceInfoSectionHandler.h"
#include "shell/CF2KVDManager.h"
#include "shell/UIManager.h"
#include "shell/screens/AutoScroll.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace racescene {

namespace Build = screens::Build;
using engine::GameObject;
using engine::Vector2;

namespace {

// The list is 760 wide around -170 and so runs from -550 to 210; the side panels are 320 wide
// around 440 and start at 280. Widening the list by more than 140 would make it run under them.
constexpr float kListWidth = 760.0f;
constexpr float kListX = -170.0f;
constexpr float kRowHeight = 25.0f;
constexpr float kSideX = 440.0f;
constexpr Vector2 kButton{280, 52};
// Shared by the result rows and the lap rows, and mostly transparent so that the text on it stays
// readable.
constexpr engine::Color kHighlight{1.0f, 0.92f, 0.2f, 0.18f};

// In a row the name is the name of the text object; in a header it is also the caption that is
// shown.
struct Column {
    const char* name;
    float width;
};

// The columns of a result row, left to right; a layout shows the ones it writes.
constexpr Column kColumns[] = {{"StatusText", 110},    {"ResultIndexText", 50},   {"DriverNameText", 180},
                               {"LapValue1Text", 120}, {"LapValue2Text", 120},    {"RaceWeekendGroupText", 60},
                               {"PointsInPossessionText", 70}, {"PointsWonText", 60}, {"FinalTotalPointsText", 90},
                               {"VoteStatusText", 100}, {"RankText", 60}};

// Makes one cell of a row, empty until a list writes to it. Wrapping is off because a row is only
// one line high, and a long driver name would otherwise break onto a second line.
ui::Text& ColumnText(GameObject& row, const Column& column)
{
    GameObject& object = Build::Element(row, column.name);
    ui::RectTransform& rect = Build::Rect(object);
    // With both anchors on one point, sizeDelta is the cell's own size and does not depend on the
    // size of the row.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.5f};
    rect.sizeDelta = {column.width, kRowHeight};
    ui::Text& text = Build::AddText(object, "", 16.0f);
    text.wrap = false;
    return text;
}

// Makes a row with all eleven cells, since the same rows serve each kind of list except the hot
// laps. Together the cells are 1020 wide, more than the 744 of a row, so a layout has to hide the
// ones it does not use. The row starts hidden and appears when a list fills it.
EndOfRaceResultElement& ResultRow(GameObject& content, int index)
{
    ui::Image& highlight =
        Build::AddListRow(content, "EndOfRaceResultElement" + std::to_string(index), {kListWidth - 16.0f, kRowHeight}, kHighlight);
    GameObject& object = highlight.gameObject();
    ui::RectTransform& rect = Build::Rect(object);
    auto& layout = object.AddComponent<ui::HorizontalLayoutGroup>();
    layout.spacing = 6.0f;
    layout.paddingLeft = 6.0f;
    EndOfRaceResultElement& row = object.AddComponent<EndOfRaceResultElement>();
    row.ResultElementRectTransform = &rect;
    row.HighlightBg = &highlight;
    // Runs parallel to kColumns: entry i here receives the text made from column i. A column
    // added, removed or moved there needs the same change here, as the loop is bounded by kColumns
    // alone.
    engine::Ref<ui::Text>* fields[] = {&row.StatusText,    &row.ResultIndexText,        &row.DriverNameText,
                                       &row.LapValue1Text, &row.LapValue2Text,          &row.RaceWeekendGroupText,
                                       &row.PointsInPossessionText, &row.PointsWonText, &row.FinalTotalPointsText,
                                       &row.VoteStatusText, &row.RankText};
    for (std::size_t i = 0; i < std::size(kColumns); ++i) *fields[i] = &ColumnText(object, kColumns[i]);
    object.SetActive(false);
    return row;
}

// The column captions of one kind of list, over the list.
engine::GameObject& Header(GameObject& root, const char* name, std::initializer_list<Column> captions)
{
    // At 188 and 26 high, the header covers 175 to 201. The scroll view, 480 high around -65, ends
    // at 175, so the two meet without overlapping.
    GameObject& header = Build::Element(root, name);
    Build::Place(header, {kListX, 188}, {kListWidth, 26});
    auto& layout = header.AddComponent<ui::HorizontalLayoutGroup>();
    layout.spacing = 6.0f;
    // Equals a row's own padding of 6 plus 8, half of the 16 by which a row is narrower than the
    // list, so that captions and cells start at the same place.
    layout.paddingLeft = 14.0f;
    // The widths come from the caller and not from kColumns, so each kind of list can divide the
    // space in its own way.
    for (const Column& caption : captions) {
        GameObject& object = Build::Element(header, caption.name);
        ui::RectTransform& rect = Build::Rect(object);
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.5f};
        rect.sizeDelta = {caption.width, 26};
        ui::Text& text = Build::AddText(object, caption.name, 15.0f);
        text.bold = true;
        text.wrap = false;
    }
    // The headers share one place, so they all start hidden and a list shows just the one it
    // needs.
    header.SetActive(false);
    return header;
}

// Lap rows are not built with the screen, because their number depends on the session.
// SetHotLapsResults makes copies of this template by its name, so it has to be registered before
// that list is shown.
void RegisterLapRowTemplate()
{
    engine::Templates::Register("UI/HotLapResultElement", [](GameObject& root) {
        ui::RectTransform& rect = Build::Rect(root);
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 1.0f};
        rect.sizeDelta = {kListWidth - 16.0f, kRowHeight};
        HotLapsResultElement& row = root.AddComponent<HotLapsResultElement>();
        row.ResultElementRectTransform = &rect;
        GameObject& highlight = Build::Element(root, "HighlightBackground");
        row.HighlightBackground = &Build::AddImage(highlight, kHighlight);
        row.HighlightBackground->raycastTarget = false;
        // Off from the start; only the row with the session's best lap turns it on.
        highlight.SetActive(false);
        const auto text = [&root](const char* name, float x, float width) {
            ui::Text& label = Build::AddLabel(root, name, "", {x, 0}, {width, kRowHeight}, 16.0f);
            label.wrap = false;
            return engine::Ref<ui::Text>(&label);
        };
        // Three fixed places instead of a layout group. The last column ends at 350, inside the
        // 372 of half a row.
        row.LapIndexText = text("LapIndexText", -250, 120);
        row.LapTimeText = text("LapTimeText", 0, 200);
        row.LapTimeDifferenceText = text("LapTimeDifferenceText", 250, 200);
    });
}

// Builds the box with the session, personal and world best. It stays hidden until the hot-laps
// list has shown its rows, so the other kinds of list do not bring it up.
void BuildSessionPanel(EndOfRaceUI& screen, GameObject& root)
{
    ui::Image& panel = Build::AddPanel(root, "RaceSessionStatisticsBg", {kSideX, -20}, {320, 190});
    GameObject& object = panel.gameObject();
    screen.RaceSessionStatisticsBg = &object;
    // Adds a caption and its value side by side and returns only the value, as the caption does
    // not change. The value starts as a dash, which is what shows until a time is known.
    const auto line = [&object](const char* name, const char* caption, float y) {
        Build::AddLabel(object, std::string(name) + "Label", caption, {-70, y}, {160, 30}, 16.0f).alignment = ui::Text::Alignment::Left;
        return engine::Ref<ui::Text>(&Build::AddLabel(object, name, "-", {80, y}, {130, 30}, 18.0f));
    };
    screen.SessionBestTimeText = line("SessionBestTimeText", "Session best", 60);
    screen.PersonalBestTimeText = line("PersonalBestTimeText", "Personal best", 25);
    screen.WorldBestText = line("WorldBestText", "World best", -10);
    ui::Text& failure = Build::AddLabel(object, "PushTimeToLeaderboardsFailMessageText",
                                        "Your lap could not be sent to the leaderboards.", {0, -60}, {300, 50}, 14.0f);
    failure.color = {1.0f, 0.45f, 0.35f, 1.0f};
    // Hidden on its own as well as with the panel, so that opening the panel does not show the
    // message before a push has failed.
    failure.gameObject().SetActive(false);
    screen.PushTimeToLeaderboardsFailMessageText = &failure;
    object.SetActive(false);
}

// The track's pictures, the race, the class, the difficulty and laps, over the session panel.
void BuildRaceInfo(EndOfRaceUI& screen, GameObject& root)
{
    // At 170 and 150 high, this panel ends at 95, and the session panel below it starts at 75, so
    // both can be open together.
    ui::Image& panel = Build::AddPanel(root, "RaceInfoSection", {kSideX, 170}, {320, 150});
    GameObject& object = panel.gameObject();
    screen.RaceInfoRectTransform = object.GetComponent<ui::RectTransform>();
    RaceInfoSectionHandler& info = object.AddComponent<RaceInfoSectionHandler>();
    GameObject& background = Build::Element(object, "TrackBackgroundImage");
    Build::Rect(background).Stretch(4, 4, 4, 4);
    info.TrackBackgroundImage = &Build::AddImage(background, {0.12f, 0.14f, 0.18f, 1.0f});
    // The pictures are only decoration and must not catch the pointer.
    info.TrackBackgroundImage->raycastTarget = false;
    GameObject& icon = Build::Element(object, "TrackIconImage");
    Build::Place(icon, {-100, 0}, {100, 100});
    info.TrackIconImage = &Build::AddImage(icon, engine::Color::white);
    info.TrackIconImage->raycastTarget = false;
    info.RaceTypeText = &Build::AddLabel(object, "RaceTypeText", "", {50, 40}, {200, 30}, 18.0f);
    info.CarModelText = &Build::AddLabel(object, "CarModelText", "", {50, 5}, {200, 30}, 16.0f);
    info.DifficultyLapsAndText = &Build::AddLabel(object, "DifficultyLapsAndText", "", {50, -30}, {200, 30}, 16.0f);
    screen.RaceInfoSection = &info;
}

// Next and End Session share one place, and Restart, Retire and Vote Restart share another. At
// most one button of each group may be visible at a time, so code that shows one has to hide the
// others in its place.
void BuildButtons(EndOfRaceUI& screen, GameObject& root)
{
    ui::Button& next = Build::AddButton(root, "NextRaceButton", "Next", {kSideX, -150}, kButton);
    screen.NextRaceButton = &next;
    screen.NextRaceButtonImage = next.GetComponent<ui::Image>();
    // Relies on the button having a child called "Text"; the result of Find is used without a
    // check.
    screen.NextRaceButtonText = next.gameObject().transform().Find("Text")->gameObject().GetComponent<ui::Text>();
    screen.RestartRaceButton = &Build::AddButton(root, "RestartRaceButton", "Restart", {kSideX, -212}, kButton);
    screen.RetireButton = &Build::AddButton(root, "RetireButton", "Retire", {kSideX, -212}, kButton);
    screen.EndSessionButton = &Build::AddButton(root, "EndSessionButton", "End Session", {kSideX, -150}, kButton);
    ui::Button& vote = Build::AddButton(root, "VoteRestartButton", "Vote Restart", {kSideX, -212}, kButton);
    screen.VoteRestartButton = &vote;
    screen.VoteRestartButtonText = vote.gameObject().transform().Find("Text")->gameObject().GetComponent<ui::Text>();
}

} // namespace

// Builds the whole screen once and connects it to its neighbours. The order matters in places: the
// title is looked up after the screen helper has made it, and the manager and the scroll input are
// connected when the parts they reach exist.
void BuildResultsScreen(UIManager& manager, GameObject& canvas)
{
    RegisterLapRowTemplate();
    // A dimmed track behind the lists, so that the cars still racing do not cross the rows.
    EndOfRaceUI& screen = screens::Screen<EndOfRaceUI>(canvas, "EndOfRaceUI", "Results", {0.0f, 0.0f, 0.0f, 0.5f});
    GameObject& root = screens::Root(screen);
    screen.ResultsTitleText = root.transform().Find("Title")->gameObject().GetComponent<ui::Text>();
    // Moves the title from the helper's own place to above the list, on the same centre line as
    // the headers.
    Build::Place(screen.ResultsTitleText->gameObject(), {kListX, 232}, {kListWidth, 50});

    screen.HotLapsResultsContentHeader = &Header(root, "HotLapsResultsContentHeader", {{"Lap", 200}, {"Time", 260}, {"Difference", 260}});
    screen.SingleRaceResultsContentHeader =
        &Header(root, "SingleRaceResultsContentHeader", {{"Pos", 50}, {"Driver", 180}, {"Total Time", 120}, {"Fastest Lap", 120}});
    // The widest set of captions: 590 for the seven columns, 36 for the gaps and 14 padding make
    // 640, within the list's 760.
    screen.MultiplayerResultsContentHeader = &Header(
        root, "MultiplayerResultsContentHeader",
        {{"Status", 110}, {"Pos", 50}, {"Driver", 120}, {"Total", 75}, {"Fastest", 75}, {"Vote", 100}, {"Rank", 60}});
    screen.CareerRaceResultsContentHeader = &Header(
        root, "CareerRaceResultsContentHeader",
        {{"Pos", 50}, {"Driver", 135}, {"Total", 75}, {"Fastest", 82}, {"Points", 70}, {"Won", 60}});
    screen.CareerFinalResultsContentHeader = &Header(root, "CareerFinalResultsContentHeader", {{"Pos", 50}, {"Driver", 335}, {"Points", 90}});
    screen.TimeTrialResultsContentHeader = &Header(
        root, "TimeTrialResultsContentHeader", {{"Pos", 50}, {"Driver", 165}, {"Fastest Lap", 110}, {"Difference", 110}, {"Group", 60}});
    screen.MainRaceResultsContentHeader = &Header(
        root, "MainRaceResultsContentHeader", {{"Pos", 50}, {"Driver", 165}, {"Fastest Lap", 110}, {"Total Time", 110}, {"Group", 60}});

    ui::ScrollRect& list = Build::AddScrollView(root, "ResultsScrollView", {kListX, -65}, {kListWidth, 480}, false);
    list.horizontal = false;
    GameObject& content = list.content->gameObject();
    // Seventeen rows of 25 with gaps of 2 take 457 of the 480 visible; an eighteenth goes past the
    // edge, so longer lists depend on the scrolling.
    if (auto* layout = content.GetComponent<ui::VerticalLayoutGroup>()) layout->spacing = 2.0f;
    AutoScrollDown& scroll = list.gameObject().AddComponent<AutoScrollDown>();
    scroll.ScrollRectRef = &list;
    scroll.ContentTransform = list.content;
    scroll.LayoutGroup = content.GetComponent<ui::VerticalLayoutGroup>();
    screen.ResultsAutoScrollRef = &scroll;
    // Made in order, so that index i is the row at place i on screen. The lists never add to these
    // rows; they stop at the size of this vector.
    for (int i = 0; i < RESULT_ROWS; ++i) screen.EndOfRaceResultElements.emplace_back(&ResultRow(content, i));
    // Must be the same name that RegisterLapRowTemplate registers, or no lap row can be made from
    // it.
    screen.HotLapResultElementPrefab = "UI/HotLapResultElement";

    BuildRaceInfo(screen, root);
    BuildSessionPanel(screen, root);
    BuildButtons(screen, root);

    // Whether the online race counts for rank points is the player car's to say.
    screen.neighbours.isCurrentRaceMpRanked = [] {
        // Looked up on each call, so the answer follows the player's car of the moment; without
        // one the race counts as unranked.
        const PlayerAPI* player = PlayerAPI::Instance();
        return player && player->IsCurrentRaceMpRanked();
    };
    manager.EndOfRaceUIInstance = &screen;
    if (CF2KVDManager* input = CF2KVDManager::Instance()) {
        // Finds the screen through the manager on each call instead of capturing it, so that
        // scroll input is dropped when no results screen is registered.
        input->neighbours.scrollResults = [](float delta) {
            UIManager* screens = UIManager::Instance();
            if (screens && screens->EndOfRaceUIInstance) screens->EndOfRaceUIInstance->UpdateScroll(delta);
        };
    }
}

} // namespace racescene
