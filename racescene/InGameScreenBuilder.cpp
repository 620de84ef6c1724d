/*
 * Builds the race screen in code: small helpers create panels and labels, and larger builders
 * combine them and hand the elements to the components that drive them. BuildRaceScreens registers
 * the templates, lays the screen out while it is inactive, wires InGameScreenUI and only then
 * activates it, because waking and enabling use those references. Most fixed elements hang from a
 * corner or edge point by an offset, so they keep their margin on other screen shapes.
 * InGameScreenUI::Current later finds the result through the UIManager reference set near the end.
 */
#include "racescene/InGameScreenBuilder.h"

#include "platform/ui/UiBuilder.h"
#include "racescene/InGameScreenUI.h"
#include "racescene/RaceInfoSectionHandler.h"
#include "racescene/SetRandomTexture.h"
#include "racescene/TrackerManager.h"
#include "shell/UIManager.h"

#include <string>

namespace Build = ui::Build;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

// At alpha 0.72 the track still shows faintly through; Panel uses this colour unless given
// another.
const Color kPanel{0.04f, 0.05f, 0.07f, 0.72f};
// Fully transparent, so the main button gets an image that does not cover the race.
const Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
const Color kCaption{0.75f, 0.78f, 0.82f, 1.0f};

// Points of the screen the elements keep their distance from, whatever its shape.
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector2 kTopCentre{0.5f, 1.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};

// Puts the element's centre at an offset (canvas units) from a point of its parent.
ui::RectTransform& Anchor(GameObject& element, Vector2 anchor, Vector2 offset)
{
    ui::RectTransform& rect = Build::Rect(element);
    // One point for both anchors keeps the element's size independent of its parent's. Only
    // anchors and position change here, so a size set earlier stays.
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = offset;
    return rect;
}

GameObject& Panel(GameObject& parent, const char* name, Vector2 centre, Vector2 size, Color colour = kPanel)
{
    GameObject& panel = Build::Element(parent, name);
    Build::Place(panel, centre, size);
    // Panels do not take clicks, so a touch on one can reach what lies behind it.
    Build::AddImage(panel, colour).raycastTarget = false;
    return panel;
}

GameObject& AnchoredPanel(GameObject& parent, const char* name, Vector2 anchor, Vector2 offset, Vector2 size)
{
    // Created at the centre first, then moved: Anchor must come second to replace that placement.
    // With offset {130, -52} from the top left and size 220 x 80, the panel starts 20 units from
    // the left edge and 12 below the top.
    GameObject& panel = Panel(parent, name, {}, size);
    Anchor(panel, anchor, offset);
    return panel;
}

ui::Text& Label(GameObject& parent, const char* name, const char* text, Vector2 centre, Vector2 size, float fontSize,
                ui::Text::Alignment alignment = ui::Text::Alignment::Center)
{
    ui::Text& label = Build::AddLabel(parent, name, text, centre, size, fontSize);
    label.alignment = alignment;
    return label;
}

InGamePositionElement& Row(GameObject& list, int index)
{
    // Rows step down by 28 units and are 26 high, leaving 2 between them: row 0 is centred at 98,
    // row 7 at -98, so eight rows fit the list's height of 230.
    GameObject& row = Panel(list, ("Row" + std::to_string(index)).c_str(), {0.0f, 98.0f - 28.0f * static_cast<float>(index)}, {300.0f, 26.0f});
    // Hidden until the screen fills it, and wired before it first wakes.
    row.SetActive(false);
    auto& element = row.AddComponent<InGamePositionElement>();
    element.FinishPositionText = &Label(row, "FinishPositionText", "", {-130.0f, 0.0f}, {36.0f, 24.0f}, 16.0f);
    element.DriverNameText = &Label(row, "DriverNameText", "", {10.0f, 0.0f}, {230.0f, 24.0f}, 16.0f, ui::Text::Alignment::Left);
    // Online, other players choose these names: shown as typed, never read as markup.
    element.DriverNameText->richText = false;
    // The lap time shares its strip with the driver name (-85 to 25 against -105 to 125). That
    // works because SetValues hides both time texts and SetLapTimes hides the name.
    element.LapTimeText = &Label(row, "LapTimeText", "", {-30.0f, 0.0f}, {110.0f, 24.0f}, 16.0f, ui::Text::Alignment::Left);
    element.DeltaLapTimeText = &Label(row, "DeltaLapTimeText", "", {80.0f, 0.0f}, {110.0f, 24.0f}, 16.0f, ui::Text::Alignment::Right);
    GameObject& flag = Build::Element(row, "FinishFlagImage");
    Build::Place(flag, {132.0f, 0.0f}, {24.0f, 16.0f});
    auto& flagImage = Build::AddImage(flag, Color::white);
    flagImage.sprite = "UI/FinishFlag";
    flagImage.raycastTarget = false;
    element.FinishFlagImage = &flagImage;
    return element;
}

// Fills a tag that sits above a tracked car. The anchor is the parent's bottom left and the pivot
// the tag's bottom centre, so a position given to the tag is where the middle of its lower edge
// goes.
void BuildTrackerTag(GameObject& root)
{
    ui::RectTransform& rect = Build::Rect(root);
    rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
    rect.pivot = {0.5f, 0.0f};
    rect.sizeDelta = {80.0f, 22.0f};
    auto& group = root.AddComponent<ui::CanvasGroup>();
    // The tag starts invisible and takes no input, so a new one does not flash up before it has
    // been given a place or block a button.
    group.alpha = 0.0f;
    group.interactable = false;
    group.blocksRaycasts = false;
    Build::AddImage(root, Color(0.0f, 0.0f, 0.0f, 0.55f)).raycastTarget = false;
    auto& tag = root.AddComponent<TrackerOHD>();
    GameObject& place = Build::Element(root, "Placement");
    ui::RectTransform& placeRect = Build::Rect(place);
    // Anchored along the whole left edge: the plate is as tall as the tag, and sizeDelta adds 22
    // units of width and nothing to the height.
    placeRect.anchorMin = {0.0f, 0.0f};
    placeRect.anchorMax = {0.0f, 1.0f};
    placeRect.pivot = {0.0f, 0.5f};
    placeRect.sizeDelta = {22.0f, 0.0f};
    Build::AddImage(place, Color(1.0f, 0.82f, 0.15f, 0.95f)).raycastTarget = false;
    ui::Text& placement = Build::AddText(Build::Element(place, "PlacementText"), "", 14.0f);
    placement.color = Color::black;
    tag.PlacementText = &placement;
    GameObject& name = Build::Element(root, "PlayerNameText");
    // Starts 24 units in, which clears the 22-unit placement plate by 2.
    Build::Rect(name).Stretch(24.0f, 0.0f, 2.0f, 0.0f);
    tag.PlayerNameText = &Build::AddText(name, "", 14.0f);
    tag.PlayerNameText->alignment = ui::Text::Alignment::Left;
    tag.PlayerNameText->richText = false;
    tag.MainOHDCanvasGroup = &group;
    tag.MainOHDElementRectTransform = &rect;
}

void BuildScreenDirt(GameObject& root)
{
    Build::Place(root, {0.0f, 0.0f}, {90.0f, 90.0f});
    auto& image = Build::AddImage(root, Color(0.36f, 0.25f, 0.15f, 0.85f));
    // Mud covers the view but must not swallow touches meant for the buttons.
    image.raycastTarget = false;
    auto& splat = root.AddComponent<SetRandomTexture>();
    // The splat component gets both the image and its rectangle, which are on this same object.
    splat.ImageRef = &image;
    splat.RectTransformRef = &Build::Rect(root);
}

} // namespace

// Creates the panel with empty texts and returns its handler, through which the caller reaches
// them. The background is created first so that the outline and texts draw over it.
RaceInfoSectionHandler& BuildRaceInfoSection(GameObject& parent, Vector2 centre)
{
    GameObject& panel = Build::Element(parent, "RaceInfoSection");
    Build::Place(panel, centre, {320, 150});
    auto& info = panel.AddComponent<RaceInfoSectionHandler>();
    // The track's small picture behind, its outline on the left, the texts on the right.
    GameObject& background = Build::Element(panel, "TrackBackgroundImage");
    Build::Place(background, {}, {320, 150});
    info.TrackBackgroundImage = &Build::AddImage(background, kPanel);
    info.TrackBackgroundImage->raycastTarget = false;
    GameObject& icon = Build::Element(panel, "TrackIconImage");
    // The outline spans -155 to -35 and the texts -35 to 155, so the two columns meet without
    // overlapping.
    Build::Place(icon, {-95, 0}, {120, 120});
    info.TrackIconImage = &Build::AddImage(icon, Color::white);
    info.TrackIconImage->raycastTarget = false;
    info.RaceTypeText = &Label(panel, "RaceTypeText", "", {60, 40}, {190, 30}, 18, ui::Text::Alignment::Left);
    info.RaceTypeText->bold = true;
    info.CarModelText = &Label(panel, "CarModelText", "", {60, 5}, {190, 30}, 16, ui::Text::Alignment::Left);
    info.DifficultyLapsAndText = &Label(panel, "DifficultyLapsAndText", "", {60, -30}, {190, 30}, 16, ui::Text::Alignment::Left);
    return info;
}

void RegisterRaceScreenTemplates()
{
    engine::Templates::Register(kTrackerTagTemplate, BuildTrackerTag);
    engine::Templates::Register(kScreenDirtTemplate, BuildScreenDirt);
}

void BuildRaceScreens(UIManager& manager, GameObject& canvas)
{
    // Comes first, so that both template names handed out below are already registered.
    RegisterRaceScreenTemplates();
    GameObject& object = Build::Element(canvas, "InGameScreenUI");
    // Wired before the component wakes: its creation checks the references.
    object.SetActive(false);
    GameObject& root = Build::Element(object, "Background");
    Build::AddImage(root, kClear);
    auto& mainButton = root.AddComponent<ui::Button>();

    GameObject& tags = Build::Element(root, "TrackerManager");
    auto& trackers = tags.AddComponent<TrackerManager>();
    trackers.TrackerOHDTemplate = kTrackerTagTemplate;

    // Holds the elements that move together when InGameScreenUI::Awake insets the screen for a
    // notch.
    GameObject& notch = Build::Element(root, "NotchOffset");

    // Top left: position and lap.
    GameObject& place = AnchoredPanel(notch, "PositionPanel", kTopLeft, {130.0f, -52.0f}, {220.0f, 80.0f});
    Label(place, "PositionCaption", "POS", {-60.0f, 24.0f}, {90.0f, 22.0f}, 14.0f).color = kCaption;
    Label(place, "LapCaption", "LAP", {55.0f, 24.0f}, {90.0f, 22.0f}, 14.0f).color = kCaption;
    // The texts given here are placeholders; InGameScreenUI::Show writes real values.
    ui::Text& position = Label(place, "CurrentPositionText", "-/-", {-60.0f, -8.0f}, {100.0f, 40.0f}, 32.0f);
    ui::Text& lap = Label(place, "CurrentLapText", "1/1", {55.0f, -8.0f}, {100.0f, 40.0f}, 32.0f);

    // Top centre: lap time, delta, personal best, race type.
    GameObject& timing = AnchoredPanel(notch, "LapTimePanel", kTopCentre, {0.0f, -40.0f}, {240.0f, 56.0f});
    ui::Text& lapTime = Label(timing, "CurrentLapTimeText", "0.000", {0.0f, 0.0f}, {230.0f, 50.0f}, 36.0f);
    // The four centre panels are stacked without overlap: this one covers 72 to 112 units below
    // the top, between the lap time (12 to 68) and the record (119 to 153). Changing one height
    // means moving those below it.
    GameObject& delta = AnchoredPanel(notch, "LapTimeDeltaBg", kTopCentre, {0.0f, -92.0f}, {240.0f, 40.0f});
    ui::Text& deltaCaption = Label(delta, "LapTimeDeltaIconText", "", {-62.0f, 0.0f}, {110.0f, 36.0f}, 14.0f);
    deltaCaption.color = kCaption;
    ui::Text& deltaText = Label(delta, "LapTimeDeltaText", "", {55.0f, 0.0f}, {120.0f, 36.0f}, 22.0f);
    // Hidden until a completed lap gives a delta to show.
    delta.SetActive(false);
    GameObject& record = AnchoredPanel(notch, "RecordLapTimeBg", kTopCentre, {0.0f, -136.0f}, {200.0f, 34.0f});
    Label(record, "RecordCaption", "BEST", {-60.0f, 0.0f}, {70.0f, 30.0f}, 12.0f).color = kCaption;
    ui::Text& recordText = Label(record, "RecordLapTimeText", "-", {30.0f, 0.0f}, {120.0f, 30.0f}, 12.0f);
    record.SetActive(false);
    GameObject& raceType = AnchoredPanel(notch, "RaceTypeBg", kTopCentre, {0.0f, -176.0f}, {220.0f, 30.0f});
    ui::Text& raceTypeText = Label(raceType, "RaceTypeText", "", {0.0f, 0.0f}, {210.0f, 28.0f}, 16.0f);
    raceType.SetActive(false);

    // Left: the standings or the last laps.
    GameObject& list = Build::Element(notch, "PositionList");
    Build::Place(list, {}, {300.0f, 230.0f});
    // With its height of 230 the list begins 115 units below the top, clear of the position panel
    // that ends at 92.
    Anchor(list, kTopLeft, {170.0f, -230.0f});

    // Top right: pause and camera; the visor below them.
    ui::Button& pause = Build::AddButton(notch, "PauseButton", "II", {}, {64.0f, 56.0f});
    Anchor(pause.gameObject(), kTopRight, {-50.0f, -40.0f});
    ui::Button& camera = Build::AddButton(notch, "CameraButton", "CAM", {}, {72.0f, 56.0f});
    Anchor(camera.gameObject(), kTopRight, {-124.0f, -40.0f});
    // A child of the root, not of the notch element, so the inset does not move it; Awake adjusts
    // it separately.
    ui::Button& visor = Build::AddButton(root, "VisorButton", "VISOR", {}, {96.0f, 48.0f});
    Anchor(visor.gameObject(), kTopRight, {-60.0f, -110.0f});

    GameObject& countdown = Build::Element(root, "CountdownImage");
    Build::Place(countdown, {0.0f, 60.0f}, {180.0f, 180.0f});
    auto& countdownImage = Build::AddImage(countdown, Color::white);
    countdownImage.raycastTarget = false;
    // UpdateCountdownValue activates the image when a digit is due.
    countdown.SetActive(false);

    auto& screen = object.AddComponent<InGameScreenUI>();
    screen.MainBackgroundButton = &mainButton;
    screen.TrackerManagerInstance = &trackers;
    screen.NotchOffsetRectTransform = &Build::Rect(notch);
    screen.CurrentPositionText = &position;
    screen.CurrentLapText = &lap;
    screen.CurrentLapTimeText = &lapTime;
    screen.LapTimeDeltaBg = &delta;
    screen.LapTimeDeltaIconText = &deltaCaption;
    screen.LapTimeDeltaText = &deltaText;
    screen.RecordLapTimeBg = &record;
    screen.RecordLapTimeText = &recordText;
    screen.RaceTypeBg = &raceType;
    screen.RaceTypeText = &raceTypeText;
    screen.PauseButton = &pause;
    screen.CameraButton = &camera;
    screen.VisorButton = &visor;
    // Passed separately because Awake moves and resizes the button on notched phones.
    screen.VisorButtonRectTransform = &Build::Rect(visor.gameObject());
    screen.CountdownImage = &countdownImage;
    // The order matters: UpdateCountdownValue uses its argument as an index into this list.
    for (int i = 0; i < 4; ++i) screen.CountdownSprites.push_back("UI/Countdown/" + std::to_string(i));
    // Eight rows are built, though RowCount may report only six as usable.
    for (int i = 0; i < 8; ++i) screen.InGamePositionElements.emplace_back(&Row(list, i));
    screen.FirstSelectedGo = &pause.gameObject();
    // Only the contents are hidden. The component sits on the outer object, so it can still wake
    // when that is activated on the next line.
    root.SetActive(false);
    object.SetActive(true);
    manager.InGameScreenUIInstance = &screen;

    // The manager receives the template's name and the pictures, not a finished splat.
    manager.DirtTemplate = kScreenDirtTemplate;
    for (int i = 0; i < 4; ++i) manager.ScreenDirtSprites.push_back("UI/ScreenDirt/" + std::to_string(i));
}
