// The career screen's layout: the five cup cards of the menu, and the map of a cup with its
// pins, progress lines, standings, next race and buttons.

#include "frontend/builders/FrontEndBuilders.h"

#include "foundation/CareerConstants.h"
#include "foundation/CareerModeManager.h"
#include "frontend/CareerUI.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiBuilder.h"
#include "shell/screens/builders/ScreenBuilder.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

namespace Build = ui::Build;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using GameConstants::CarTypes;
using GameConstants::Tracks;

// The text starts empty and is set by the caller or later by the screen. Labels ignore the pointer
// so that a press on the words of a cup card reaches the button underneath.
ui::Text& Label(GameObject& parent, const char* name, Vector2 centre, Vector2 size, float fontSize,
                ui::Text::Alignment alignment = ui::Text::Alignment::Center)
{
    ui::Text& text = Build::AddLabel(parent, name, "", centre, size, fontSize);
    text.alignment = alignment;
    text.raycastTarget = false;
    return text;
}

// Ignores the pointer for the same reason as Label: these pictures lie on cards, pins and panels
// and must not swallow a press meant for them.
ui::Image& Picture(GameObject& parent, const char* name, Vector2 centre, Vector2 size, Color color)
{
    GameObject& object = Build::Element(parent, name);
    Build::Place(object, centre, size);
    ui::Image& image = Build::AddImage(object, color);
    image.raycastTarget = false;
    return image;
}

// A panel over the whole of its parent that takes the pointer while the data loads.
GameObject& LoadingOverlay(GameObject& parent, const char* name)
{
    // Unlike the other elements here it gets no Place call and its image keeps its pointer
    // setting: it has to cover its parent and hold back presses on what lies below. Its text is a
    // child, so switching the overlay switches both.
    GameObject& overlay = Build::Element(parent, name);
    Build::AddImage(overlay, ui::CurrentTheme().dim);
    Label(overlay, "LoadingText", {0, 0}, {300, 40}, ui::CurrentTheme().bodySize).text = "Loading...";
    overlay.SetActive(false);
    return overlay;
}

// The whole card is one button, and the cup element sits on the button's own object beside it. The
// cards are 226 wide and the caller sets them 240 apart, which leaves 14 units between neighbours.
// The texts stay empty and the icons plain white until the career data is known.
CareerCupButtonElement& CupCard(CareerUI& screen, GameObject& menu, const char* name, CarTypes car, float x)
{
    const ui::Theme& theme = ui::CurrentTheme();
    ui::Button& button = Build::AddButton(menu, name, "", {x, -10}, {226, 420});
    GameObject& card = button.gameObject();
    auto& element = card.AddComponent<CareerCupButtonElement>();
    element.CareerCupCarType = car;
    element.CareerCupButton = &button;
    // A reference back to the screen, so that a card can report to it; the card lies below the
    // screen in the hierarchy.
    element.Screen = &screen;
    element.CareerCupButtonText = &Label(card, "CupNameText", {0, 165}, {210, 60}, theme.bodySize);
    element.CareerCupButtonText->wrap = true;
    element.CareerCupButtonText->bold = true;
    GameObject& iconBg = Build::Element(card, "CupIconBg");
    Build::Place(iconBg, {0, 60}, {130, 130});
    Build::AddImage(iconBg, Color(0.96f, 0.78f, 0.3f, 0.35f)).raycastTarget = false;
    element.CareerCupIconBg = &iconBg;
    element.CareerCupIcon = &Picture(card, "CupIcon", {0, 60}, {96, 96}, Color::white);
    // The small cups stand at x = -56, 0 and 56 for k = 0, 1 and 2, a row that is centred for
    // three entries. Another length of CupsWon would need a new starting x.
    for (std::size_t k = 0; k < element.CupsWon.size(); ++k) {
        const std::string cupName = "CupWon" + std::to_string(k);
        element.CupsWon[k] = &Picture(card, cupName.c_str(), {-56.0f + 56.0f * static_cast<float>(k), -40}, {40, 40}, Color::white);
    }
    element.CurrentPlacementText = &Label(card, "PlacementText", {0, -95}, {210, 34}, theme.headingSize);
    element.RacesRemainingText = &Label(card, "RacesRemainingText", {0, -135}, {210, 30}, theme.smallSize);
    // The badge holds its own text, so hiding the badge for a cup that was not completed hides the
    // count as well.
    GameObject& badge = Build::Element(card, "TimesCompletedBg");
    Build::Place(badge, {0, -178}, {150, 30});
    Build::AddImage(badge, theme.accent).raycastTarget = false;
    element.TimesCompletedCupBg = &badge;
    element.TimesCompletedCupText = &Label(badge, "TimesCompletedText", {0, 0}, {150, 30}, theme.smallSize);
    element.LoadingCareerDataBg = &LoadingOverlay(card, "LoadingBg");
    return element;
}

// Where each career track's pin stands on its map: a tour of America from west to east, then
// Australia.
Vector2 PinPosition(Tracks track)
{
    // Indexed by the track's place in the career, not by its enum value, so a change to the order
    // of the series changes which pin a point belongs to. All twelve points lie inside the America
    // picture, which covers x from -600 to 160 and y from -150 to 230.
    static const Vector2 america[12] = {{-540, 120}, {-470, 10}, {-390, 150}, {-320, -60}, {-250, 90}, {-180, -20},
                                         {-120, 170}, {-60, 60},  {0, -80},    {50, 110},   {100, -30}, {130, 150}};
    // The cast turns a negative index into a very large one, so the single test below covers both
    // ends. Whatever is not among the first twelve stages gets the Australia point, which is the
    // centre of that map's picture.
    const std::size_t index = static_cast<std::size_t>(CareerModeManager::GetCareerStageIndex(track));
    return index < 12 ? america[index] : Vector2{140, -215};
}

// Lays out the cup map in two columns: the progress bar and the maps on the left, the standings
// and the next race on the right from x = 265. All positions are relative to the map object, so
// pins, lines and marker share one coordinate system. The references land in the screen's fields;
// the texts, states and visibility are for the screen to fill in.
void BuildMap(CareerUI& screen, GameObject& root)
{
    const ui::Theme& theme = ui::CurrentTheme();
    GameObject& map = Build::Element(root, "CareerMapBg");
    screen.CareerMapBg = &map;

    GameObject& info = Build::Element(map, "CareerSeriesProgressInfoBg");
    Build::Place(info, {-220, 250}, {760, 46});
    Build::AddImage(info, theme.panel).raycastTarget = false;
    screen.CareerSeriesProgressInfoBg = &info;
    screen.CareerSeriesText = &Label(info, "CareerSeriesText", {-120, 0}, {480, 40}, theme.headingSize, ui::Text::Alignment::Left);
    screen.RacesRemainingText = &Label(info, "RacesRemainingText", {250, 0}, {240, 40}, theme.bodySize, ui::Text::Alignment::Right);

    // Each pair holds the plain picture first and the highlighted one second, and both maps keep
    // this order so that one index serves for either.
    screen.AmericaMapSprites = {CareerPicture{"Career/AmericaMap", Color(0.16f, 0.24f, 0.2f, 1)},
                                CareerPicture{"Career/AmericaMapHighlighted", Color(0.22f, 0.36f, 0.28f, 1)}};
    screen.AustraliaMapSprites = {CareerPicture{"Career/AustraliaMap", Color(0.24f, 0.2f, 0.14f, 1)},
                                  CareerPicture{"Career/AustraliaMapHighlighted", Color(0.4f, 0.3f, 0.16f, 1)}};
    screen.AmericaMapImage = &Picture(map, "AmericaMapImage", {-220, 40}, {760, 380}, Color::white);
    screen.AustraliaMapImage = &Picture(map, "AustraliaMapImage", {140, -215}, {200, 140}, Color::white);

    // One line from each pin to the next of the series, drawn once the pin's race is run.
    GameObject& lines = Build::Element(map, "DottedLines");
    // The condition is written as i + 1 < size so that an empty list does not wrap around. A
    // series of n stages gives n - 1 lines, and DottedLines[i] runs from stage i to stage i + 1.
    for (std::size_t i = 0; i + 1 < GameConstants::CareerStage.size(); ++i) {
        const Vector2 from = PinPosition(GameConstants::CareerStage[i]);
        const Vector2 to = PinPosition(GameConstants::CareerStage[i + 1]);
        // A line is a thin bar centred between two pins and turned to fit. From (-540, 120) to
        // (-470, 10) the delta is (70, -110), so the bar is about 130.4 long, sits at (-505, 65)
        // and is turned by about -57.5 degrees.
        const Vector2 delta{to.x - from.x, to.y - from.y};
        const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        const std::string name = "DottedLine" + std::to_string(i);
        ui::Image& line = Picture(lines, name.c_str(), {(from.x + to.x) / 2, (from.y + to.y) / 2}, {length, 4}, theme.accent);
        // atan2 copes with pins straight above each other, where a division by delta.x would fail.
        // The rotation is given in degrees, hence the factor.
        Build::Rect(line.gameObject()).SetLocalRotation(std::atan2(delta.y, delta.x) * 180.0f / 3.14159265f);
        screen.DottedLines.push_back(&line);
    }

    // Both sprites take their colour from the screen's own fields, so those must hold their values
    // before the map is built.
    screen.MapPinSprite = {"Career/MapPin", screen.MapMarkerColour};
    screen.RacingIndicatorSprite = {"Career/RacingIndicator", screen.RacingIndicatorColour};
    GameObject& marker = Build::Element(map, "NextRaceMarker");
    // Starts on the pin of CushinPushin as a placeholder until the next race is known. To move it,
    // the same PinPosition points apply, since marker and pins are measured from the same centre.
    Build::Place(marker, PinPosition(Tracks::CushinPushin), {56, 56});
    auto& race = marker.AddComponent<CareerMapRaceElement>();
    // The glow starts with an alpha of 0 and is therefore invisible until something raises it.
    race.GlowImage = &Picture(marker, "GlowImage", {0, 0}, {56, 56}, Color(1.0f, 0.85f, 0.4f, 0.0f));
    race.TrackerUnlockedImage = &Picture(marker, "TrackerUnlockedImage", {0, 0}, {12, 12}, Color(1, 1, 1, 0.9f));
    screen.NextRaceMarker = &race;

    GameObject& pins = Build::Element(map, "CareerMapPins");
    // DownUnderSpeedway's pin first: the last line is driven by it and by RichmondRaceway's,
    // and RichmondRaceway's, refreshed after it, decides.
    std::vector<Tracks> order(GameConstants::CareerStage.begin(), GameConstants::CareerStage.end());
    // Moves the last stage to the front and shifts the others back by one: A, B, C becomes C, A,
    // B. It needs at least one stage, as end() - 1 is formed. CareerMapPins thus holds stage k - 1
    // at index k and the last stage at 0, while DottedLines stays in series order, so the two must
    // not be matched by index.
    std::rotate(order.begin(), order.end() - 1, order.end());
    for (Tracks track : order) {
        const std::string name = "Pin_" + std::string(zorvex::EnumName(track));
        GameObject& object = Build::Element(pins, name);
        Build::Place(object, PinPosition(track), {30, 30});
        auto& pin = object.AddComponent<CareerMapPinElement>();
        pin.TrackLocation = track;
        pin.Screen = &screen;
        pin.MapPinImage = &Picture(object, "MapPinImage", {0, 0}, {22, 22}, Color::white);
        // The marks stand at x = -7 and 7 for k = 0 and 1, which is centred under the pin for two
        // entries and leaves 4 units between them.
        for (std::size_t k = 0; k < pin.ProgressionIndicators.size(); ++k) {
            const std::string indicator = "ProgressionIndicator" + std::to_string(k);
            pin.ProgressionIndicators[k] = &Picture(object, indicator.c_str(), {-7.0f + 14.0f * static_cast<float>(k), -20}, {10, 10}, Color::white);
        }
        pin.TrackNameText = &Label(object, "TrackNameText", {0, -36}, {150, 20}, theme.smallSize * 0.8f);
        screen.CareerMapPins.push_back(&pin);
    }

    // The standings.
    screen.CareerRankingsScroll = &Build::AddScrollView(map, "CareerRankingsScroll", {445, 75}, {360, 330}, false);
    // The scroll view brings its own content object with a vertical layout, which is adjusted here
    // and not added. That layout stacks the rows, which is why each row below is placed at {0, 0}.
    GameObject& content = screen.CareerRankingsScroll->content->gameObject();
    content.GetComponent<ui::VerticalLayoutGroup>()->spacing = 2.0f;
    screen.CareerRankingsContent = &content;
    // All twenty rows exist from the start, so showing standings means filling rows and not
    // creating them. They need 20 * 26 + 19 * 2 = 558 units of height against the 330 of the view,
    // so the list scrolls.
    for (int k = 0; k < 20; ++k) {
        const std::string name = "Ranking" + std::to_string(k);
        GameObject& rowObject = Build::Element(content, name);
        Build::Place(rowObject, {0, 0}, {344, 26});
        // Even rows are slightly brighter than odd ones, so a line can be followed across from the
        // name to the points.
        Build::AddImage(rowObject, k % 2 == 0 ? Color(1, 1, 1, 0.06f) : Color(1, 1, 1, 0.02f)).raycastTarget = false;
        auto& row = rowObject.AddComponent<CareerRankingUIElement>();
        // A narrow bar at the row's left edge that can mark the player's own line without moving
        // the columns beside it.
        row.PlayerMarkerImage = &Picture(rowObject, "PlayerMarkerImage", {-168, 0}, {6, 26}, theme.accent);
        row.PositionText = &Label(rowObject, "PositionText", {-140, 0}, {40, 26}, theme.smallSize);
        row.DriverNameText = &Label(rowObject, "DriverNameText", {0, 0}, {230, 26}, theme.smallSize, ui::Text::Alignment::Left);
        row.PointsText = &Label(rowObject, "PointsText", {140, 0}, {60, 26}, theme.smallSize, ui::Text::Alignment::Right);
        screen.CareerRankingElements.push_back(&row);
    }

    // The next race.
    GameObject& next = Build::Element(map, "NextTrackSectionGo");
    // Stands under the standings in the same column: its top edge is at y = -115 and theirs ends
    // at -90.
    Build::Place(next, {445, -205}, {360, 180});
    Build::AddImage(next, theme.panel).raycastTarget = false;
    screen.NextTrackSectionGo = &next;
    // The track's icon has the same centre and is smaller, so the background shows around it as a
    // frame.
    screen.NextTrackBackgroundImage = &Picture(next, "NextTrackBackgroundImage", {-110, 30}, {128, 72}, Color::white);
    screen.NextTrackIcon = &Picture(next, "NextTrackIcon", {-110, 30}, {64, 40}, Color::white);
    screen.NextTrackText = &Label(next, "NextTrackText", {60, 50}, {220, 30}, theme.bodySize, ui::Text::Alignment::Left);
    screen.NextTrackText->bold = true;
    screen.RaceTimeText = &Label(next, "RaceTimeText", {60, 18}, {220, 26}, theme.smallSize, ui::Text::Alignment::Left);
    screen.TimeTrialLapsText = &Label(next, "TimeTrialLapsText", {0, -30}, {330, 24}, theme.smallSize, ui::Text::Alignment::Left);
    screen.HeatRaceLapsText = &Label(next, "HeatRaceLapsText", {0, -54}, {330, 24}, theme.smallSize, ui::Text::Alignment::Left);
    screen.MainRaceLapsText = &Label(next, "MainRaceLapsText", {0, -78}, {330, 24}, theme.smallSize, ui::Text::Alignment::Left);
    // Rich text lets a single label mix styles through tags in its string; without it the tags
    // would show as plain characters.
    for (ui::Text* text : {screen.TimeTrialLapsText.get(), screen.HeatRaceLapsText.get(), screen.MainRaceLapsText.get()}) {
        text->richText = true;
    }

    // The buttons under the map.
    const auto button = [&map](const char* name, Vector2 centre, Vector2 size, engine::Ref<ui::Text>* label) -> ui::Button& {
        // The caption's reference is handed out when the caller passes a place for it, and nullptr
        // skips that.
        ui::Button& made = Build::AddButton(map, name, "", centre, size);
        if (label) *label = made.gameObject().GetComponentInChildren<ui::Text>(true);
        return made;
    };
    screen.RetireButton = &button("RetireButton", {-500, -250}, {200, 60}, &screen.RetireButtonText);
    // Start and Restart occupy the same rectangle, so one of them has to be hidden whenever the
    // other is shown.
    screen.StartRaceButton = &button("StartRaceButton", {-260, -250}, {240, 60}, &screen.StartRaceButtonText);
    screen.RestartCupButton = &button("RestartCupButton", {-260, -250}, {240, 60}, &screen.RestartCupButtonText);
    screen.HelpButton = &button("HelpButton", {-70, -250}, {60, 60}, nullptr);
    screen.HelpButton->gameObject().GetComponentInChildren<ui::Text>(true)->text = "?";

    // Made after everything else on the map because it has to cover all of it. It starts hidden,
    // as does the map itself, so the screen begins with the cup cards.
    screen.LoadingCareerMapDataBg = &LoadingOverlay(map, "LoadingCareerMapDataBg");
    map.SetActive(false);
}

} // namespace

// Creates the screen, its cup pictures, the cards and then the map, and returns a reference to the
// component on the canvas. The cup menu stays active and the map does not, so code that opens a
// cup has to switch both.
CareerUI& BuildCareer(GameObject& canvas)
{
    CareerUI& screen = screens::Screen<CareerUI>(canvas, "CareerUI", "");
    GameObject& root = screens::Root(screen);
    // Trophies of the first three levels (bronze, silver, gold), then the class's platinum cup.
    screen.CupSprites = {{"Career/Cup0", Color(0.8f, 0.5f, 0.25f, 1)},
                         {"Career/Cup1", Color(0.78f, 0.8f, 0.84f, 1)},
                         {"Career/Cup2", Color(0.98f, 0.78f, 0.22f, 1)},
                         {"Career/Cup3", Color(0.7f, 0.9f, 1.0f, 1)}};
    // In the same order as CupSprites, so one index picks the coloured or the grey version of the
    // same cup. An entry added to one list needs its partner in the other.
    screen.GrayscaleCupSprites = {{"Career/CupGrey0", Color(0.3f, 0.3f, 0.32f, 1)},
                                  {"Career/CupGrey1", Color(0.3f, 0.3f, 0.32f, 1)},
                                  {"Career/CupGrey2", Color(0.3f, 0.3f, 0.32f, 1)},
                                  {"Career/CupGrey3", Color(0.3f, 0.3f, 0.32f, 1)}};

    GameObject& menu = Build::Element(root, "CareerMenuBg");
    screen.CareerMenuBg = &menu;
    screen.StreetStockCareerCupElement = &CupCard(screen, menu, "StreetStockCupButton", CarTypes::StreetStock, -480);
    screen.AModCareerCupElement = &CupCard(screen, menu, "AModCupButton", CarTypes::AMod, -240);
    screen.BModCareerCupElement = &CupCard(screen, menu, "BModCupButton", CarTypes::BMod, 0);
    screen.CrateLateCareerCupElement = &CupCard(screen, menu, "CrateLateCupButton", CarTypes::CrateLateModel, 240);
    screen.SuperLateCareerCupElement = &CupCard(screen, menu, "SuperLateCupButton", CarTypes::SuperLateModel, 480);
    screen.FirstSelectedGo = &screen.StreetStockCareerCupElement->gameObject();

    BuildMap(screen, root);
    return screen;
}

} // namespace frontend
