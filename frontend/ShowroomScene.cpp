/*
 * Builds the showroom's object tree in code and stores pointers to its pieces in a
 * CarRenderTexture. BuildShowroom first gives each of five classes an anchor with a podium, a car
 * and a camera with its own picture, then adds the garage turntable with its camera rig, and last
 * a separate podium. Layers tie cameras to what they film: anchors and turntable get their layer
 * once their parts are in place, and culling masks select those layers. Wheel places and part
 * views are worked out from the vehicle tunings, with default values for a class that has none.
 */
#include "frontend/ShowroomScene.h"

#include "foundation/EnumReflection.h"
#include "frontend/CarRenderTexture.h"
#include "platform/physics/BulletConvert.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/vehiclephysics/VehicleTuning.h"
#include "race/TavroCarCamera.h"
#include "racescene/CarVisuals.h"
#include "racescene/visuals/CarModel.h"

#include <fmt/format.h>

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using GameConstants::CarTypes;

namespace showroom {

namespace {

// The studio lies far below any track, so that nothing of a scene shown with it comes into view.
constexpr Vector3 kStudio{0.0f, -1000.0f, 0.0f};
// Measured along x in the parent's space: the five anchors stand at 0, 40, 80, 120 and 160.
constexpr float kClassSpacing = 40.0f;
// The pictures keep the aspect of the places the screens show them in.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 400;
constexpr Color kStudioBackground{0.10f, 0.11f, 0.13f, 1.0f};
constexpr Color kPodium{0.23f, 0.24f, 0.27f};
constexpr Color kPodiumRing{0.85f, 0.55f, 0.10f};
constexpr float kPodiumHeight = 0.3f;

GameObject& Child(GameObject& parent, const std::string& name, Vector3 localPosition = Vector3::zero)
{
    GameObject& object = GameObject::Create(name, &parent.transform());
    object.transform().SetLocalPosition(localPosition);
    return object;
}

std::shared_ptr<render::Material> Paint(Color colour)
{
    auto material = std::make_shared<render::Material>(render::shaders::Lit);
    material->SetMainColor(colour);
    return material;
}

// A round podium whose top is at the parent's origin, with a coloured ring on its rim so that
// its turning shows.
void BuildPodium(GameObject& parent, float radius)
{
    GameObject& podium = Child(parent, "Podium", {0.0f, -kPodiumHeight * 0.5f, 0.0f});
    podium.AddComponent<render::MeshRenderer>(
        std::make_shared<render::Mesh>(render::meshes::Cylinder(radius, kPodiumHeight, 48, Color::white, render::meshes::Axis::Y)),
        Paint(kPodium));
    // The eight marks are merged into one mesh, so the whole ring needs a single renderer. Their
    // centres lie in the plane of the podium's top, so the upper half of each box stands out, 0.35
    // inside the rim. The extra 90 degrees of yaw lays the long side along the radius.
    render::Mesh marks;
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * 45.0f;
        marks.Append(render::meshes::Box({0.5f, 0.04f, 0.18f}),
                     engine::Matrix4x4::TRS(engine::Quaternion::Euler(0.0f, angle, 0.0f) * Vector3(0.0f, kPodiumHeight * 0.5f, radius - 0.35f),
                                            engine::Quaternion::Euler(0.0f, angle + 90.0f, 0.0f), Vector3::one));
    }
    GameObject& ring = Child(podium, "Marks");
    ring.AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(std::move(marks)), Paint(kPodiumRing));
}

const vehiclephysics::VehicleTuning* TuningOf(CarTypes carType)
{
    // Built on the first call and kept for the rest of the run, so the pointers handed out stay
    // valid. Returning the address of an element of a local, non-static list would leave it
    // dangling.
    static const std::vector<vehiclephysics::VehicleTuning> classes = vehiclephysics::CarClassTunings();
    for (const vehiclephysics::VehicleTuning& tuning : classes) {
        if (tuning.name == zorvex::EnumName(carType)) return &tuning;
    }
    // A class without a matching tuning is allowed: BuildCar then adds no wheel nodes, and
    // BuildPartPositions uses its default body size.
    return nullptr;
}

// The race's car model standing on its wheels at the parent's origin, facing +z.
GameObject& BuildCar(GameObject& anchor, CarTypes carType)
{
    GameObject& car = Child(anchor, fmt::format("{0}Car", zorvex::EnumName(carType)));
    const vehiclephysics::VehicleTuning* tuning = TuningOf(carType);
    float rideHeight = 0.0f;
    if (tuning) {
        static const char* const wheelNames[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
        // The tuning's wheels must come in the order of wheelNames, since the index alone pairs
        // them. The limit of 4 keeps a longer wheel list from reading past the names.
        for (std::size_t i = 0; i < tuning->wheels.size() && i < 4; ++i) {
            const vehiclephysics::WheelTuning& wheel = tuning->wheels[i];
            // The wheel's centre half way down its travel, as a car stands at rest.
            const Vector3 centre = engine::FromBullet(wheel.position) - Vector3(0.0f, wheel.suspensionDistance * 0.5f, 0.0f);
            Child(Child(car, wheelNames[i], centre), "Visual");
            // Height that puts the wheel's lowest point at the anchor's origin. With centre.y =
            // -0.2 and a radius of 0.35 it is 0.55, and -0.2 - 0.35 + 0.55 = 0. The last wheel
            // read sets the value; with no wheels it stays 0.
            rideHeight = wheel.radius - centre.y;
        }
    }
    // BuildShowroom later asks this car for its CarVisuals, which nothing in this function adds,
    // so the component has to come from this call.
    BuildCarModel(car, carType);
    // The chase camera's mounts mean nothing in the showroom.
    for (TavroCameraPosition* mount : car.GetComponentsInChildren<TavroCameraPosition>(true)) {
        engine::Destroy(mount->gameObject());
    }
    car.transform().SetLocalPosition({0.0f, rideHeight, 0.0f});
    return car;
}

// The two points are in different spaces: localPosition is relative to the parent, while lookAt is
// a world position. Callers therefore pass the target through TransformPoint; without it the
// camera would aim about 1000 units too high, because the studio lies that far down.
render::Camera& BuildCamera(GameObject& parent, const std::string& name, Vector3 localPosition, Vector3 lookAt,
                            std::shared_ptr<render::Texture> picture)
{
    GameObject& object = Child(parent, name, localPosition);
    auto& camera = object.AddComponent<render::Camera>();
    camera.fieldOfView = 28.0f;
    camera.nearClipPlane = 0.5f;
    // In the garage this limit does more than save work. The garage mask includes the class's own
    // layer, so the display car of that class would pass it too; the nearest one stands about 67
    // units from the garage camera and is cut off by distance.
    camera.farClipPlane = 40.0f;
    camera.clearFlags = render::CameraClearFlags::SolidColor;
    camera.backgroundColor = kStudioBackground;
    camera.targetTexture = std::move(picture);
    // Aimed after the position is set, as the direction depends on where the camera stands.
    object.transform().LookAt(lookAt);
    // Starts disabled, so that building the showroom does not by itself set every camera filming.
    camera.SetEnabled(false);
    return camera;
}

// The garage camera's look-at point and place per car part (GameConstants::CarSkinPart order),
// in the turntable's space, for a body of the given half length, width and height.
struct PartView {
    Vector3 lookAt;
    Vector3 camera;
};

// All camera places lie at negative x, so parts are viewed from one side, and the side parts look
// at x = -w. The rows are matched to parts by index, so a new or moved enum value needs its row
// moved too.
std::array<PartView, 10> PartViews(float halfLength, float halfWidth, float height)
{
    const float l = halfLength, w = halfWidth, h = height;
    return {{
        {{0, h * 0.9f, l * 0.55f}, {-1.5f, h + 1.8f, l + 2.2f}},      // Hood
        {{0, h * 1.3f, -0.2f}, {-2.0f, h + 2.6f, 1.5f}},               // Roof
        {{0, h * 0.6f, 0}, {-(w + 4.0f), h * 0.9f, 0.8f}},             // Body
        {{0, h * 0.5f, l}, {-0.8f, h * 0.9f, l + 3.0f}},               // Nose
        {{-w, 0.35f, l * 0.6f}, {-(w + 2.2f), 0.7f, l * 0.6f + 1.0f}}, // WheelCover
        {{0, h * 0.9f, -l * 0.7f}, {-1.2f, h + 1.8f, -(l + 2.0f)}},    // Deck
        {{0, h * 1.2f, -l}, {-1.0f, h + 1.2f, -(l + 3.0f)}},           // Wing
        {{-w, 0.3f, 0}, {-(w + 2.6f), 0.5f, -0.4f}},                   // Skirt
        {{-w, h * 0.6f, 0.1f}, {-(w + 2.4f), h * 0.8f, 0.3f}},         // Number
        {{-w, h * 0.6f, 0.1f}, {-(w + 2.0f), h * 0.7f, 0.6f}},         // NumberOutline
    }};
}

// One group's look-at points and camera places as children of the garage rig.
void BuildPartPositions(GameObject& rig, const char* group, const vehiclephysics::VehicleTuning* tuning,
                        CarRenderTexture::PartPositions& lookAts, CarRenderTexture::PartPositions& moves)
{
    const Vector3 half = tuning ? engine::FromBullet(tuning->bodyHalfExtents) : Vector3(0.9f, 0.45f, 2.3f);
    // Height is the full body height plus 0.4. The default half size gives 2 * 0.45 + 0.4 = 1.3,
    // so the Hood row looks at (0, 1.17, 1.265) from (-1.5, 3.1, 4.5).
    const std::array<PartView, 10> views = PartViews(half.z, half.x, 2.0f * half.y + 0.4f);
    // One index serves as table row, enum value and slot in both outputs, so the part values must
    // run from 0 without gaps and each output must have room for ten.
    for (std::size_t i = 0; i < views.size(); ++i) {
        const std::string_view part = zorvex::EnumName(static_cast<GameConstants::CarSkinPart>(i));
        lookAts[i] = &Child(rig, fmt::format("{0}{1}LookAt", group, part), views[i].lookAt).transform();
        moves[i] = &Child(rig, fmt::format("{0}{1}CameraPosition", group, part), views[i].camera).transform();
    }
}

} // namespace

// Enum values 0 to 4 give layers 8 to 12, just below kTurntableLayer at 13. A sixth class with
// value 5 would land on the turntable's layer and show up wherever the turntable does.
int CarLayer(CarTypes carType) { return 8 + static_cast<int>(carType); }

CarRenderTexture& BuildShowroom()
{
    GameObject& root = GameObject::Create("CarRenderTexture");
    // The component goes on the root and the scenery on this child, so that switching the scenery
    // off leaves the component's own object active.
    GameObject& parent = Child(root, "ShowroomCars", kStudio);

    parent.AddComponent<render::RenderSettings>().ambientLight = Color(0.42f, 0.42f, 0.46f);
    GameObject& key = Child(parent, "CarKeyLight");
    key.transform().SetLocalEulerAngles({40.0f, 150.0f, 0.0f});
    auto& keyLight = key.AddComponent<render::Light>();
    keyLight.intensity = 1.1f;
    auto& fillLight = Child(parent, "CarFillLight").AddComponent<render::Light>();
    fillLight.intensity = 0.4f;

    // Everything of the showroom lies under the parent, which it switches off when it wakes.
    CarRenderTexture& showroom = root.AddComponent<CarRenderTexture>();
    showroom.ParentGo = &parent;
    showroom.CarKeyLight = &keyLight;
    showroom.CarFillLight = &fillLight;

    // The position in this list, not the enum value, decides where a class stands.
    const CarTypes classes[] = {CarTypes::SuperLateModel, CarTypes::AMod, CarTypes::CrateLateModel, CarTypes::BMod,
                                CarTypes::StreetStock};
    // Joined below with a class's bit to form its garage mask: 1 << 13 is 8192, and with layer 8
    // (256) the mask is 8448.
    const std::uint32_t turntableMask = 1u << kTurntableLayer;
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        const CarTypes carType = classes[i];
        const std::string name(zorvex::EnumName(carType));
        const Vector3 place(static_cast<float>(i) * kClassSpacing, 0.0f, 0.0f);
        GameObject& anchor = Child(parent, name + "Anchor", place);
        BuildPodium(anchor, 2.9f);
        GameObject& car = BuildCar(anchor, carType);
        // Done after the podium and the car are in place, so that both receive the layer; parts
        // added to the anchor later would need it set again.
        GameConstants::SetLayerRecursively(anchor, CarLayer(carType));
        // Three quarters from the front left, a little above the roof line.
        render::Camera& camera = BuildCamera(parent, name + "Camera", place + Vector3(-3.9f, 1.8f, 4.9f),
                                             parent.transform().TransformPoint(place + Vector3(0.0f, 0.55f, 0.0f)),
                                             render::Texture::RenderTarget(kPictureWidth, kPictureHeight, name + "RenderTexture"));
        // A single bit: neighbouring classes and the garage stay out of this picture whatever
        // their distance.
        camera.cullingMask = 1u << CarLayer(carType);
        // This is a local value, so the assignments reach the showroom only through members that
        // refer to the showroom's own fields. Turning them into plain copies would lose everything
        // set here.
        CarRenderTexture::ClassParts slots = showroom.PartsOf(carType);
        slots.anchor = &anchor.transform();
        slots.car = car.GetComponent<CarVisuals>();
        slots.camera = &camera;
        // The garage camera sees the turntable and the car of its class on it.
        slots.cullingMask = turntableMask | (1u << CarLayer(carType));
    }

    // The garage: a turntable filmed by a camera that moves to the part being customised.
    const Vector3 garage(0.0f, 0.0f, 60.0f);
    GameObject& turntable = Child(parent, "CarModelRotationAnchor", garage);
    BuildPodium(turntable, 3.4f);
    // With a layer of its own, the turntable appears in the garage view of each class, while the
    // class bit in the mask picks the car.
    GameConstants::SetLayerRecursively(turntable, kTurntableLayer);
    showroom.CarModelRotationAnchor = &turntable.transform();
    // A sibling of the turntable at the same place, not its child: the camera, the light and the
    // look-at points stay still while the turntable turns.
    GameObject& rig = Child(parent, "GarageRig", garage);
    render::Camera& garageCamera = BuildCamera(rig, "GarageCamera", {-5.8f, 2.4f, 6.8f}, parent.transform().TransformPoint(garage + Vector3(0.0f, 0.6f, 0.0f)),
                                               render::Texture::RenderTarget(1024, 640, "GarageRenderTexture"));
    showroom.GarageCamera = &garageCamera;
    auto& pointLight = Child(rig, "GaragePointLight", {-2.0f, 3.0f, 2.0f}).AddComponent<render::Light>();
    pointLight.intensity = 1.5f;
    showroom.GaragePointLight = &pointLight;
    showroom.LateDefaultLookAtTarget = &Child(rig, "LateDefaultLookAtTarget", {0.0f, 0.6f, 0.0f}).transform();
    showroom.ModifiedsDefaultLookAtTarget = &Child(rig, "ModifiedsDefaultLookAtTarget", {0.0f, 0.55f, 0.0f}).transform();
    showroom.StreetStockDefaultLookAtTarget = &Child(rig, "StreetStockDefaultLookAtTarget", {0.0f, 0.7f, 0.0f}).transform();
    // Five classes share three sets of part views. Each set is measured on one class; the crate
    // late model and the BMod get none of their own.
    BuildPartPositions(rig, "Late", TuningOf(CarTypes::SuperLateModel), showroom.LateCarPartLookAtTargets,
                       showroom.LateCarPartCameraMovePositions);
    BuildPartPositions(rig, "Modifieds", TuningOf(CarTypes::AMod), showroom.ModifiedsCarPartLookAtTargets,
                       showroom.ModifiedsCarPartCameraMovePositions);
    BuildPartPositions(rig, "StreetStock", TuningOf(CarTypes::StreetStock), showroom.StreetStockCarPartLookAtTargets,
                       showroom.StreetStockCarPartCameraMovePositions);

    // Stands 60 units beyond the garage, outside the 40-unit range of the garage camera.
    GameObject& podium = Child(parent, "PodiumAnchor", {0.0f, 0.0f, 120.0f});
    BuildPodium(podium, 3.4f);
    showroom.PodiumAnchor = &podium.transform();
    return showroom;
}

} // namespace showroom
