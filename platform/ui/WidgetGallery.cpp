/*
 * Builds one screen that shows the widgets side by side in their different states, with made-up
 * pictures and a small rendered scene. BuildWidgetGallery registers the pictures first, makes sure
 * there is an event system, then places the widgets by hand on one canvas. States that can be
 * stored, such as disabled, on or a value, are set while building. States that need laid-out
 * rectangles or a pointer are left to GalleryStates, which receives references during the build
 * and applies them in Start.
 */
#include "platform/ui/WidgetGallery.h"

#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Resources.h"
#include "platform/render/Texture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputModule.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TouchKeyboard.h"
#include "platform/ui/UiBuilder.h"

#include <string>

namespace ui {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Pictures made here, so the gallery needs no files: a chequered flag and a dusk gradient.
void RegisterPictures()
{
    render::Image flag;
    flag.width = flag.height = 64;
    flag.pixels.resize(64 * 64 * 4);
    render::Image dusk;
    dusk.width = 160;
    dusk.height = 90;
    dusk.pixels.resize(160 * 90 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Squares of 8 pixels: pixel (8, 0) gives 1 and is light, pixel (8, 8) gives 2 and is
            // dark.
            const std::uint8_t v = ((x / 8 + y / 8) % 2) ? 250 : 20;
            std::uint8_t* p = &flag.pixels[static_cast<std::size_t>(y * 64 + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 160; ++x) {
            // Runs from 0 on the first row to exactly 1 on the last, row 89, which keeps the sums
            // below within a byte.
            const float t = static_cast<float>(y) / 89.0f;
            std::uint8_t* p = &dusk.pixels[static_cast<std::size_t>(y * 160 + x) * 4];
            // Sky from deep blue to orange, a dark oval of track at the bottom.
            const bool track = y > 60 && std::abs(x - 80) < 70 - (y - 60);
            // The sky goes from (30, 40, 120) to (250, 140, 30). The track narrows by a pixel a
            // side on each row: within 69 of the middle column at row 61, within 41 at row 89.
            p[0] = static_cast<std::uint8_t>(track ? 60 : 30 + 220 * t);
            p[1] = static_cast<std::uint8_t>(track ? 45 : 40 + 100 * t);
            p[2] = static_cast<std::uint8_t>(track ? 35 : 120 - 90 * t);
            p[3] = 255;
        }
    }
    // The sprites below find these textures by name, so the names here and there must match. The
    // pixels are moved out, and the images are not used again.
    render::Resources::Register("Gallery/Flag", render::Texture::FromImage(std::move(flag), "Gallery/Flag"));
    render::Resources::Register("Gallery/Dusk", render::Texture::FromImage(std::move(dusk), "Gallery/Dusk"));
}

Text& Caption(GameObject& parent, const std::string& name, const std::string& text, Vector2 centre, float width)
{
    Text& caption = Build::AddLabel(parent, name, text, centre, {width, 26.0f}, CurrentTheme().smallSize);
    caption.alignment = Text::Alignment::Left;
    caption.color = CurrentTheme().mutedText;
    return caption;
}

// Puts the widgets into their states once they are laid out: a real pointer held over one
// button and pressed on another, the selection on a third.
class GalleryStates : public engine::Behaviour {
public:
    // Filled in by BuildWidgetGallery as it makes the widgets. Each one is tested before use, so a
    // reference left empty just skips its step.
    engine::Ref<Button> highlighted;
    engine::Ref<Button> pressed;
    engine::Ref<Button> selected;
    engine::Ref<InputField> focused;
    engine::Ref<ScrollRect> strip;
    engine::Ref<ScrollRect> list;
    engine::Ref<RectTransform> wheel;

    void Start() override
    {
        EventSystem* events = EventSystem::current();
        // Without an event system the whole setup is skipped, the scroll positions included.
        if (!events) return;
        // Must come first: the pointer positions and scroll offsets below depend on rectangles
        // that the layout has already sized and placed.
        RebuildLayouts();
        const auto centre = [](const Selectable& s) {
            const RectTransform* r = s.GetComponent<RectTransform>();
            // The centre is taken in the widget's own space and then mapped to the screen, so it
            // stays right for a turned or scaled widget.
            return r->LocalToScreen().Apply(r->rect().center());
        };
        // No release follows, which leaves the button held down. The hover uses another pointer
        // number, so one pointer's move does not disturb the other's press.
        if (pressed) events->PointerPress(HeldPointer, centre(*pressed));
        if (highlighted) events->PointerHover(HoverPointer, centre(*highlighted));
        if (selected) events->SetSelectedGameObject(&selected->gameObject());
        if (focused) {
            focused->ActivateInputField();
            focused->SetCaretPosition(3);
        }
        if (strip) strip->SetHorizontalNormalizedPosition(0.75f);
        if (list) list->SetVerticalNormalizedPosition(0.5f);
    }

    void Update() override
    {
        // A quarter turn a second, so four seconds for a full one. Unscaled time keeps it turning
        // when the game's time is slowed or stopped.
        if (wheel) wheel->SetLocalRotation(wheel->localRotation() - 90.0f * engine::Time::unscaledDeltaTime());
    }

private:
    static constexpr int HeldPointer = 100;
    static constexpr int HoverPointer = 101;
};

// The box in the render texture turns.
class Turntable : public engine::Behaviour {
public:
    // 40 degrees a second is a full turn in nine seconds, on unscaled time like the loading wheel.
    void Update() override { transform().Rotate({0.0f, 40.0f * engine::Time::unscaledDeltaTime(), 0.0f}); }
};

// Sets up a camera, a light and a turning body in the scene and returns the texture the camera
// draws into. The camera and the gallery's picture share that texture.
std::shared_ptr<render::Texture> BuildShowroom()
{
    // Twice the 192 by 108 units of the picture that shows it, in the same proportions, so nothing
    // is stretched.
    auto target = render::Texture::RenderTarget(384, 216, "GalleryShowroom");
    GameObject& cameraObject = GameObject::Create("GalleryCamera");
    cameraObject.transform().SetPosition({0.0f, 1.2f, -3.2f});
    // Aimed after the move, since the direction depends on where the camera stands.
    cameraObject.transform().LookAt(engine::Vector3{0.0f, 0.0f, 0.0f});
    auto& camera = cameraObject.AddComponent<render::Camera>();
    camera.clearFlags = render::CameraClearFlags::SolidColor;
    camera.backgroundColor = Color(0.16f, 0.2f, 0.28f, 1.0f);
    camera.targetTexture = target;
    GameObject& sun = GameObject::Create("GallerySun");
    sun.transform().SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun.AddComponent<render::Light>();
    GameObject& box = GameObject::Create("GalleryCar");
    auto body = std::make_shared<render::Mesh>(render::meshes::Box({1.6f, 0.6f, 2.6f}, Color(0.9f, 0.3f, 0.15f)));
    // The smaller box is appended, raised by 0.5 and set back by 0.2, to the same mesh, so one
    // renderer draws both and one rotation turns them together.
    body->Append(render::meshes::Box({1.2f, 0.45f, 1.2f}, Color(0.95f, 0.85f, 0.2f)),
                 engine::Matrix4x4::Translate({0.0f, 0.5f, -0.2f}));
    box.AddComponent<render::MeshRenderer>(body, std::make_shared<render::Material>(render::shaders::Lit));
    box.AddComponent<Turntable>();
    return target;
}

} // namespace

void BuildWidgetGallery()
{
    const Theme& theme = CurrentTheme();
    RegisterPictures();
    // An event system that already exists is kept, so running the gallery inside another scene
    // does not add a second one.
    if (!EventSystem::current()) {
        GameObject& events = GameObject::Create("EventSystem");
        events.AddComponent<EventSystem>();
        events.AddComponent<InputModule>();
    }
    GameObject& canvas = Build::CanvasRoot("Gallery");
    // The backdrop covers the whole canvas, so it is kept from taking the pointer.
    Build::AddImage(canvas, theme.backdrop).raycastTarget = false;
    // Added before the widgets exist; its references are filled in further down and have to be set
    // by the time Start runs.
    auto& states = canvas.AddComponent<GalleryStates>();

    // Positions are centres measured from the middle of the canvas with y upwards: in a height of
    // 720 the top edge is at 360, and this title spans 290 to 346.
    Text& title = Build::AddLabel(canvas, "Title", "Widget gallery", {0.0f, 318.0f}, {900.0f, 56.0f}, theme.titleSize);
    title.bold = true;
    Build::AddLabel(canvas, "Subtitle", "One of each widget in each state, at the reference 1280x720 layout",
                    {0.0f, 280.0f}, {900.0f, 28.0f}, theme.smallSize)
        .color = theme.mutedText;

    // Buttons in their five states.
    Caption(canvas, "ButtonsCaption", "Buttons: normal, highlighted, pressed, selected, disabled", {-330.0f, 244.0f}, 560.0f);
    const char* names[] = {"Normal", "Highlighted", "Pressed", "Selected", "Disabled"};
    Button* buttons[5] = {};
    for (int i = 0; i < 5; ++i) {
        // Centres 112 apart and 104 wide leave gaps of 8; the row runs from a centre at -550 to
        // one at -102.
        buttons[i] = &Build::AddButton(canvas, std::string(names[i]) + "Button", names[i],
                                       {-550.0f + 112.0f * static_cast<float>(i), 206.0f}, {104.0f, 46.0f});
        // Finds the label that AddButton put in a child and makes it smaller, to suit a button 104
        // wide.
        buttons[i]->gameObject().GetComponentInChildren<Text>()->fontSize = theme.smallSize;
    }
    // Disabled is a stored state, so it is set here; the three in the middle need the event system
    // and go to GalleryStates.
    buttons[4]->interactable = false;
    states.highlighted = buttons[1];
    states.pressed = buttons[2];
    states.selected = buttons[3];

    Caption(canvas, "TogglesCaption", "Toggles: off, on, disabled", {-330.0f, 160.0f}, 560.0f);
    Build::AddToggle(canvas, "ToggleOff", "Name tags", {-515.0f, 126.0f}, {170.0f, 34.0f});
    Build::AddToggle(canvas, "ToggleOn", "Mud on cars", {-335.0f, 126.0f}, {170.0f, 34.0f}).SetIsOnWithoutNotify(true);
    Toggle& disabledToggle = Build::AddToggle(canvas, "ToggleDisabled", "Disabled", {-155.0f, 126.0f}, {170.0f, 34.0f});
    disabledToggle.SetIsOnWithoutNotify(true);
    disabledToggle.interactable = false;

    Caption(canvas, "SlidersCaption", "Sliders: fill and handle, whole numbers, disabled", {-330.0f, 84.0f}, 560.0f);
    Build::AddSlider(canvas, "Volume", {-515.0f, 52.0f}, {170.0f, 30.0f}, 0.0f, 100.0f, true).SetValueWithoutNotify(75.0f);
    // 0.6 on a range of 0.1 to 2 lies about 26% along, which shows a fill for a minimum other than
    // zero.
    Build::AddSlider(canvas, "Sensitivity", {-335.0f, 52.0f}, {170.0f, 30.0f}, 0.1f, 2.0f).SetValueWithoutNotify(0.6f);
    Slider& disabledSlider = Build::AddSlider(canvas, "DeadZone", {-155.0f, 52.0f}, {170.0f, 30.0f}, 0.0f, 10.0f, true);
    disabledSlider.SetValueWithoutNotify(5.0f);
    disabledSlider.interactable = false;

    Caption(canvas, "FieldsCaption", "Text fields: placeholder, focused with the caret, password", {-330.0f, 10.0f}, 560.0f);
    // Kept as a Ref because the keyboard button at the end uses the field long after this function
    // has returned.
    engine::Ref<InputField> nameField = &Build::AddInputField(canvas, "NameField", "Driver name", {-515.0f, -26.0f}, {170.0f, 44.0f});
    InputField& focused = Build::AddInputField(canvas, "FocusedField", "", {-335.0f, -26.0f}, {170.0f, 44.0f});
    focused.characterLimit = 17;
    // Nine characters but eleven bytes, since ë and Á take two each, so the caret and the limit
    // are shown on text where the two counts differ.
    focused.SetTextWithoutNotify("Zoë Ávila");
    states.focused = &focused;
    InputField& password = Build::AddInputField(canvas, "PasswordField", "Code", {-155.0f, -26.0f}, {170.0f, 44.0f});
    password.contentType = InputField::ContentType::Pin;
    password.characterLimit = 4;
    password.SetTextWithoutNotify("4721");

    Caption(canvas, "TextCaption", "Texts: rich text on and off, centred wrapped, bold, mono", {-330.0f, -72.0f}, 560.0f);
    // One string serves both labels: the first draws the styles, the second has rich text off and
    // prints the tags as they are.
    const std::string rich = "<b>Bold</b>, <i>slanted</i>, <color=#F5A623>orange</color> and <size=26>large</size>";
    Text& richOn = Build::AddLabel(canvas, "RichOn", rich, {-330.0f, -104.0f}, {560.0f, 32.0f}, theme.bodySize);
    richOn.alignment = Text::Alignment::Left;
    Text& richOff = Build::AddLabel(canvas, "RichOff", rich, {-330.0f, -136.0f}, {560.0f, 28.0f}, theme.smallSize);
    richOff.alignment = Text::Alignment::Left;
    richOff.richText = false;
    richOff.color = theme.mutedText;
    // Too long for one line in 420 units, so it wraps and shows the centring of each line.
    Text& wrapped = Build::AddLabel(canvas, "Wrapped",
                                    "Thirteen short dirt ovals, five car classes and a career of race weekends: every "
                                    "line of this paragraph is centred on its own.",
                                    {-330.0f, -186.0f}, {420.0f, 70.0f}, theme.smallSize);
    wrapped.alignment = Text::Alignment::Center;
    Text& mono = Build::AddLabel(canvas, "Mono", "Car 07   1:23.456   +0.125", {-420.0f, -244.0f}, {380.0f, 32.0f},
                                 theme.bodySize);
    mono.font = Text::Font::Mono;
    mono.alignment = Text::Alignment::Left;
    Text& number = Build::AddLabel(canvas, "CarNumber", "42", {-150.0f, -244.0f}, {120.0f, 48.0f}, 44.0f);
    number.font = Text::Font::Mono;
    number.bold = true;
    number.color = theme.accent;

    // Pictures.
    Caption(canvas, "PicturesCaption", "Pictures: sprites, a radial fill, a render texture", {330.0f, 244.0f}, 560.0f);
    GameObject& flag = Build::Element(canvas, "FlagSprite");
    Build::Place(flag, {100.0f, 176.0f}, {96.0f, 96.0f});
    Build::AddImage(flag, Color::white).sprite = "Gallery/Flag";
    GameObject& dusk = Build::Element(canvas, "DuskSprite");
    Build::Place(dusk, {240.0f, 176.0f}, {160.0f, 90.0f});
    Image& duskImage = Build::AddImage(dusk, Color::white);
    duskImage.sprite = "Gallery/Dusk";
    // The rectangle already has the picture's 160 by 90 proportions, so this changes nothing until
    // someone resizes it.
    duskImage.preserveAspect = true;
    GameObject& wheel = Build::Element(canvas, "LoadingWheel");
    Build::Place(wheel, {370.0f, 176.0f}, {72.0f, 72.0f});
    Image& wheelImage = Build::AddImage(wheel, theme.accent);
    wheelImage.type = Image::Type::Filled;
    wheelImage.fillMethod = Image::FillMethod::Radial360;
    // 0.7 of a circle is 252 degrees; the gap that remains is what makes the turning visible.
    wheelImage.fillAmount = 0.7f;
    states.wheel = &Build::Rect(wheel);
    RawImage& showroom = Build::AddRawImage(canvas, "Showroom", {530.0f, 176.0f}, {192.0f, 108.0f});
    showroom.texture = BuildShowroom();

    Caption(canvas, "TurnedCaption", "Turned and scaled", {330.0f, 104.0f}, 560.0f);
    Button& turned = Build::AddButton(canvas, "TurnedButton", "Turned 12°", {150.0f, 64.0f}, {160.0f, 46.0f});
    // Rotation is set on top of the placement, so the button still centres on the position given
    // above.
    Build::Rect(turned.gameObject()).SetLocalRotation(12.0f);
    Text& scaled = Build::AddLabel(canvas, "ScaledLabel", "Scaled 1.5x", {430.0f, 64.0f}, {160.0f, 30.0f}, theme.smallSize);
    // Scaling enlarges the laid-out result: the 160 by 30 box covers 240 by 45 units of the
    // canvas.
    Build::Rect(scaled.gameObject()).SetLocalScale({1.5f, 1.5f});

    Caption(canvas, "StripCaption", "A strip of 40 cards scrolled to 0.75 (drag or wheel)", {330.0f, 16.0f}, 560.0f);
    ScrollRect& strip = Build::AddScrollView(canvas, "CardStrip", {330.0f, -32.0f}, {560.0f, 76.0f}, true);
    for (int i = 1; i <= 40; ++i) {
        // The zero position is a placeholder, as the content's layout group arranges the cards. At
        // their own widths, 40 cards of 52 with 39 gaps of 8 and 16 of padding come to 2408 units,
        // far beyond the 560 in view.
        Button& card = Build::AddButton(strip.content->gameObject(), "Card" + std::to_string(i), std::to_string(i),
                                        {0.0f, 0.0f}, {52.0f, 60.0f});
        card.gameObject().GetComponent<Image>()->color = i % 2 ? theme.button : theme.track;
    }
    states.strip = &strip;

    Caption(canvas, "ListCaption", "A list of 12 rows scrolled half way", {330.0f, -86.0f}, 560.0f);
    ScrollRect& list = Build::AddScrollView(canvas, "RowList", {330.0f, -170.0f}, {560.0f, 140.0f}, false);
    for (int i = 1; i <= 12; ++i) {
        GameObject& row = Build::Element(list.content->gameObject(), "Row" + std::to_string(i));
        // Rows of 540 and padding of 16 make 556, inside the 560 of the view. Twelve rows of 30
        // with their gaps and padding need 464 units of height against 140 visible, so there is
        // enough to scroll half way.
        Build::Place(row, {0.0f, 0.0f}, {540.0f, 30.0f});
        Build::AddImage(row, i % 2 ? theme.panel : theme.button);
        Text& label = Build::AddText(Build::Element(row, "Text"), std::to_string(i) + ".  Row of a results list",
                                     theme.smallSize);
        label.alignment = Text::Alignment::Left;
        Build::Rect(label.gameObject()).Stretch(12.0f, 0.0f, 12.0f, 0.0f);
    }
    states.list = &list;

    Button& keyboard = Build::AddButton(canvas, "KeyboardButton", "On-screen keyboard", {330.0f, -290.0f}, {260.0f, 46.0f});
    // The reference is captured by value, because the click comes after the locals are gone, and
    // it is tested in case the field no longer exists.
    keyboard.onClick.Add([nameField] {
        if (nameField) nameField->OpenTouchKeyboard();
    });
}

} // namespace ui
