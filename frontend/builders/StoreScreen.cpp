/*
 * Lays out the store: a row of car-class tabs above a scrolling grid of skins on the left, and a
 * car picture that can be turned, with its texts, on the right. BuildStore gives the screen the
 * key of the thumbnail template and an empty grid, while BuildStoreSkinButtonTemplate builds the
 * template's object itself. Everything visible hangs under one object, StoreBg, which starts
 * hidden.
 */
#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/RotateModelOnDrag.h"
#include "frontend/StoreUI.h"
#include "frontend/builders/MenuWidgets.h"
#include "shell/Localisation.h"
#include "foundation/DescriptionTerms.h"
#include "shell/screens/AutoScroll.h"
#include "shell/screens/TransitionHelpers.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

namespace Build = screens::Build;
using GameConstants::CarTypes;

namespace {

constexpr engine::Vector2 kThumbnail{100, 64};
constexpr engine::Vector2 kGrid{560, 390};

// A vertical grid of thumbnails in a scroll view: "Viewport/Content", rows of four.
AutoScrollGrid& BuildGrid(engine::GameObject& parent)
{
    engine::GameObject& object = Build::Element(parent, "StoreScrollRect");
    Build::Place(object, {-330, -30}, kGrid);
    Build::AddImage(object, engine::Color(0.0f, 0.0f, 0.0f, 0.25f));
    engine::GameObject& viewport = Build::Element(object, "Viewport");
    viewport.AddComponent<ui::RectMask2D>();
    engine::GameObject& content = Build::Element(viewport, "Content");
    ui::RectTransform& contentRect = Build::Rect(content);
    // Anchors and pivot all sit at the top left, so when the content's height changes it grows
    // downwards and the first row stays at the top.
    contentRect.anchorMin = contentRect.anchorMax = contentRect.pivot = {0.0f, 1.0f};
    contentRect.anchoredPosition = engine::Vector2::zero;
    contentRect.sizeDelta = {kGrid.x, 0.0f};
    // The height of 0 set above is replaced by what the grid needs. Four rows take 20 + 4 * 64 + 3
    // * 16 + 20 = 344 and fit the 390-high view; a fifth makes it 424, so scrolling starts with
    // the seventeenth thumbnail.
    content.AddComponent<ui::ContentSizeFitter>().verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    auto& grid = content.AddComponent<ui::GridLayoutGroup>();
    grid.cellSize = kThumbnail;
    grid.cellSpacing = {24, 16};
    grid.paddingLeft = grid.paddingTop = grid.paddingBottom = 20;
    grid.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    // Four columns need 20 + 4 * 100 + 3 * 24 = 492 of the 560 available. A fifth would need 616
    // and be cut off by the viewport's mask.
    grid.constraintCount = 4;
    ui::ScrollRect& scroll = object.AddComponent<ui::ScrollRect>();
    scroll.viewport = viewport.GetComponent<ui::RectTransform>();
    scroll.content = &contentRect;
    scroll.horizontal = false;
    scroll.vertical = true;
    auto& list = object.AddComponent<AutoScrollGrid>();
    list.ScrollRectRef = &scroll;
    list.ContentTransform = &contentRect;
    list.LayoutGroup = &grid;
    return list;
}

} // namespace

void BuildStoreSkinButtonTemplate(engine::GameObject& root)
{
    ui::Button& button = menuwidgets::MakeCardButton(root, kThumbnail);
    auto& element = root.AddComponent<StoreSkinButtonElement>();
    element.StoreSkinButtonRectTransform = root.GetComponent<ui::RectTransform>();
    element.StoreSkinButton = &button;
    // The picture is 94 by 58, leaving 3 units of the button around it where its state colours can
    // show.
    element.StoreSkinImage = &menuwidgets::AddPicture(root, "StoreSkinImage", {0, 0}, kThumbnail - engine::Vector2(6, 6), engine::Color::white);
}

StoreUI& BuildStore(engine::GameObject& canvas)
{
    auto& screen = screens::Screen<StoreUI>(canvas, "StoreUI", "");
    engine::GameObject& root = screens::Root(screen);
    screen.StoreSkinButtonElementPrefab = kStoreSkinButtonTemplate;
    engine::GameObject& content = Build::Element(root, "StoreBg");
    screen.StoreBg = &content;

    auto& tabs = content.AddComponent<ui::ToggleGroup>();
    // Each entry ties a tab's field in the screen to its car class and object name, so the loop
    // can fill the fields through member pointers. A new class needs an entry here as well as a
    // field.
    const struct {
        engine::Ref<TabHandler> StoreUI::*field;
        CarTypes car;
        const char* name;
    } rows[] = {{&StoreUI::SuperLateTab, CarTypes::SuperLateModel, "SuperLateTab"},
                {&StoreUI::AModTab, CarTypes::AMod, "AModTab"},
                {&StoreUI::CrateLateTab, CarTypes::CrateLateModel, "CrateLateTab"},
                {&StoreUI::BModTab, CarTypes::BMod, "BModTab"},
                {&StoreUI::StreetStockTab, CarTypes::StreetStock, "StreetStockTab"}};
    // Tabs stand at -560, -445, -330, -215 and -100. The middle one shares the grid's centre of
    // -330, so another tab would put the row off centre unless this start moves too.
    float x = -560;
    for (const auto& row : rows) {
        // The label is translated once, while the screen is being built.
        screen.*row.field = &menuwidgets::AddTab(content, row.name, LocalisationManager::Translate(DescriptionTerm(row.car)), {x, 205},
                                                 StoreUI::UNSELECTED_TAB_SIZE, &tabs, true);
        x += 115;
    }

    screen.StoreAutoScrollRef = &BuildGrid(content);
    // Eight larger than a thumbnail, so it reaches 4 beyond each edge. It is made under StoreBg
    // and not in the grid's content, where the layout group would give it a cell of its own.
    engine::GameObject& highlight = menuwidgets::AddHighlightFrame(content, "HighlightedStoreSkin", kThumbnail + engine::Vector2(8, 8));
    screen.HighlightedStoreSkin = highlight.GetComponent<ui::RectTransform>();
    highlight.SetActive(false);

    ui::RawImage& picture = Build::AddRawImage(content, "CarModelRenderTexture", {300, 30}, {560, 330});
    // The picture has to take the pointer, because it is the area in which a drag turns the car.
    picture.raycastTarget = true;
    auto& turning = picture.gameObject().AddComponent<RotateModelOnDrag>();
    turning.DragAreaImage = &picture;
    screen.CarModelRenderTexture = &picture;
    screen.CarRotationOnDrag = &turning;
    screen.CarModelText = &Build::AddLabel(content, "CarModelText", "", {300, 215}, {500, 36}, ui::CurrentTheme().headingSize);
    screen.AlternateSkinText = &Build::AddLabel(content, "AlternateSkinText", "", {300, -160}, {500, 28});
    screen.AlternateSkinText2 = &Build::AddLabel(content, "AlternateSkinText2", "", {300, -188}, {500, 24}, ui::CurrentTheme().smallSize);
    // Hides the tabs, grid, picture and texts at once, after all of them have been built and
    // wired.
    content.SetActive(false);
    // Reads a field that the tab loop fills, so it has to come after it.
    screen.FirstSelectedGo = &screen.SuperLateTab->gameObject();
    return screen;
}

} // namespace frontend
