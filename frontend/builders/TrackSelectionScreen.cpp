/*
 * Lays out the track selection screen: a horizontal list of track cards, a highlight frame, a
 * panel of time-of-day toggles and a leaderboard button. Sprites come from the UIManager found
 * above the canvas, and captions are translated as each card or toggle is built. Cards are laid
 * out in kListOrder but stored by track value, so place in the list and index in the screen are
 * two different things. The frame and the toggles exist once each and start hidden.
 */
#include "frontend/builders/FrontEndBuilders.h"

#include "foundation/DescriptionTerms.h"
#include "frontend/TrackSelectionUI.h"
#include "frontend/MenuPictures.h"
#include "frontend/builders/MenuWidgets.h"
#include "shell/Localisation.h"
#include "shell/UIManager.h"
#include "shell/screens/builders/ScreenBuilder.h"

#include <fmt/format.h>

namespace frontend {

namespace Build = screens::Build;
using GameConstants::DayNight;
using GameConstants::Tracks;

namespace {

// The list order: three groups, the first at scroll position 0, the second at 0.4, the last at 1.
constexpr Tracks kListOrder[] = {
    Tracks::CushinPushin, Tracks::ZVM,          Tracks::TheClip,        Tracks::DownUnderSpeedway,    Tracks::ElbowsUp,
    Tracks::Floodplains,  Tracks::AtomicSpeedway, Tracks::KentuckyLakeSpeedway, Tracks::SlideJobCity, Tracks::SniperSpeedway,
    Tracks::Brownstown,   Tracks::RichmondRaceway, Tracks::FairburySpeedway};
// Cards of 230 with gaps of 20 in a view of 1250 show four, four and five cards at those positions.
constexpr engine::Vector2 kCard{230, 340};
// With 13 cards the content is 13 * 230 + 12 * 20 + 2 * 20 = 3270 wide, 2020 more than the view.
// Position 0.4 therefore scrolls by 808, which puts the fifth card's left edge at 212 and the
// eighth's right edge at 1192, both inside the view. Changing the cards, gap, view or number of
// tracks shifts these positions.
constexpr float kGap = 20.0f;
constexpr engine::Vector2 kView{1250, 370};

ui::Image& Picture(engine::GameObject& object, const std::string& sprite, engine::Color fallback)
{
    // The fallback colour is given to the image at once and again to Show together with the
    // sprite, so both steps use the same one.
    ui::Image& image = Build::AddImage(object, fallback);
    menupictures::Show(image, sprite, fallback);
    return image;
}

SelectTrackButtonElement& BuildCard(engine::GameObject& content, const UIManager& manager, Tracks track)
{
    const std::string name(zorvex::EnumName(track));
    ui::Button& button = Build::AddButton(content, name + "Selection", "", {0, 0}, kCard);
    engine::GameObject& object = button.gameObject();
    auto& element = object.AddComponent<SelectTrackButtonElement>();
    // The tag carries the track on the card's own object, so a card can be matched to its track
    // without relying on its place in the list or on its name.
    auto& tag = object.AddComponent<TrackTag>();
    tag.Track = track;
    element.Tag = &tag;
    element.TrackButton = &button;
    engine::GameObject& background = Build::Element(object, "TrackBackgroundImage");
    Build::Rect(background).Stretch(6, 6, 6, 6);
    element.TrackBackgroundImage = &Picture(background, manager.GetSpriteForTrack(track, UIManager::TrackIconType::Small),
                                            menupictures::kTrackBackground);
    element.TrackBackgroundImage->raycastTarget = false;
    engine::GameObject& icon = Build::Element(object, "TrackIconImage");
    Build::Place(icon, {0, 40}, {200, 112});
    element.TrackIconImage = &Picture(icon, manager.GetSpriteForTrack(track, UIManager::TrackIconType::Transparent),
                                      menupictures::kTrackIcon);
    element.TrackIconImage->raycastTarget = false;
    // AddButton made this caption before the pictures were added, so it starts out beneath them.
    engine::GameObject& label = object.transform().Find("Text")->gameObject();
    Build::Place(label, {0, -60}, {210, 60});
    label.GetComponent<ui::Text>()->text = LocalisationManager::Translate(DescriptionTerm(track));
    // Above the pictures.
    label.transform().SetAsLastSibling();
    return element;
}

ui::Toggle& BuildTimeToggle(engine::GameObject& parent, const UIManager& manager, DayNight time, float x)
{
    engine::GameObject& object = Build::Element(parent, fmt::format("{0}TimeToggle", zorvex::EnumName(time)));
    // Toggles are 62 wide and 72 apart, leaving gaps of 10. The icon covers y -25 to 37 in the
    // panel and the label below it -47 to -25, so the two touch and stay within the panel's 100
    // units of height.
    Build::Place(object, {x, 6}, {62, 62});
    ui::Image& icon = Picture(object, manager.GetTimeOfDayIcon(time), menupictures::TimeOfDay(time));
    ui::Toggle& toggle = object.AddComponent<ui::Toggle>();
    toggle.colors = ui::CurrentTheme().states;
    toggle.targetGraphic = &icon;
    object.AddComponent<TimeTag>().Time = time;
    ui::Text& label = Build::AddLabel(object, "Label", LocalisationManager::Translate(DescriptionTerm(time)), {0, -42}, {70, 22},
                                      ui::CurrentTheme().smallSize);
    label.raycastTarget = false;
    return toggle;
}

} // namespace

TrackSelectionUI& BuildTrackSelection(engine::GameObject& canvas)
{
    auto& screen = screens::Screen<TrackSelectionUI>(canvas, "TrackSelectionUI", "");
    engine::GameObject& root = screens::Root(screen);
    // The canvas must have a parent that carries a UIManager: the result is dereferenced without a
    // check, and the cards and toggles need it for their sprites.
    const UIManager& manager = *canvas.transform().parent()->gameObject().GetComponent<UIManager>();
    ui::ScrollRect& list = Build::AddScrollView(root, "TrackSelectionScrollRect", {0, -5}, kView, true);
    // The layout group comes with the scroll view's content. It is only adjusted here, and is used
    // without a null check.
    auto* row = list.content->gameObject().GetComponent<ui::HorizontalLayoutGroup>();
    row->spacing = kGap;
    row->paddingLeft = row->paddingRight = kGap;
    // Half of the spare height, (370 - 340) / 2 = 15, above and below centres the cards in the
    // view.
    row->paddingTop = row->paddingBottom = (kView.y - kCard.y) * 0.5f;
    row->childForceExpandHeight = false;
    screen.TrackSelectionScrollRect = &list;
    screen.TrackSelectionViewRectTransform = list.viewport;
    for (Tracks track : kListOrder) {
        // Indexed by the track's enum value, not by its place in kListOrder. A track left out of
        // the list gets no card and its slot is not filled; one listed twice would leave the slot
        // pointing at the later card.
        screen.TrackSelections[static_cast<std::size_t>(track)] = &BuildCard(list.content->gameObject(), manager, track);
    }

    // Centred on the card it is moved onto, a little larger.
    engine::GameObject& highlight = menuwidgets::AddHighlightFrame(root, "HighlightedSelection", kCard + engine::Vector2(8, 8));
    // Made under the root, since in the list's content the layout group would treat it as one more
    // card and shift the others.
    screen.HighlightedSelectionGo = &highlight;
    screen.HighlightedSelectionTransform = highlight.GetComponent<ui::RectTransform>();
    highlight.SetActive(false);

    // The time-of-day toggles sit on the lower part of the chosen card.
    engine::GameObject& toggles = Build::Element(root, "TimeOfDayTogglesBg");
    ui::RectTransform& togglesRect = Build::Rect(toggles);
    // Both anchors are at the bottom centre, so the panel keeps its distance of 62 from the lower
    // edge of whatever it is placed under, whatever that object's height.
    togglesRect.anchorMin = togglesRect.anchorMax = {0.5f, 0.0f};
    togglesRect.anchoredPosition = {0, 62};
    togglesRect.sizeDelta = {220, 100};
    Build::AddImage(toggles, ui::CurrentTheme().panel);
    screen.DayTimeToggle = &BuildTimeToggle(toggles, manager, DayNight::Day, -72);
    screen.SunsetTimeToggle = &BuildTimeToggle(toggles, manager, DayNight::SunSet, 0);
    screen.NightTimeToggle = &BuildTimeToggle(toggles, manager, DayNight::Night, 72);
    screen.TimeOfDayTogglesBg = &toggles;
    // Hidden until it has a card to sit on; the three toggles inside are hidden with it.
    toggles.SetActive(false);

    screen.MPRankLeaderboardButton = &Build::AddButton(root, "MPRankLeaderboardButton", "Rank Leaderboard", {0, -240}, {300, 56});
    // This is the card of the track whose enum value is 0, which need not be the first in the
    // list. That track has to be in kListOrder, as the slot is dereferenced here.
    screen.FirstSelectedGo = &screen.TrackSelections[0]->TrackButton->gameObject();
    return screen;
}

} // namespace frontend
