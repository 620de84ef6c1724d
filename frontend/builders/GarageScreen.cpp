/*
 * Builds the garage screen and two of the templates that its lists are filled from. BuildGarage
 * lays out the car view, the skin tabs and strips, the car part buttons, the colour picker and the
 * number editor, and stores references to them in GarageUI, whose own code drives them later. The
 * strips and the colour grid are left without entries; the screen and the picker receive template
 * paths instead of finished buttons. Several sections share the same space and start hidden, so
 * both the initial active states and the sibling order matter.
 */
#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/ColourPicker.h"
#include "frontend/GarageButtons.h"
#include "frontend/GarageUI.h"
#include "frontend/RotateModelOnDrag.h"
#include "frontend/builders/MenuWidgets.h"
#include "shell/Localisation.h"
#include "shell/screens/AutoScroll.h"
#include "shell/screens/TextAndGlow.h"
#include "shell/screens/TransitionHelpers.h"
#include "shell/screens/builders/ScreenBuilder.h"

#include <fmt/format.h>

namespace frontend {

namespace Build = screens::Build;
using GameConstants::CarSkinPart;

namespace {

// Also sets the size of the card's picture and of the highlight frame, which are derived from it,
// so the three change together.
constexpr engine::Vector2 kSkinCard{100, 100};
// The height of 116 leaves 8 above and below a card of 100. Centred at kStripY, a strip spans -280
// to -164, just under the tabs, which end at -162.
constexpr engine::Vector2 kStrip{1200, 116};
constexpr float kStripY = -222.0f;
constexpr engine::Vector2 kSwatch{38, 38};
constexpr float kSwatchGap = 4.0f;

// Makes one empty horizontal strip and wires its scroll helper to the view, the content and the
// layout. Each strip is placed at the same position, so the caller has to keep the extra ones
// inactive.
AutoScrollHorizontal& BuildStrip(engine::GameObject& parent, const char* name)
{
    ui::ScrollRect& scroll = Build::AddScrollView(parent, name, {0, kStripY}, kStrip, true);
    auto* row = scroll.content->gameObject().GetComponent<ui::HorizontalLayoutGroup>();
    row->spacing = 8.0f;
    // Without this the layout would stretch its children to the strip's height instead of leaving
    // the cards square.
    row->childForceExpandHeight = false;
    auto& list = scroll.gameObject().AddComponent<AutoScrollHorizontal>();
    list.ScrollRectRef = &scroll;
    list.ContentTransform = scroll.content;
    list.LayoutGroup = row;
    list.ScrollCanvasGroup = &scroll.gameObject().AddComponent<ui::CanvasGroup>();
    return list;
}

// One row of the part table: the part, the name of its button object, the localisation term for
// its label and the button's centre.
struct PartSpec {
    CarSkinPart part;
    const char* name;
    const char* term;
    engine::Vector2 centre;
};

// Two columns: the hood beside the wing (or, without one, the deck below it).
constexpr PartSpec kParts[] = {
    {CarSkinPart::Hood, "HoodColourButton", "HoodKey", {330, 150}},
    {CarSkinPart::Roof, "RoofColourButton", "RoofKey", {330, 90}},
    {CarSkinPart::Body, "BodyColourButton", "BodyKey", {330, 30}},
    {CarSkinPart::Nose, "NoseColourButton", "NoseKey", {330, -30}},
    {CarSkinPart::WheelCover, "WheelCoverColourButton", "WheelCoverKey", {330, -90}},
    {CarSkinPart::Wing, "WingColourButton", "WingKey", {520, 150}},
    {CarSkinPart::Deck, "DeckColourButton", "DeckKey", {520, 90}},
    {CarSkinPart::Skirt, "SkirtColourButton", "SkirtKey", {520, 30}},
    {CarSkinPart::Number, "NumberColourButton", "NumberKey", {520, -30}},
    {CarSkinPart::NumberOutline, "NumberOutlineButton", "NumberOutlineKey", {520, -90}},
};

// Builds a button from one table row and adds the colour icon to it. The label is translated here,
// once, so it has the language in use when the screen is built.
CarPartButtonElement& BuildPartButton(engine::GameObject& section, const PartSpec& entry)
{
    ui::Button& button = Build::AddButton(section, entry.name, LocalisationManager::Translate(entry.term), entry.centre, {180, 50});
    engine::GameObject& object = button.gameObject();
    auto& element = object.AddComponent<CarPartButtonElement>();
    element.CarPartButton = &button;
    element.CarPart = entry.part;
    engine::GameObject& icon = Build::Element(object, "ColourIconImage");
    Build::Place(icon, {-68, 0}, {30, 30});
    element.ColourIconImage = &Build::AddImage(icon, engine::Color::white);
    element.ColourIconImage->raycastTarget = false;
    // The label moves right to make room for the icon. The icon covers -83 to -53 inside the
    // button, and the label, 140 wide around 18, covers -52 to 88, so they do not overlap and both
    // stay within the button's 180.
    Build::Place(object.transform().Find("Text")->gameObject(), {18, 0}, {140, 50});
    return element;
}

// A digit starts as "-", a placeholder until a number is set. With x at -80, 0 and 80 and a width
// of 60, neighbouring digits are 20 apart.
CarNumberButtonElement& BuildDigit(engine::GameObject& section, const char* name, float x)
{
    ui::Button& button = Build::AddButton(section, name, "-", {x, 30}, {60, 60});
    auto& digit = button.gameObject().AddComponent<CarNumberButtonElement>();
    digit.CarNumberButton = &button;
    digit.CarNumberButtonText = button.gameObject().transform().Find("Text")->gameObject().GetComponent<ui::Text>();
    digit.CarNumberButtonText->fontSize = ui::CurrentTheme().headingSize;
    return digit;
}

// The number editor: three digits over the two font tabs; the arrows drawn on the digit a
// controller edits.
void BuildCarNumberSection(GarageUI& screen, engine::GameObject& root)
{
    engine::GameObject& section = Build::Element(root, "CarNumberSection");
    Build::Place(section, {-200, -205}, {560, 150});
    Build::AddImage(section, ui::CurrentTheme().panel);
    screen.FirstCarNumber = &BuildDigit(section, "FirstCarNumber", -80);
    screen.SecondCarNumber = &BuildDigit(section, "SecondCarNumber", 0);
    screen.ThirdCarNumber = &BuildDigit(section, "ThirdCarNumber", 80);
    // One pair of arrows serves the three digits. It is as wide as a digit, starts hidden in the
    // middle of the section and has to be moved to the digit being edited. Its labels ignore
    // raycasts so that they do not block the digit under them.
    engine::GameObject& arrows = Build::Element(section, "CarNumberArrows");
    Build::Place(arrows, {0, 0}, {60, 96});
    Build::AddLabel(arrows, "Up", "^", {0, 40}, {40, 16}).raycastTarget = false;
    Build::AddLabel(arrows, "Down", "v", {0, -40}, {40, 16}).raycastTarget = false;
    arrows.SetActive(false);
    screen.CarNumberArrowsGo = &arrows;
    auto& fonts = section.AddComponent<ui::ToggleGroup>();
    screen.NumberFontToggleGroup = &fonts;
    screen.NumberFont1Tab = &menuwidgets::AddTab(section, "NumberFont1Tab", "Font 1", {-70, -42}, {130, 40}, &fonts);
    screen.NumberFont2Tab = &menuwidgets::AddTab(section, "NumberFont2Tab", "Font 2", {70, -42}, {130, 40}, &fonts);
    screen.HighlightedNumberFontTabBorder = &menuwidgets::AddTabBorder(section, "HighlightedNumberFontTabBorder");
    section.SetActive(false);
    screen.CarNumberSection = &section;
}

// The picker component sits on an outer object that is left active, while the backdrop button and
// the panel under it start hidden. Opening the picker therefore means activating both of those,
// not the outer object.
void BuildColourPicker(GarageUI& screen, engine::GameObject& root)
{
    engine::GameObject& object = Build::Element(root, "ColourPicker");
    auto& picker = object.AddComponent<ColourPicker>();
    picker.CarPartColourElementPrefab = kCarPartColourElementTemplate;
    // Behind the panel, over the rest of the garage: a tap beside the panel closes it.
    ui::Button& close = Build::AddButton(object, "CloseBgButton", "", {0, 0}, {0, 0});
    // Replaces the zero size given above: the button fills its parent, whatever size that has.
    Build::Rect(close.gameObject()).Stretch();
    close.gameObject().GetComponent<ui::Image>()->color = ui::CurrentTheme().dim;
    // Keeps directional navigation from landing on the backdrop, which is there to be tapped and
    // is not a choice in a menu.
    close.navigation.mode = ui::Navigation::Mode::None;
    close.gameObject().SetActive(false);
    picker.CloseBgButton = &close;
    // Created after the backdrop so that it lies above it and its own area does not close the
    // picker. The width is ten cells of 42 plus 24 for margins, which is 444.
    ui::Image& panel = Build::AddPanel(object, "ColourPickerGo", {330, -10}, {10 * (kSwatch.x + kSwatchGap) + 24, 500});
    picker.ColourPickerGo = &panel;
    picker.CarPartTitleText = &Build::AddLabel(panel.gameObject(), "CarPartTitleText", "", {0, 224}, {400, 40}, ui::CurrentTheme().headingSize);
    engine::GameObject& content = Build::Element(panel.gameObject(), "ColourPickerContent");
    // Room for ten by ten swatches. Ten of them with nine gaps take 10 * 38 + 9 * 4 = 416, which
    // fits in the 420 reserved here; the column count below must stay in step with the factor 10.
    Build::Place(content, {0, -16}, {10 * (kSwatch.x + kSwatchGap), 10 * (kSwatch.y + kSwatchGap)});
    auto& grid = content.AddComponent<ui::GridLayoutGroup>();
    grid.cellSize = kSwatch;
    grid.cellSpacing = {kSwatchGap, kSwatchGap};
    grid.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 10;
    picker.ColourPickerContentParent = content.GetComponent<ui::RectTransform>();
    // The marker: a white frame drawn over the swatch, never in the pointer's way.
    engine::GameObject& marker = Build::Element(content, "ColourSelection");
    ui::RectTransform& markerRect = Build::Rect(marker);
    // Negative insets make the marker 4 larger than its parent on each side, and the icon inside
    // is inset by 4 again. Over a swatch of 38 that gives a marker of 46 with an icon of 38,
    // leaving a white rim of 4.
    markerRect.Stretch(-4, -4, -4, -4);
    Build::AddImage(marker, engine::Color::white).raycastTarget = false;
    engine::GameObject& icon = Build::Element(marker, "ColourSelectionIcon");
    Build::Rect(icon).Stretch(4, 4, 4, 4);
    picker.ColourSelectionIcon = &Build::AddImage(icon, engine::Color::white);
    picker.ColourSelectionIcon->raycastTarget = false;
    picker.ColourSelectionTransform = &markerRect;
    marker.SetActive(false);
    panel.gameObject().SetActive(false);
    screen.ColourPickerRef = &picker;
}

} // namespace

// Turns root itself into the card button and hangs the pictures on it. The locked mark, the "New"
// label and the alternate-skins icon are all created here; which of them a given card shows is not
// decided in the template.
void BuildCarSkinButtonTemplate(engine::GameObject& root)
{
    ui::Button& button = menuwidgets::MakeCardButton(root, kSkinCard);
    auto& element = root.AddComponent<CarSkinButtonElement>();
    element.CarSkinButtonRectTransform = root.GetComponent<ui::RectTransform>();
    element.CarSkinButton = &button;
    const auto picture = [&root](const char* name, engine::Vector2 centre, engine::Vector2 size, engine::Color colour) {
        return &menuwidgets::AddPicture(root, name, centre, size, colour);
    };
    // Ten less than the card in both directions, so a rim of 5 stays visible around the skin.
    element.CarSkinImage = picture("CarSkinImage", {0, 0}, kSkinCard - engine::Vector2(10, 10), engine::Color::white);
    element.SkinLockedImage = picture("SkinLockedImage", {0, 0}, {40, 40}, {0.1f, 0.1f, 0.12f, 0.9f});
    Build::AddLabel(element.SkinLockedImage->gameObject(), "Text", "Locked", {0, 0}, {90, 20}, ui::CurrentTheme().smallSize).raycastTarget = false;
    // Sits in the upper right corner: centred at 28 and 44 wide, it ends at 50, exactly the card's
    // right edge.
    element.NewLabelImage = picture("NewLabelImage", {28, 38}, {44, 20}, ui::CurrentTheme().accent);
    Build::AddLabel(element.NewLabelImage->gameObject(), "Text", "New", {0, 0}, {44, 20}, ui::CurrentTheme().smallSize).raycastTarget = false;
    element.HasAlternateSkinsIcon = picture("HasAlternateSkinsIcon", {36, -36}, {18, 18}, ui::CurrentTheme().accent);
}

// Image, button, glow and element share the root object and refer to the same image, so colouring
// that one image colours the whole swatch.
void BuildCarPartColourTemplate(engine::GameObject& root)
{
    Build::Place(root, {0, 0}, kSwatch);
    ui::Image& image = Build::AddImage(root, engine::Color::white);
    ui::Button& button = root.AddComponent<ui::Button>();
    // The swatch keeps its own colour; the marker shows which one is chosen.
    button.colors = ui::ColorBlock{};
    // A white tint leaves the image's colour as it is, so highlighting, pressing or selecting does
    // not falsify the colour on offer.
    button.colors.highlightedColor = button.colors.pressedColor = button.colors.selectedColor = engine::Color::white;
    button.targetGraphic = &image;
    auto& glow = root.AddComponent<AlphaPingPong>();
    glow.ImageToPingPong = &image;
    // Off by default, otherwise every copied swatch would pulse; the element holds a reference
    // with which to turn it on.
    glow.SetEnabled(false);
    auto& swatch = root.AddComponent<CarPartColourElement>();
    swatch.ColourSwatchImage = &image;
    swatch.ColourSelectionAnimation = &glow;
    swatch.ColourSwatchButton = &button;
}

GarageUI& BuildGarage(engine::GameObject& canvas)
{
    auto& screen = screens::Screen<GarageUI>(canvas, "GarageUI", "");
    engine::GameObject& root = screens::Root(screen);
    screen.CarSkinButtonElementPrefab = kCarSkinButtonTemplate;

    // The car: the garage camera's picture, turned by a drag; the class and the driver's texts.
    engine::GameObject& view = Build::Element(root, "CarModeViewParent");
    ui::RectTransform& viewRect = Build::Place(view, {-200, 40}, {560, 330});
    screen.CarModeViewParent = &viewRect;
    ui::RawImage& picture = Build::AddRawImage(view, "CarModelRenderTexture", {0, 0}, {540, 300});
    // The drag area has to receive pointer events, so the picture must be a raycast target.
    picture.raycastTarget = true;
    auto& turning = picture.gameObject().AddComponent<RotateModelOnDrag>();
    turning.DragAreaImage = &picture;
    screen.CarModelRenderTexture = &picture;
    screen.CarRotationOnDrag = &turning;
    engine::GameObject& border = Build::Element(view, "CarModelBorder");
    Build::Rect(border).Stretch(-4, -4, -4, -4);
    screen.CarModelBorder = &Build::AddImage(border, ui::CurrentTheme().accent);
    screen.CarModelBorder->raycastTarget = false;
    // Moved behind the picture so that it shows as a frame. It measures 568 by 338 against the
    // picture's 540 by 300, which leaves 14 visible at the sides and 19 at the top and bottom.
    border.transform().SetAsFirstSibling();
    border.SetActive(false);
    screen.CarModelText = &Build::AddLabel(view, "CarModelText", "", {0, 140}, {500, 36}, ui::CurrentTheme().headingSize);
    screen.DriverNameText = &Build::AddLabel(view, "DriverNameText", "", {0, -118}, {500, 26});
    screen.DriverHometownText = &Build::AddLabel(view, "DriverHometownText", "", {0, -142}, {500, 22}, ui::CurrentTheme().smallSize);

    // The skin section: the two kind tabs and the three strips.
    engine::GameObject& skins = Build::Element(root, "SkinSection");
    screen.SkinSection = &skins;
    auto& kinds = skins.AddComponent<ui::ToggleGroup>();
    screen.SkinModeToggleGroup = &kinds;
    screen.PresetSkinTab = &menuwidgets::AddTab(skins, "PresetSkinTab", LocalisationManager::Translate("GaragePresetSkinTypeKey"),
                                                {-520, -140}, {150, 44}, &kinds);
    screen.CustomSkinTab = &menuwidgets::AddTab(skins, "CustomSkinTab", LocalisationManager::Translate("GarageCustomSkinTypeKey"),
                                                {-360, -140}, {150, 44}, &kinds);
    screen.HighlightedSkinModeTabBorder = &menuwidgets::AddTabBorder(skins, "HighlightedSkinModeTabBorder");
    // The three strips lie on top of one another. The preset strip stays active to match the first
    // tab, and the other two are switched off below.
    screen.PresetSkinsAutoScrollRef = &BuildStrip(skins, "PresetSkinsScrollRect");
    screen.AlternateSkinsAutoScrollRef = &BuildStrip(skins, "AlternateSkinsScrollRect");
    screen.CustomSkinsAutoScrollRef = &BuildStrip(skins, "CustomSkinsScrollRect");
    screen.AlternateSkinsAutoScrollRef->gameObject().SetActive(false);
    screen.CustomSkinsAutoScrollRef->gameObject().SetActive(false);
    screen.BackToPresetSkinsButton = &Build::AddButton(skins, "BackToPresetSkinsButton", "Back to drivers", {-100, -140}, {220, 44});
    screen.BackToPresetSkinsButton->gameObject().SetActive(false);
    // The frame is a child of the root, not of a strip, so no strip's layout group arranges it as
    // if it were a card. It is 8 larger than a card, a rim of 4 on each side.
    engine::GameObject& highlight = menuwidgets::AddHighlightFrame(root, "HighlightedCarSkin", kSkinCard + engine::Vector2(8, 8));
    screen.HighlightedCarSkin = highlight.GetComponent<ui::RectTransform>();
    highlight.SetActive(false);

    // The ten part buttons, shown for a custom skin.
    engine::GameObject& parts = Build::Element(root, "CarPartButtonsSection");
    screen.CarPartButtonsSection = &parts;
    // Pointers to the screen's fields, in the same order as kParts. The loop pairs them by index
    // and takes its length from kParts: entry 5 is the wing in both. A new part must be added to
    // both arrays at the same position, or buttons end up in the wrong fields or the loop runs
    // past this array.
    engine::Ref<CarPartButtonElement>* fields[] = {&screen.HoodColourButton, &screen.RoofColourButton, &screen.BodyColourButton,
                                                   &screen.NoseColourButton, &screen.WheelCoverColourButton, &screen.WingColourButton,
                                                   &screen.DeckColourButton, &screen.SkirtColourButton, &screen.NumberColourButton,
                                                   &screen.NumberOutlineButton};
    for (std::size_t i = 0; i < std::size(kParts); ++i) *fields[i] = &BuildPartButton(parts, kParts[i]);
    parts.SetActive(false);
    // The hood's right neighbour is chosen per class; its other directions stay automatic.
    ui::Navigation& hood = screen.HoodColourButton->CarPartButton->navigation;
    hood.mode = ui::Navigation::Mode::Explicit;
    hood.selectOnDown = screen.RoofColourButton->CarPartButton.get();
    hood.selectOnRight = screen.WingColourButton->CarPartButton.get();

    BuildColourPicker(screen, root);
    BuildCarNumberSection(screen, root);
    // The number editor sits over the picker's backdrop, beside the panel.
    screen.CarNumberSection->transform().SetAsLastSibling();
    // The preset tab is visible from the start, unlike the part buttons and the picker, so
    // selection has somewhere to begin.
    screen.FirstSelectedGo = &screen.PresetSkinTab->gameObject();
    return screen;
}

} // namespace frontend
