/*
 * Builds a car's visible shape from boxes and cylinders sized by its class's physics tuning, and
 * colours it from a skin. The registered templates run BuildRaceCar first, because BuildCarModel
 * looks up the wheels, controller and audio on the finished car. Parts are found again by object
 * name, which ties BuildBody and BuildWheels to PaintCarModel and the skin layout. The number
 * panels' mesh also records where the digits go: PaintCarModel measures its boxes each time it
 * rebuilds the number, so their order and vertex count matter.
 */
#include "racescene/visuals/CarModel.h"

#include "foundation/EnumReflection.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BulletConvert.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehiclephysics/VehicleTuning.h"
#include "platform/physics/Collider.h"
#include "platform/vehiclephysics/VehicleAudio.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "race/TavroCarCamera.h"
#include "race/TavroRaceCar.h"
#include "racescene/CarCockpit.h"
#include "racescene/CarVisuals.h"
#include "racescene/DirtScript.h"
#include "racescene/InGameLapTimeUpdater.h"
#include "racescene/MPAPI.h"
#include "racescene/visuals/CarNumberText.h"
#include "racescene/visuals/SkinLayout.h"

#include <array>
#include <charconv>
#include <memory>

using engine::Color;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
namespace meshes = render::meshes;

namespace {

constexpr Color kTyre{0.06f, 0.06f, 0.06f};
constexpr Color kGlass{0.08f, 0.09f, 0.11f};

bool IsLateModel(GameConstants::CarTypes type)
{
    return type == GameConstants::CarTypes::SuperLateModel || type == GameConstants::CarTypes::CrateLateModel;
}

bool IsModified(GameConstants::CarTypes type)
{
    return type == GameConstants::CarTypes::AMod || type == GameConstants::CarTypes::BMod;
}

// One box of a part, placed and turned in the car's frame.
void AddBox(render::Mesh& mesh, Vector3 size, Vector3 at, Vector3 euler = Vector3::zero)
{
    mesh.Append(meshes::Box(size), Matrix4x4::TRS(at, Quaternion::Euler(euler), Vector3::one));
}

// The bars of a seven-segment digit (a b c d e f g), bit 0 = a.
constexpr std::array<unsigned, 10> kDigitSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The digits of a car number as flat bars in the x-y plane, read from -z, centred on the origin.
render::Mesh NumberDigits(std::string_view number, float height)
{
    render::Mesh mesh;
    const float w = height * 0.55f;
    const float t = height * 0.14f;
    const float gap = height * 0.2f;
    // There is one gap fewer than there are digits. For "24" at height 1, w is 0.55 and gap 0.2,
    // so total is 1.3 and the digits centre on x = -0.375 and 0.375. An empty number skips the
    // loop and yields an empty mesh.
    const float total = static_cast<float>(number.size()) * (w + gap) - gap;
    float x = -total * 0.5f + w * 0.5f;
    const float half = height * 0.5f;
    const Vector3 horizontal(w, t, 0.02f);
    const Vector3 vertical(t, half, 0.02f);
    for (char c : number) {
        // Other characters draw nothing but still advance x, so they leave a blank of one digit's
        // width.
        if (c >= '0' && c <= '9') {
            const unsigned bits = kDigitSegments[static_cast<std::size_t>(c - '0')];
            const std::array<std::pair<Vector3, Vector3>, 7> bars = {{
                {horizontal, {x, half - t * 0.5f, 0}},                   // a
                {vertical, {x + (w - t) * 0.5f, half * 0.5f, 0}},        // b
                {vertical, {x + (w - t) * 0.5f, -half * 0.5f, 0}},       // c
                {horizontal, {x, -half + t * 0.5f, 0}},                  // d
                {vertical, {x - (w - t) * 0.5f, -half * 0.5f, 0}},       // e
                {vertical, {x - (w - t) * 0.5f, half * 0.5f, 0}},        // f
                {horizontal, {x, 0, 0}},                                 // g
            }};
            for (std::size_t s = 0; s < bars.size(); ++s) {
                // The order of bars must match the bits: '7' is 0x07, bits 0 to 2, and draws a, b
                // and c.
                if (bits & (1u << s)) AddBox(mesh, bars[s].first, bars[s].second);
            }
        }
        x += w + gap;
    }
    return mesh;
}

std::shared_ptr<render::Material> Paint(Color colour)
{
    // Each call makes a new material, so recolouring one part of one car through SetPartColour
    // leaves other parts and cars alone.
    auto material = std::make_shared<render::Material>(render::shaders::Lit);
    material->SetMainColor(colour);
    return material;
}

// Texture coordinates of a painted part for the skins: each face gets its own (u, v) across
// the part, seen from outside with the car's front to the right of the viewer on the sides,
// stored as (16 x cell + u, v) so the skin shader finds the part's cell of the texture. On the
// body's sides a square of the side's height at the middle takes the whole cell (the door
// panel); beyond it the cell's edge stretches. The vertex alpha tells the car's halves apart
// for the mud: 0 on the left (x < 0), 1 on the right; side, when given, decides for the whole part.
void SetSkinCoordinates(render::Mesh& mesh, int cell, bool doorPanel, float side = -1.0f)
{
    const engine::Bounds box = mesh.bounds();
    const Vector3 lo = box.center - box.extents;
    // The lower limit keeps the divisions below finite for a part that is flat along an axis.
    const Vector3 size = Vector3::Max(box.extents * 2.0f, Vector3(1e-4f, 1e-4f, 1e-4f));
    const auto& vertices = mesh.vertices();
    const auto& normals = mesh.normals();
    std::vector<engine::Vector2> uv(vertices.size());
    std::vector<Color> colours(vertices.size(), Color::white);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vector3 p = vertices[i];
        const Vector3 n = i < normals.size() ? normals[i] : Vector3::up;
        const Vector3 a(std::abs(n.x), std::abs(n.y), std::abs(n.z));
        float u = 0.0f, v = 0.0f;
        // The largest normal component decides which way the face looks; on a tie x goes before y
        // and y before z. A normal of (0.9, 0.3, 0.1) is mapped as a side, from y and z.
        if (a.x >= a.y && a.x >= a.z) {
            const float facing = n.x > 0.0f ? 1.0f : -1.0f;
            v = (p.y - lo.y) / size.y;
            // A viewer outside sees z run opposite ways on the two sides, so facing reverses u
            // between them. For a door panel, u is the distance from the middle in side heights:
            // with a side 0.5 high, a vertex 0.25 ahead of the middle on the right gets 0.25 / 0.5
            // + 0.5 = 1, and vertices further out go past 1.
            u = doorPanel ? (p.z - box.center.z) * facing / size.y + 0.5f
                          : (facing > 0.0f ? (p.z - lo.z) : (lo.z + size.z - p.z)) / size.z;
        } else if (a.y >= a.z) {
            u = (p.x - lo.x) / size.x;
            v = (p.z - lo.z) / size.z;
        } else {
            // Front and rear faces are seen from opposite directions, so x is reversed for one of
            // them.
            u = n.z < 0.0f ? (p.x - lo.x) / size.x : (lo.x + size.x - p.x) / size.x;
            v = (p.y - lo.y) / size.y;
        }
        // In cell 3 a u of 0.25 is stored as 48.25.
        uv[i] = {u + 16.0f * static_cast<float>(cell), v};
        // The negative default means no side was given, and each vertex then decides by its own x,
        // with x = 0 counting as right.
        colours[i].a = side >= 0.0f ? side : (p.x < 0.0f ? 0.0f : 1.0f);
    }
    mesh.SetUV(std::move(uv));
    mesh.SetColors(std::move(colours));
}

void AddPart(engine::Transform& model, std::string_view name, render::Mesh mesh, Color colour = Color::white)
{
    // The coordinates go in before the mesh is moved away. They span the bounds of the whole
    // merged part, so the blade and end plates of a wing share one cell. A name without a cell
    // keeps the coordinates the mesh came with.
    if (const int cell = skinlayout::CellOf(name); cell >= 0) SetSkinCoordinates(mesh, cell, name == "Body");
    engine::GameObject& part = engine::GameObject::Create(std::string(name), &model);
    part.AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(std::move(mesh)), Paint(colour));
}

// Where the number panels sit: on both doors and on the roof.
struct NumberPlaces {
    Vector3 left, right, roof;
    float doorHeight, roofHeight;
};

NumberPlaces BuildBody(engine::Transform& model, GameConstants::CarTypes type, const vehiclephysics::VehicleTuning& tuning)
{
    const Vector3 half = engine::FromBullet(tuning.bodyHalfExtents);
    const Vector3 centre = engine::FromBullet(tuning.bodyCenter);
    // Half the distance between the wheels, taken from the first wheel; a tuning without wheels
    // falls back to half the body's width.
    const float trackHalf = tuning.wheels.empty() ? half.x : std::abs(tuning.wheels.front().position.x());
    const float bottom = centre.y - half.y;
    const bool late = IsLateModel(type);
    const bool modified = IsModified(type);

    // The body tub: narrower on a modified, whose wheels stand outside it.
    const float width = modified ? std::min(2.0f * half.x, 2.0f * trackHalf - 0.45f) : 2.0f * half.x;
    const float length = 2.0f * half.z;
    const float tubHeight = type == GameConstants::CarTypes::StreetStock ? half.y * 1.3f : half.y * 1.0f;
    // The tub starts 0.12 above the bottom of the physics body. With half.y at 0.4 a street
    // stock's tub is 0.52 high and top lies 0.64 above bottom. Hood, cabin, deck and spoiler are
    // placed from top, so they follow a change in tub height.
    const float top = bottom + 0.12f + tubHeight;
    const float front = centre.z + half.z;
    const float rear = centre.z - half.z;

    // All of these are built in the model's own frame, so the part objects need no offset and
    // boxes of different parts line up directly.
    render::Mesh body, hood, roof, nose, deck, wing, skirt, glass;
    // The tub is 8% shorter than the body, which leaves room at the ends for the nose and spoiler.
    AddBox(body, {width, tubHeight, length * 0.92f}, {0, bottom + 0.12f + tubHeight * 0.5f, centre.z});
    AddBox(hood, {width * 0.94f, 0.05f, length * 0.3f}, {0, top + 0.02f, front - length * 0.22f});

    // The cabin: dark glass under a painted roof, set back on the wedge-shaped late models.
    const float cabinWidth = modified ? width * 0.85f : width * 0.78f;
    const float cabinLength = late ? 1.25f : (modified ? 1.1f : 1.6f);
    const float cabinHeight = type == GameConstants::CarTypes::StreetStock ? 0.5f : 0.42f;
    const float cabinZ = centre.z - (late ? 0.35f : 0.15f);
    AddBox(glass, {cabinWidth, cabinHeight, cabinLength}, {0, top + cabinHeight * 0.5f, cabinZ});
    AddBox(roof, {cabinWidth + 0.04f, 0.06f, cabinLength + 0.1f}, {0, top + cabinHeight + 0.03f, cabinZ});

    // Nose: the sloped wedge of a late model, a low plate between the wheels of a modified, a
    // bumper on a street stock.
    if (late) {
        AddBox(nose, {width * 0.96f, 0.08f, 0.9f}, {0, top - 0.1f, front - 0.35f}, {12.0f, 0, 0});
    } else if (modified) {
        AddBox(nose, {2.0f * trackHalf, 0.1f, 0.45f}, {0, bottom + 0.2f, front + 0.2f});
    } else {
        AddBox(nose, {width * 1.02f, 0.22f, 0.18f}, {0, bottom + 0.25f, front});
    }
    AddBox(deck, {width * 0.94f, 0.05f, length * 0.25f}, {0, top + 0.02f, rear + length * 0.16f});

    // Rear spoiler: the tall blade of a late model, shorter on the others.
    const float blade = late ? 0.5f : (modified ? 0.22f : 0.12f);
    AddBox(wing, {width * 0.96f, blade, 0.04f}, {0, top + blade * 0.45f, rear + 0.08f}, {-22.0f, 0, 0});
    if (late) {
        for (float side : {-1.0f, 1.0f}) {
            AddBox(wing, {0.03f, blade * 0.8f, 0.5f}, {side * width * 0.48f, top + blade * 0.4f, rear + 0.3f});
        }
    }
    for (float side : {-1.0f, 1.0f}) {
        AddBox(skirt, {0.04f, 0.22f, length * 0.8f}, {side * (width * 0.5f + 0.02f), bottom + 0.16f, centre.z});
    }

    // These names are keys: PaintCarModel's colour table, the skin layout and the list gathered in
    // BuildCarModel find the parts by them, so a renamed part would no longer be painted. Glass is
    // not in the colour table and keeps the colour given here.
    AddPart(model, "Body", std::move(body));
    AddPart(model, "Hood", std::move(hood));
    AddPart(model, "Roof", std::move(roof));
    AddPart(model, "Nose", std::move(nose));
    AddPart(model, "Deck", std::move(deck));
    AddPart(model, "Wing", std::move(wing));
    AddPart(model, "Skirt", std::move(skirt));
    AddPart(model, "Glass", std::move(glass), kGlass);

    NumberPlaces places;
    // A tub 0.4 high gives door panels of 0.32; from about 0.56 upwards the limit of 0.45 applies.
    places.doorHeight = std::min(0.45f, tubHeight * 0.8f);
    places.roofHeight = std::min(0.6f, cabinLength * 0.5f);
    // The panels are 0.02 thick, so 0.03 beyond the tub leaves their inner face 0.02 clear of its
    // side.
    places.left = {-(width * 0.5f + 0.03f), bottom + 0.12f + tubHeight * 0.5f, centre.z + 0.1f};
    places.right = {width * 0.5f + 0.03f, places.left.y, places.left.z};
    // The roof box ends 0.06 above the cabin glass. A panel 0.02 thick centred at 0.07 rests
    // exactly on it.
    places.roof = {0, top + cabinHeight + 0.07f, cabinZ};
    return places;
}

void BuildWheels(engine::GameObject& car, const vehiclephysics::VehicleTuning& tuning)
{
    const float radius = tuning.wheels.empty() ? 0.34f : tuning.wheels.front().radius;
    for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
        engine::Transform* visual = car.transform().Find(std::string(name) + "/Visual");
        auto* collider = car.transform().Find(name);
        // The wheel objects come from the car built beforehand; a wheel without its Visual child
        // is left bare.
        if (!visual || !collider) continue;
        // The sign of the wheel's sideways position picks the outer face, and a wheel at exactly 0
        // counts as right.
        const float side = collider->localPosition().x < 0.0f ? -1.0f : 1.0f;
        engine::GameObject& tyre = engine::GameObject::Create("Tyre", visual);
        tyre.AddComponent<render::MeshRenderer>(
            std::make_shared<render::Mesh>(meshes::Cylinder(radius, 0.3f, 16, Color::white, meshes::Axis::X)), Paint(kTyre));
        // The painted cover on the outside of the wheel, the part the skin's wheel colour shows on.
        engine::GameObject& cover = engine::GameObject::Create("WheelCover", visual);
        // The tyre is 0.3 wide and ends 0.15 from its middle, so 0.151 sets the cover's centre
        // just beyond that face.
        cover.transform().SetLocalPosition({side * 0.151f, 0, 0});
        render::Mesh disc = meshes::Cylinder(radius * 0.62f, 0.02f, 16, Color::white, meshes::Axis::X);
        // The disc's vertices are centred on its own origin and cannot tell which side of the car
        // it is on, so the side is passed in.
        SetSkinCoordinates(disc, skinlayout::CellOf("WheelCover"), false, side < 0.0f ? 0.0f : 1.0f);
        cover.AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(std::move(disc)), Paint(Color::white));
    }
}

// The two number texts of a custom skin, on the doors.
void BuildNumberTexts(engine::Transform& model, const NumberPlaces& places, CarVisuals& look)
{
    const std::pair<const char*, float> doors[] = {{"LHSNumber", -1.0f}, {"RHSNumber", 1.0f}};
    for (const auto& [name, side] : doors) {
        engine::GameObject& object = engine::GameObject::Create(name, &model);
        // The panel's surface is 0.01 from its centre, so 0.012 keeps the text 2 mm in front of
        // it.
        object.transform().SetLocalPosition((side < 0.0f ? places.left : places.right) + Vector3(side * 0.012f, 0, 0));
        // The text is read from its -z side; a quarter turn one way faces that side out of the
        // left door, the opposite turn out of the right.
        object.transform().SetLocalRotation(Quaternion::Euler(0, side < 0.0f ? 90.0f : -90.0f, 0));
        auto& text = object.AddComponent<CarNumberText>();
        text.height = places.doorHeight * 0.8f;
        (side < 0.0f ? look.LHSNumber : look.RHSNumber) = &text;
        // Starts inactive because a freshly built car shows the Number and NumberPanel meshes on
        // its doors instead.
        object.SetActive(false);
    }
}

// The cockpit behind the glass: dashboard with its two needles and the lap-time display, the
// steering wheel and the driver, whose upper body leans with the steering.
engine::GameObject& BuildInterior(engine::GameObject& car, engine::Transform& model, const NumberPlaces& places)
{
    engine::GameObject& interior = engine::GameObject::Create("Interior", &model);
    // The driver sits on the left under the roof: the helmet's top a hand below it.
    const Vector3 seat = places.roof - Vector3(0.3f, 0.0f, 0.0f);
    // Heights in the cockpit count from this level, 1.1 below the roof panel, so a different cabin
    // height moves the whole interior with the roof.
    const float floor = places.roof.y - 1.1f;
    // These parts bypass AddPart and so get no skin coordinates. A new object sits at its parent's
    // origin until the caller moves it.
    const auto add = [](engine::Transform& parent, const char* name, render::Mesh mesh, Color colour) -> engine::GameObject& {
        engine::GameObject& object = engine::GameObject::Create(name, &parent);
        object.AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(std::move(mesh)), Paint(colour));
        return object;
    };
    engine::GameObject& dash = add(interior.transform(), "Dashboard", meshes::Box({0.9f, 0.18f, 0.25f}), Color(0.1f, 0.1f, 0.11f));
    dash.transform().SetLocalPosition({seat.x, floor + 0.62f, seat.z + 0.75f});
    render::Mesh wheelRim = meshes::Cylinder(0.17f, 0.03f, 16, Color::white, meshes::Axis::Z);
    add(interior.transform(), "SteeringWheel", std::move(wheelRim), Color(0.05f, 0.05f, 0.05f))
        .transform().SetLocalPosition({seat.x, floor + 0.58f, seat.z + 0.5f});

    // The car must already carry a VehicleAudio component, as the result is dereferenced without a
    // check.
    auto& vehicleAudio = *car.GetComponent<vehiclephysics::VehicleAudio>();
    engine::GameObject& gauge = add(dash.transform(), "GaugeNeedle", meshes::Box({0.008f, 0.06f, 0.005f}), Color(1.0f, 0.35f, 0.1f));
    gauge.transform().SetLocalPosition({0.25f, 0.0f, -0.13f});
    gauge.AddComponent<CarNeedleAnimation>();
    engine::GameObject& rev = add(dash.transform(), "RevNeedle", meshes::Box({0.008f, 0.07f, 0.005f}), Color(1.0f, 0.35f, 0.1f));
    rev.transform().SetLocalPosition({-0.2f, 0.0f, -0.13f});
    rev.AddComponent<GasNeedleAnimation>().VehicleAudioInstance = &vehicleAudio;
    engine::GameObject& display = engine::GameObject::Create("LapTimeDisplay", &dash.transform());
    display.transform().SetLocalPosition({0.0f, 0.02f, -0.13f});
    auto& lapText = display.AddComponent<CarNumberText>();
    lapText.height = 0.045f;
    lapText.font = "Fonts/CarNumbers1";
    display.AddComponent<InGameLapTimeUpdater>().CurrentLapTimeText = &lapText;

    engine::GameObject& pilot = engine::GameObject::Create("Pilot", &interior.transform());
    pilot.transform().SetLocalPosition({seat.x, floor + 0.15f, seat.z - 0.05f});
    add(pilot.transform(), "Seat", meshes::Box({0.45f, 0.3f, 0.5f}), Color(0.15f, 0.15f, 0.16f));
    // Torso and helmet hang under this object while the seat hangs under the pilot, so turning the
    // upper body leans the driver and leaves the seat still.
    engine::GameObject& upper = engine::GameObject::Create("UpperBody", &pilot.transform());
    upper.transform().SetLocalPosition({0.0f, 0.15f, 0.0f});
    add(upper.transform(), "Torso", meshes::Box({0.38f, 0.45f, 0.25f}), Color(0.75f, 0.1f, 0.1f))
        .transform().SetLocalPosition({0.0f, 0.25f, 0.0f});
    engine::GameObject& helmet =
        add(upper.transform(), "Helmet", meshes::Cylinder(0.13f, 0.26f, 12, Color::white, meshes::Axis::Y), Color(0.95f, 0.95f, 0.95f));
    helmet.transform().SetLocalPosition({0.0f, 0.62f, 0.0f});
    auto& poses = pilot.AddComponent<PoseAnimator>();
    poses.UpperBody = &upper.transform();
    auto& figure = pilot.AddComponent<PilotAnimator>();
    // PilotAnimator acts through the PoseAnimator on the same object, which in turn holds the
    // upper body set above.
    figure.AnimatorInstance = &poses;
    figure.PilotHelmetMeshRenderer = helmet.GetComponent<render::MeshRenderer>();
    figure.VehicleControllerInstance = car.GetComponent<vehiclephysics::VehicleController>();
    // Has to stay after the last part is added: a renderer created later would keep its default
    // shadow setting. The argument true takes in inactive objects as well.
    for (auto* renderer : interior.GetComponentsInChildren<render::MeshRenderer>(true)) {
        renderer->shadowCastingMode = render::MeshRenderer::ShadowCastingMode::Off;
    }
    return interior;
}

void BuildNumberPanels(engine::Transform& model, const NumberPlaces& places)
{
    engine::GameObject& panels = engine::GameObject::Create("NumberPanel", &model);
    render::Mesh panel;
    // The order left door, right door, roof is a contract with PaintCarModel, which reads the
    // boxes back as 0, 1 and 2. A box added before or between them would put digits in the wrong
    // place.
    AddBox(panel, {0.02f, places.doorHeight, places.doorHeight * 1.6f}, places.left);
    AddBox(panel, {0.02f, places.doorHeight, places.doorHeight * 1.6f}, places.right);
    AddBox(panel, {places.roofHeight * 1.5f, 0.02f, places.roofHeight}, places.roof);
    panels.AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(std::move(panel)), Paint(Color::black));
    // The digits themselves are rebuilt for each skin's number.
    engine::GameObject& number = engine::GameObject::Create("Number", &model);
    // The mesh starts empty, but the object and its renderer must exist before PaintCarModel runs,
    // which fills in the digits.
    number.AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(), Paint(Color::white));
}

struct MountSetting {
    GameConstants::CarCameraTypes type;
    Vector3 at;
    float height, distance;
    int fieldOfView;
};

void BuildCameraMounts(engine::GameObject& car, const vehiclephysics::VehicleTuning& tuning)
{
    const Vector3 half = engine::FromBullet(tuning.bodyHalfExtents);
    const Vector3 centre = engine::FromBullet(tuning.bodyCenter);
    const float top = centre.y + half.y;
    using C = GameConstants::CarCameraTypes;
    // Positions are in the car's frame, and most follow the body's size: a half width of 0.95 puts
    // WheelRight at x = 1.1. Only the two exterior mounts carry a height and distance; the others
    // leave both at 0.
    const MountSetting mounts[] = {
        {C::ExteriorNear, {0, 1.1f, 0}, 1.5f, 5.5f, 55},
        {C::ExteriorFar, {0, 1.2f, 0}, 2.6f, 8.5f, 55},
        {C::WheelRight, {half.x + 0.15f, 0.55f, -0.4f}, 0, 0, 60},
        {C::WheelLeft, {-half.x - 0.15f, 0.55f, -0.4f}, 0, 0, 60},
        {C::Front, {0, 0.55f, centre.z + half.z + 0.25f}, 0, 0, 60},
        {C::Interior, {-0.3f, top + 0.3f, centre.z - 0.3f}, 0, 0, 60},
        {C::Hood, {0, top + 0.2f, centre.z + half.z * 0.4f}, 0, 0, 60},
        {C::Hood2, {0, top + 0.55f, centre.z - 0.2f}, 0, 0, 60},
        {C::Interior2, {-0.3f, top + 0.3f, centre.z - 0.3f}, 0, 0, 70},
    };
    for (const MountSetting& m : mounts) {
        // The object takes the enumerator's name, so a renamed camera type renames its mount too.
        engine::GameObject& object = engine::GameObject::Create(std::string(zorvex::EnumName(m.type)), &car.transform());
        object.transform().SetLocalPosition(m.at);
        auto& mount = object.AddComponent<TavroCameraPosition>();
        mount.height = m.height;
        mount.distance = m.distance;
        mount.fieldOfView = m.fieldOfView;
    }
}

const vehiclephysics::VehicleTuning* SpecOf(GameConstants::CarTypes type)
{
    // Built on the first call and never changed afterwards, so the returned pointers stay valid
    // for the rest of the program.
    static const std::vector<vehiclephysics::VehicleTuning> tunings = vehiclephysics::CarClassTunings();
    for (const auto& tuning : tunings) {
        // Tunings and car types are matched by enumerator name, so the two spellings must agree; a
        // type without a tuning gives null.
        if (tuning.name == zorvex::EnumName(type)) return &tuning;
    }
    return nullptr;
}

void SetPartColour(engine::GameObject& car, std::string_view part, Color colour)
{
    // Goes through all children, inactive ones too, without stopping at the first match, because
    // the four wheel covers share one name.
    for (auto* renderer : car.GetComponentsInChildren<render::MeshRenderer>(true)) {
        if (renderer->gameObject().name == part && renderer->material) renderer->material->SetMainColor(colour);
    }
}

} // namespace

Color SkinColour(std::string_view hex)
{
    if (hex.starts_with('#')) hex.remove_prefix(1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // Parsing stops at the first character that is not a hex digit, so the end must be checked as
    // well as the error. Empty text, "#FFF" and "#12345G" all come out white.
    if (error != std::errc() || end != hex.data() + hex.size() || (hex.size() != 6 && hex.size() != 8)) {
        return Color::white;
    }
    // Six digits get full opacity appended: FF6A13 becomes 0xFF6A13FF, which gives red 255 / 255 =
    // 1, green 106 / 255 = 0.42, blue 19 / 255 = 0.07 and alpha 1.
    if (hex.size() == 6) value = (value << 8) | 0xFFu;
    const auto channel = [value](int shift) { return static_cast<float>((value >> shift) & 0xFFu) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

void BuildCarModel(engine::GameObject& car, GameConstants::CarTypes carType)
{
    const vehiclephysics::VehicleTuning* tuning = SpecOf(carType);
    // Tested before anything is created, so a car type without a tuning gets no partial model.
    if (!tuning) {
        engine::Log::Error("No support for {0}", static_cast<int>(carType));
        return;
    }
    engine::GameObject& model = engine::GameObject::Create("Model", &car.transform());
    const NumberPlaces places = BuildBody(model.transform(), carType, *tuning);
    BuildNumberPanels(model.transform(), places);
    BuildWheels(car, *tuning);
    BuildCameraMounts(car, *tuning);
    // Must follow the panels, whose mesh it measures, and the wheels, whose covers it colours. The
    // default skin gives the car a complete look before a real one is applied.
    PaintCarModel(car, PlayerPreferences::CarData::SkinData{});

    // The look the race paints: the skinned parts, the number texts, the cockpit, the body roll.
    auto& look = car.AddComponent<CarVisuals>();
    // With the parts as the outer loop, the renderers are listed in the skin layout's order, and
    // the four wheel covers stand next to each other.
    for (std::string_view part : skinlayout::kParts) {
        for (auto* renderer : car.GetComponentsInChildren<render::MeshRenderer>(true)) {
            if (renderer->gameObject().name == part) look.CarMeshRenderersToChange.emplace_back(renderer);
        }
    }
    BuildNumberTexts(model.transform(), places, look);
    look.InteriorParentGo = &BuildInterior(car, model.transform(), places);
    // Body, cockpit and numbers all hang under Model, so they turn together, while the wheels hang
    // directly under the car and stay put.
    look.BodyRotationParent = &model.transform();
    look.VehicleControllerRef = car.GetComponent<vehiclephysics::VehicleController>();
    for (const char* unskinned : {"Model/Number", "Model/NumberPanel"}) {
        if (engine::Transform* object = car.transform().Find(unskinned)) look.UnskinnedLookObjects.emplace_back(&object->gameObject());
    }
    // Mud: the body's box maps a hit to a place on the car.
    auto& mud = car.AddComponent<DirtScript>();
    // This is the Body directly under the car, which carries the collider, not the painted part at
    // Model/Body.
    if (engine::Transform* body = car.transform().Find("Body")) mud.ColliderComponent = body->gameObject().GetComponent<engine::BoxCollider>();
}

void PaintCarModel(engine::GameObject& car, const PlayerPreferences::CarData::SkinData& skin)
{
    const std::pair<std::string_view, const std::string*> parts[] = {
        {"Hood", &skin.HoodColor},   {"Roof", &skin.RoofColor},         {"Body", &skin.BodyColor},
        {"Nose", &skin.NoseColor},   {"WheelCover", &skin.WheelCoverColor}, {"Deck", &skin.DeckColor},
        {"Wing", &skin.WingColor},   {"Skirt", &skin.SkirtColor},       {"Number", &skin.NumberColor},
        {"NumberPanel", &skin.NumberOutlineColor},
    };
    // Colours are applied before the checks below, so a car without number panels is still
    // painted.
    for (const auto& [part, colour] : parts) SetPartColour(car, part, SkinColour(*colour));

    engine::Transform* number = car.transform().Find("Model/Number");
    engine::Transform* panel = car.transform().Find("Model/NumberPanel");
    auto* renderer = number ? number->gameObject().GetComponent<render::MeshRenderer>() : nullptr;
    auto* panelRenderer = panel ? panel->gameObject().GetComponent<render::MeshRenderer>() : nullptr;
    if (!renderer || !panelRenderer || !panelRenderer->mesh) return;
    // The panels' boxes tell where the digits go: door, door, roof.
    const auto& v = panelRenderer->mesh->vertices();
    // A box has 24 vertices, four for each of its six faces, and three boxes make 72. The helpers
    // below index by that layout, so a shorter mesh cannot be measured.
    if (v.size() < 72) return;
    const auto centreOf = [&v](std::size_t box) {
        Vector3 sum;
        for (std::size_t i = box * 24; i < box * 24 + 24; ++i) sum += v[i];
        // Each corner of a box occurs in three faces and so counts equally, which makes the mean
        // of the vertices the box's centre.
        return sum / 24.0f;
    };
    const auto heightOf = [&v](std::size_t box, int axis) {
        float lo = 1e9f, hi = -1e9f;
        for (std::size_t i = box * 24; i < box * 24 + 24; ++i) {
            const float c = axis == 1 ? v[i].y : v[i].z;
            lo = std::min(lo, c);
            hi = std::max(hi, c);
        }
        return hi - lo;
    };
    const std::string_view digits = skin.CarNumberStr;
    render::Mesh mesh;
    const float door = heightOf(0, 1) * 0.75f;
    // The roof panel lies flat, so the height of its digits runs along z: a panel 0.6 deep gets
    // digits of 0.45. The doors are measured along y.
    const float roof = heightOf(2, 2) * 0.75f;
    // Panel and digit bars are both 0.02 thick, so a shift of 0.02 sets the digits' back flush on
    // the panel's surface. The quarter turn brings their reading side outwards, to the left here,
    // to the right and upwards in the next two.
    mesh.Append(NumberDigits(digits, door), Matrix4x4::TRS(centreOf(0) + Vector3(-0.02f, 0, 0), Quaternion::Euler(0, 90, 0), Vector3::one));
    mesh.Append(NumberDigits(digits, door), Matrix4x4::TRS(centreOf(1) + Vector3(0.02f, 0, 0), Quaternion::Euler(0, -90, 0), Vector3::one));
    mesh.Append(NumberDigits(digits, roof), Matrix4x4::TRS(centreOf(2) + Vector3(0, 0.02f, 0), Quaternion::Euler(90, 0, 0), Vector3::one));
    // The new mesh replaces the previous number's digits as a whole; an empty number leaves the
    // panels blank.
    renderer->mesh = std::make_shared<render::Mesh>(std::move(mesh));
}

PlayerPreferences::CarData::SkinData ComputerCarSkin(GameConstants::CarTypes carType, int index, std::string number)
{
    // Classic dirt-track liveries: main colour, second colour, number colour.
    static constexpr std::array<std::array<const char*, 3>, 10> liveries = {{
        {"#C8102E", "#FFFFFF", "#FFFFFF"}, {"#FFD100", "#000000", "#000000"}, {"#0033A0", "#FF6A13", "#FFFFFF"},
        {"#00843D", "#FFFFFF", "#FFFFFF"}, {"#F2F2F2", "#C8102E", "#C8102E"}, {"#FF6A13", "#000000", "#000000"},
        {"#6D2077", "#FFD100", "#FFD100"}, {"#111111", "#E4002B", "#FFFFFF"}, {"#00A3E0", "#FFFFFF", "#FFFFFF"},
        {"#8A8D8F", "#0033A0", "#0033A0"},
    }};
    // Indices wrap around and the sign is dropped: 12 and -2 both pick the third livery.
    const auto& livery = liveries[static_cast<std::size_t>(std::abs(index)) % liveries.size()];
    PlayerPreferences::CarData::SkinData skin;
    skin.CarType = carType;
    skin.HasCustomSkin = true;
    skin.BodyColor = skin.HoodColor = skin.RoofColor = skin.NoseColor = livery[0];
    skin.DeckColor = skin.WingColor = skin.SkirtColor = livery[1];
    skin.WheelCoverColor = livery[1];
    skin.NumberColor = livery[2];
    // NumberOutlineColor paints the panel behind the digits. On the #111111 body the usual panel
    // would vanish, so that livery gets a lighter one. The string_view makes this a comparison of
    // text, not of pointers.
    skin.NumberOutlineColor = livery[0] == std::string_view("#111111") ? "#333333" : "#111111";
    skin.CarNumberStr = std::move(number);
    return skin;
}

void RegisterCarModelTemplates()
{
    for (const vehiclephysics::VehicleTuning& tuning : vehiclephysics::CarClassTunings()) {
        const auto type = zorvex::EnumFromName<GameConstants::CarTypes>(tuning.name);
        // A tuning named after no car type is skipped and gets no template.
        if (!type) continue;
        // The tuning is captured by value because the builder runs when a car is instantiated,
        // after this loop and its list are gone.
        const auto build = [tuning, carType = *type](engine::GameObject& root) {
            // BuildRaceCar has to come first, since BuildCarModel hangs its parts on the wheels
            // and components made there.
            BuildRaceCar(root, tuning);
            BuildCarModel(root, carType);
            AddNetworkedCarParts(root);
        };
        engine::Templates::Register(RaceCarTemplatePath(*type, false), build);
        // Both values of the path's flag get the same builder, so the two templates yield
        // identical cars.
        engine::Templates::Register(RaceCarTemplatePath(*type, true), build);
    }
}
