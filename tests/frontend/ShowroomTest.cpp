// The showroom as each screen shows it: which cars stand where, which cameras film, the garage
// camera and its mask; the pictures, the skins, the drag and the garage camera's moves.
#include "FrontEndFixture.h"

#include "foundation/HexColorUtil.h"
#include "frontend/RotateModelOnDrag.h"
#include "frontend/ShowroomScene.h"
#include "racescene/CarVisuals.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/TestDriver.h"

#include <optional>
#include <set>

using GameConstants::CarTypes;
using Screen = UIManager::UIScreen;

namespace {

// The five classes the tests loop over, and also the expected value for rows where the whole
// showroom is on view. Being a set, it compares equal whatever order the cars are found in.
const std::set<CarTypes> kAll = {CarTypes::SuperLateModel, CarTypes::AMod, CarTypes::CrateLateModel, CarTypes::BMod,
                                 CarTypes::StreetStock};

// What the showroom looks like at one moment, as plain values, so that a failed comparison prints
// whole sets of classes instead of stopping at the first wrong car.
struct State {
    std::set<CarTypes> cars;        // active
    std::set<CarTypes> cameras;     // filming
    std::set<CarTypes> onTurntable; // under the garage's turntable instead of their own anchor
    bool garageCamera = false;
    std::uint32_t garageMask = 0;
    float yaw = 0.0f; // of the shown cars, in their anchor
};

// Takes the snapshot by asking the showroom about each of the five classes in turn. Active,
// filming and on the turntable are recorded independently, because a car can be active while its
// own camera is off, as the garage's is.
State Read(const CarRenderTexture& showroom)
{
    State s;
    for (CarTypes car : kAll) {
        const engine::GameObject& model = showroom.GetCarVisualsForCarType(car)->gameObject();
        if (model.activeSelf()) {
            s.cars.insert(car);
            // Each active car overwrites the last, so with several on show the yaw kept is that of
            // the last one in the set's order. It is the local angle: a turn of the anchor, such
            // as a drag gives, does not show here.
            s.yaw = model.transform().localEulerAngles().y;
        }
        if (showroom.CameraFor(car)->enabled()) s.cameras.insert(car);
        if (model.transform().parent() == showroom.CarModelRotationAnchor.get()) s.onTurntable.insert(car);
        // A car hangs under its own anchor or under the turntable, nowhere else. EXPECT is used
        // because gtest's ASSERT macros return without a value and so cannot stand in a function
        // that returns a State.
        EXPECT_TRUE(model.transform().parent() == showroom.AnchorFor(car) || s.onTurntable.contains(car));
    }
    s.garageCamera = showroom.GarageCamera->enabled();
    s.garageMask = showroom.GarageCamera->cullingMask;
    return s;
}

class Showroom : public FrontEndTest {};

// Walks one showroom through the screens in a single run, so every row starts from what the row
// before it left behind. That also tests that cars, cameras and the turntable are put back when
// the screen changes.
TEST_F(Showroom, EachScreenShowsItsClassesCamerasAndGarageCamera)
{
    CarRenderTexture& cars = showroom();
    // Each source of a class gets a different answer, so the car that appears tells which source
    // the screen asked: the room gives the crate late model, the career the street stock, the
    // store the A-Mod, and the preferences and the picker the B-Mod. The super late model is given
    // by none of them.
    cars.neighbours.roomCar = [] { return CarTypes::CrateLateModel; };
    cars.neighbours.careerCarType = [] { return CarTypes::StreetStock; };
    cars.neighbours.storeSelectedCar = [] { return CarTypes::AMod; };
    app().CurrentRaceMode = GameConstants::RaceType::SinglePlayer;
    prefs().Prefs.Cars.SinglePlayerCarType = CarTypes::BMod;
    carPicker().CarSelected = CarTypes::BMod;

    struct Case {
        Screen screen;
        std::set<CarTypes> cars, cameras, onTurntable;
        std::optional<bool> garageCamera; // nothing: as it was
        CarTypes maskOf = CarTypes::SuperLateModel;
        float yaw = 0.0f;
    };
    // The order of the rows matters where the garage camera is left open: the leaderboards come
    // straight after the garage, so there the camera has to stay on. In the store the A-Mod is
    // missing from the filming cameras because it stands on the turntable, where the garage camera
    // films it.
    const std::vector<Case> cases = {
        {Screen::CarSelection, kAll, kAll, {}, std::nullopt},
        {Screen::RaceSetup, {CarTypes::BMod}, {CarTypes::BMod}, {}, false},
        {Screen::GarageScreen, {CarTypes::BMod}, {}, {CarTypes::BMod}, true, CarTypes::BMod},
        {Screen::LeaderboardsScreen, kAll, kAll, {}, std::nullopt, CarTypes::SuperLateModel, 290.0f},
        {Screen::Store, kAll, {CarTypes::SuperLateModel, CarTypes::CrateLateModel, CarTypes::BMod, CarTypes::StreetStock},
         {CarTypes::AMod}, true, CarTypes::AMod, 290.0f},
        {Screen::MultiPlayerWaitingRoom, {CarTypes::CrateLateModel}, {CarTypes::CrateLateModel}, {}, false},
        {Screen::StatisticsScreen, {CarTypes::SuperLateModel}, {CarTypes::SuperLateModel}, {}, false},
        {Screen::EndOfCareerCup, {CarTypes::StreetStock}, {CarTypes::StreetStock}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zorvex::EnumName(c.screen));
        // Read before the screen changes, since it is the expected value for rows that leave the
        // garage camera as it was.
        const bool garageBefore = cars.GarageCamera->enabled();
        ShowFromHome(c.screen);
        // The waiting room shows the showroom itself, with the room's class.
        if (c.screen == Screen::MultiPlayerWaitingRoom) cars.Show(true);
        ASSERT_TRUE(cars.IsShowing());
        ASSERT_TRUE(cars.ParentGo->activeSelf());
        const State s = Read(cars);
        EXPECT_EQ(s.cars, c.cars);
        EXPECT_EQ(s.cameras, c.cameras);
        EXPECT_EQ(s.onTurntable, c.onTurntable);
        EXPECT_EQ(s.garageCamera, c.garageCamera.value_or(garageBefore));
        // The mask is compared just for rows that expect the garage camera on. It must hold
        // exactly two bits, the turntable's layer and the chosen class's, so that no other car
        // gets into the garage picture.
        if (c.garageCamera.value_or(false)) {
            EXPECT_EQ(s.garageMask, (1u << ::showroom::kTurntableLayer) | (1u << ::showroom::CarLayer(c.maskOf)));
        }
        EXPECT_NEAR(s.yaw, c.yaw, 0.01f);
        EXPECT_TRUE(cars.CarKeyLight->enabled() && cars.CarFillLight->enabled());
    }
    // Any other screen hides the showroom with everything under it.
    ShowFromHome(Screen::ControlsScreen);
    EXPECT_FALSE(cars.IsShowing());
    EXPECT_FALSE(cars.ParentGo->activeSelf());
}

// The same screen shows all five classes in the test above; here the first-time flow is started
// before the screen opens, and both the cars and the cameras shrink to one class.
TEST_F(Showroom, TheFirstTimeFlowShowsOnlyTheSuperLateModel)
{
    screens().ShowFTUE();
    ShowFromHome(Screen::CarSelection);
    const State s = Read(showroom());
    EXPECT_EQ(s.cars, std::set<CarTypes>{CarTypes::SuperLateModel});
    EXPECT_EQ(s.cameras, std::set<CarTypes>{CarTypes::SuperLateModel});
}

// Checks the separation from both ends: the camera's mask holds one layer, and the car lies on
// that layer. Either one alone would let a neighbour into the picture or leave it empty.
TEST_F(Showroom, EachClassCameraFilmsOnlyItsOwnCarIntoItsOwnPicture)
{
    CarRenderTexture& cars = showroom();
    // Collects the texture addresses; two cameras sharing one picture would leave fewer than five
    // entries in the set.
    std::set<const render::Texture*> pictures;
    for (CarTypes car : kAll) {
        const render::Camera& camera = *cars.CameraFor(car);
        ASSERT_NE(cars.GetCarRenderTexture(car), nullptr);
        EXPECT_EQ(cars.GetCarRenderTexture(car).get(), camera.targetTexture.get());
        pictures.insert(camera.targetTexture.get());
        EXPECT_EQ(camera.cullingMask, 1u << ::showroom::CarLayer(car));
        EXPECT_EQ(cars.GetCarVisualsForCarType(car)->gameObject().layer, ::showroom::CarLayer(car));
        // The car stands in the camera's view, in front of it.
        const engine::Vector3 seen = camera.WorldToViewportPoint(cars.GetCarVisualsForCarType(car)->transform().position());
        EXPECT_GT(seen.z, 0.0f);
        EXPECT_NEAR(seen.x, 0.5f, 0.1f);
        EXPECT_NEAR(seen.y, 0.5f, 0.25f);
    }
    EXPECT_EQ(pictures.size(), kAll.size());
    // A value outside the five falls back to the super late model's, with the warning.
    const auto unknown = static_cast<CarTypes>(9);
    EXPECT_EQ(cars.GetCarRenderTexture(unknown), cars.GetCarRenderTexture(CarTypes::SuperLateModel));
    EXPECT_EQ(cars.GetCarVisualsForCarType(unknown), cars.SuperLateModelCarVisuals.get());
    EXPECT_TRUE(Logged(engine::LogType::Warning, "No car visuals set for 9. Using SLM for now."));
}

TEST_F(Showroom, EachClassCarWearsItsStoredPresetAndAChangedSkinIsPaintedOnIt)
{
    // The renderer is looked up again at each use, and its current material is what tells whether
    // the preset or the custom skin is being worn.
    const auto bodyOf = [](const CarVisuals& look) {
        return look.transform().Find("Model/Body")->gameObject().GetComponent<render::MeshRenderer>();
    };
    // A first start: every class's car in its house driver's preset picture, as in a race.
    for (CarTypes car : kAll) {
        const CarVisuals& look = *showroom().GetCarVisualsForCarType(car);
        SCOPED_TRACE(zorvex::EnumName(car));
        EXPECT_FALSE(look.HasCustomSkin());
        ASSERT_NE(look.PresetSkinMaterial(), nullptr);
        EXPECT_EQ(bodyOf(look)->material, look.PresetSkinMaterial());
        const auto stored = prefs().GetSkinDataForCar(car);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(look.PresetSkinMaterial()->mainTexture(), PresetSkinTexture(stored->Driver, car, stored->AlternateSkinIndex));
        EXPECT_NE(look.PresetSkinMaterial()->mainTexture(), nullptr);
    }
    auto skin = prefs().GetSkinDataForCar(CarTypes::BMod);
    skin->BodyColor = "#C8102E";
    // Nothing is called on the showroom here: the change made through the preferences has to reach
    // the car by itself.
    prefs().ChangeCustomSkinData(*skin, false);
    const CarVisuals& look = *showroom().BModCarVisuals;
    EXPECT_TRUE(look.HasCustomSkin());
    ASSERT_EQ(bodyOf(look)->material, look.CustomSkinMaterial());
    // The body is the third part of the mask's red channel.
    EXPECT_EQ(HexColorUtil::ToHexString(look.CustomSkinMaterial()->GetColor("_RedMask3").value_or(engine::Color::black)), "#C8102E");
    EXPECT_NE(look.CustomSkinMaterial()->GetTexture("_CustomSkinMask"), nullptr);
}

TEST_F(Showroom, ADragOverAClassPictureTurnsItsCarAndTheCarTurnsByItselfEveryFrame)
{
    ShowFromHome(Screen::CarSelection);
    // The drag and the car's own turning act on the anchor, so its angle is the one followed here.
    engine::Transform& podium = *showroom().AnchorFor(CarTypes::BMod);
    const auto yaw = [&podium] { return podium.eulerAngles().y; };
    const float before = yaw();
    ASSERT_EQ(ui::TestDriver::Drag("UIManager/ScreensCanvas/CarSelectionUI/Background/BModSelection", {100, 0}), "");
    // -0.5 degrees per pixel of drag.
    EXPECT_NEAR(std::fmod(yaw() - before + 720.0f, 360.0f), 310.0f, 0.5f);
    const float dragged = yaw();
    for (int i = 0; i < 10; ++i) world.RunFrame();
    // Ten frames at -0.5 degrees each make -5, wrapped to 355.
    EXPECT_NEAR(std::fmod(yaw() - dragged + 720.0f, 360.0f), 355.0f, 0.01f);
    // A tap on the card still picks its class.
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::CarSelection);
}

TEST_F(Showroom, TheGarageCameraMovesToAPartAndBackToWhereItStarted)
{
    CarRenderTexture& cars = showroom();
    GameConstants::CarSkinPart part = GameConstants::CarSkinPart::Wing;
    // The part is captured by reference, so assigning to the local variable later changes what the
    // showroom is told at its next request.
    cars.neighbours.carPartBeingCustomised = [&part] { return part; };
    carPicker().CarSelected = CarTypes::AMod;
    ShowFromHome(Screen::GarageScreen);
    engine::Transform& camera = cars.GarageCamera->transform();
    const engine::Vector3 start = cars.DefaultGarageCameraPosition();
    EXPECT_EQ(cars.GaragePointLight->intensity, 0.0f);

    cars.FocusOnCarPart(false);
    for (int i = 0; i < 15; ++i) world.RunFrame();
    // A second part within the second: the first move stops, the second starts from here.
    part = GameConstants::CarSkinPart::Nose;
    // Taken before the second call, so it is the point from which the second move sets out.
    const engine::Vector3 halfWay = camera.localPosition();
    cars.FocusOnCarPart(false);
    for (int i = 0; i < 45; ++i) world.RunFrame();
    const engine::Vector3 nose = cars.CarPartCameraMovePositions()[3]->localPosition();
    // At least four fifths of the remaining way must be covered after 45 frames; the move need not
    // have ended. Index 3 is the nose's place in the list of positions.
    EXPECT_LT((camera.localPosition() - nose).magnitude(), (halfWay - nose).magnitude() * 0.2f);
    EXPECT_GT(cars.GaragePointLight->intensity, cars.MaxLightIntensity() * 0.8f);
    // The modifieds' positions for an A-Mod.
    EXPECT_EQ(&cars.CarPartCameraMovePositions(), &cars.ModifiedsCarPartCameraMovePositions);

    // With true the camera returns to its default position, whatever part is set, and the point
    // light fades again.
    cars.FocusOnCarPart(true);
    for (int i = 0; i < 45; ++i) world.RunFrame();
    EXPECT_LT((camera.localPosition() - start).magnitude(), 0.2f);
    EXPECT_LT(cars.GaragePointLight->intensity, cars.MaxLightIntensity() * 0.1f);
}

} // namespace
