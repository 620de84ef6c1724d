/*
 * Changes a car's look through CarVisuals and reads the result back from its materials, number
 * texts and body transform. The fixture sets the texture root and registers the car templates,
 * after which Car() can instantiate cars into the world. CarVisuals holds one preset and one
 * custom material; the visible numbers, the outline and the mud all depend on which of them exist
 * or are shown. The needle test at the end needs neither world nor car.
 */
#include "racescene/CarCockpit.h"
#include "racescene/CarVisuals.h"
#include "racescene/visuals/CarModel.h"
#include "racescene/visuals/CarNumberText.h"

#include "foundation/EnumReflection.h"
#include "platform/engine/TestWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Resources.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "race/TavroRaceCar.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::Color;
using GameConstants::CarTypes;

class CarLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skin and mask names are relative to this root, so it is set before any car loads a
        // texture.
        render::Resources::SetRoot(std::string(ZORVEX_ASSETS_DIR) + "/textures");
        RegisterCarModelTemplates();
        // All message types are kept, because one test searches the log by text whatever the type.
        engine::Log::SetHandler([this](engine::LogType, const std::string& message) { log.push_back(message); });
    }
    // Detached here because log is destroyed before world, and the world may still log while it
    // shuts down.
    void TearDown() override { engine::Log::SetHandler({}); }

    // Each call adds another car and leaves earlier ones in place. The reference stays usable as
    // long as that car lives in the world.
    CarVisuals& Car(CarTypes type = CarTypes::SuperLateModel)
    {
        engine::GameObject& car = engine::Instantiate(RaceCarTemplatePath(type, true));
        return *car.GetComponent<CarVisuals>();
    }
    static std::shared_ptr<const render::Texture> Skin(const char* path) { return render::Resources::LoadTexture(path); }

    engine::TestWorld world;
    std::vector<std::string> log;
};

// The ASSERT leaves this helper alone, so the calling test goes on to its next colour. Alpha is
// not compared. The tolerance is finer than one 8-bit step, about 0.0039, so a hex value that is
// off by one fails.
void ExpectColour(std::optional<Color> actual, Color expected, const char* what)
{
    ASSERT_TRUE(actual.has_value()) << what;
    EXPECT_NEAR(actual->r, expected.r, 1e-3f) << what;
    EXPECT_NEAR(actual->g, expected.g, 1e-3f) << what;
    EXPECT_NEAR(actual->b, expected.b, 1e-3f) << what;
}

TEST_F(CarLook, ACustomSkinPaintsEachPartsMaskColourAndEmptyTextsWhite)
{
    CarVisuals& look = Car();
    PlayerPreferences::CarData::SkinData skin;
    skin.HasCustomSkin = true;
    skin.HoodColor = "#FF0000";
    skin.RoofColor = "#00FF00";
    skin.BodyColor = "#0000FF";
    skin.NoseColor = "#FFFF00";
    skin.WheelCoverColor = "#00FFFF";
    skin.DeckColor = "#FF00FF";
    skin.WingColor = "";
    skin.SkirtColor = "";
    look.SetCustomSkin(CarTypes::SuperLateModel, skin);
    const render::Material& material = *look.CustomSkinMaterial();
    // Red masks carry hood, roof and body, green ones nose, wheel cover and deck, blue ones wing
    // and skirt. The six set colours all differ, so two swapped channels among them would fail.
    const std::pair<const char*, Color> expected[] = {
        {"_RedMask1", Color::red},           {"_RedMask2", Color::green},       {"_RedMask3", Color::blue},
        {"_GreenMask1", {1, 1, 0, 1}},       {"_GreenMask2", Color::cyan},      {"_GreenMask3", Color::magenta},
        {"_BlueMask1", Color::white},        {"_BlueMask2", Color::white},
    };
    for (const auto& [property, colour] : expected) ExpectColour(material.GetColor(property), colour, property);
    EXPECT_EQ(material.shader(), "KVD/DirtWithCustomSkin");
    EXPECT_NE(material.mainTexture(), nullptr) << "the pattern of CustomSkin1";
    // Renderers share one material object, so a later change to it reaches every painted part at
    // once.
    for (const auto& renderer : look.CarMeshRenderersToChange) EXPECT_EQ(renderer->material, look.CustomSkinMaterial());
    EXPECT_TRUE(look.LHSNumber->gameObject().activeSelf());
    // The skin was given no number, so this is the default text.
    EXPECT_EQ(look.LHSNumber->text, "001");
}

TEST_F(CarLook, EachClassFamilyTakesItsMaskAndFontIndexOneItsOwnFont)
{
    // The late models share one mask and the two modifieds another, so five classes need three
    // masks.
    const std::pair<CarTypes, const char*> masks[] = {
        {CarTypes::SuperLateModel, "CustomSkinMasks/LateModel"}, {CarTypes::CrateLateModel, "CustomSkinMasks/LateModel"},
        {CarTypes::AMod, "CustomSkinMasks/Modified"},            {CarTypes::BMod, "CustomSkinMasks/Modified"},
        {CarTypes::StreetStock, "CustomSkinMasks/StreetStock"},
    };
    for (const auto& [type, mask] : masks) {
        CarVisuals& look = Car(type);
        PlayerPreferences::CarData::SkinData skin;
        look.SetCustomSkin(type, skin);
        ASSERT_NE(look.CustomSkinMaterial()->GetTexture("_CustomSkinMask"), nullptr) << mask;
        EXPECT_EQ(look.CustomSkinMaterial()->GetTexture("_CustomSkinMask")->name(), mask);
    }
    CarVisuals& look = Car();
    look.SetCustomSkin(CarTypes::SuperLateModel, {});
    const auto mask = look.CustomSkinMaterial()->GetTexture("_CustomSkinMask");
    // 99 is no named class. The call must log the raw number and return without touching the
    // material.
    look.SetCustomMask(static_cast<CarTypes>(99));
    EXPECT_EQ(look.CustomSkinMaterial()->GetTexture("_CustomSkinMask"), mask) << "an unknown class leaves the mask";
    EXPECT_NE(std::find(log.begin(), log.end(), "No support for 99"), log.end());

    // Index 1 alone selects CarNumbers1. The same car is reused, so the last row also proves that
    // the font switches back.
    for (const auto& [index, font] : {std::pair{0, "Fonts/CarNumbers2"}, {1, "Fonts/CarNumbers1"}, {2, "Fonts/CarNumbers2"}}) {
        PlayerPreferences::CarData::SkinData skin;
        skin.CarNumberFontIndex = index;
        look.SetCustomSkin(CarTypes::SuperLateModel, skin);
        EXPECT_EQ(look.LHSNumber->shownFont(), font) << index;
        EXPECT_EQ(look.RHSNumber->shownFont(), font) << index;
    }
}

TEST_F(CarLook, TenRepaintsKeepTwoMaterialsAndTheLastOneShows)
{
    CarVisuals& look = Car();
    // Collects material addresses; a repaint that made a new material while the old one was still
    // held would enlarge the set.
    std::set<const render::Material*> seen;
    for (int i = 0; i < 10; ++i) {
        // Even passes apply the preset and odd ones the custom skin, so the tenth pass, i = 9,
        // leaves the custom material showing.
        if (i % 2 == 0) {
            look.SetPresetSkin(Skin("DriverData/SuperLateModel/Zorvex_SuperLate"));
        } else {
            look.SetCustomSkin(CarTypes::SuperLateModel, {});
        }
        for (const auto& renderer : look.CarMeshRenderersToChange) seen.insert(renderer->material.get());
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(look.CarMeshRenderersToChange.front()->material, look.CustomSkinMaterial());
    EXPECT_EQ(look.PresetSkinMaterial()->shader(), "KVD/Dirt");
    EXPECT_EQ(look.PresetSkinMaterial()->name(), look.gameObject().name + "_Preset");
}

TEST_F(CarLook, TheOutlineHidesTheNumbersAndRestoringShowsThemOnlyOnACustomSkin)
{
    for (const bool custom : {false, true}) {
        CarVisuals& look = Car();
        if (custom) {
            look.SetCustomSkin(CarTypes::SuperLateModel, {});
        } else {
            look.SetPresetSkin(Skin("DriverData/SuperLateModel/Zorvex_SuperLate"));
        }
        const auto& material = custom ? look.CustomSkinMaterial() : look.PresetSkinMaterial();
        look.SetOutlineShader();
        // A second call that saved the current shader again would remember "Outline" as the one to
        // restore, and RestoreShaders would leave the car outlined.
        look.SetOutlineShader(); // already on: nothing changes
        EXPECT_EQ(material->shader(), "Outline");
        // The fallback of 0 makes an unset property fail here instead of passing unnoticed.
        EXPECT_FLOAT_EQ(material->GetFloat("_Outline").value_or(0.0f), 0.002f);
        EXPECT_FALSE(look.InteriorParentGo->activeSelf());
        EXPECT_FALSE(look.LHSNumber->gameObject().activeSelf());
        look.RestoreShaders();
        EXPECT_EQ(material->shader(), custom ? "KVD/DirtWithCustomSkin" : "KVD/Dirt");
        EXPECT_TRUE(look.InteriorParentGo->activeSelf());
        // Restoring must not simply switch the numbers back on: a preset skin shows none, so they
        // return on the custom pass alone.
        EXPECT_EQ(look.LHSNumber->gameObject().activeSelf(), custom);
        EXPECT_EQ(look.RHSNumber->gameObject().activeSelf(), custom);
    }
}

TEST_F(CarLook, MudReachesEverySkinMaterialThatExists)
{
    CarVisuals& look = Car();
    look.SetDirtOnCar({0.1f, 0.2f, 0.3f}); // no material yet: nothing to do
    look.SetPresetSkin(Skin("DriverData/SuperLateModel/Zorvex_SuperLate"));
    // The custom skin is applied last and is the one on show, yet the preset material has to take
    // the mud too, or switching back would bring up a car with different dirt.
    look.SetCustomSkin(CarTypes::SuperLateModel, {});
    look.SetDirtOnCar({0.25f, 0.5f, 0.75f});
    for (const auto* material : {look.PresetSkinMaterial().get(), look.CustomSkinMaterial().get()}) {
        // The fallback of -1 matches none of the three values, so a property that was not written
        // fails. Three different amounts reveal mixed-up channels.
        EXPECT_FLOAT_EQ(material->GetFloat("_redValue").value_or(-1), 0.25f);
        EXPECT_FLOAT_EQ(material->GetFloat("_greenValue").value_or(-1), 0.5f);
        EXPECT_FLOAT_EQ(material->GetFloat("_blueValue").value_or(-1), 0.75f);
    }
}

TEST_F(CarLook, TheBodyRollsWithTheThrottleAndSettlesWithout)
{
    CarVisuals& look = Car();
    vehiclephysics::VehicleController& controller = *look.VehicleControllerRef;
    engine::Transform& body = *look.BodyRotationParent;
    // The target is reduced to one angle from level, so the test does not depend on which axes
    // MaxRotation uses.
    const float full = engine::Quaternion::Angle(engine::Quaternion::identity, engine::Quaternion::Euler(look.MaxRotation));
    // This angle has no sign: it tells how far the body has rolled, not which way.
    const auto roll = [&] { return engine::Quaternion::Angle(engine::Quaternion::identity, body.localRotation()); };
    // The car's race component rolls the body at the end of each frame, with that frame's time.
    const auto frames = [&](int count, float throttle) {
        for (int frame = 0; frame < count; ++frame) {
            world.RunFrame();
            // The throttle is set after the frame and right before the animation step, so nothing
            // the frame runs can overwrite it in between.
            controller.throttleInput = throttle;
            look.AnimateCarBody();
        }
    };
    // Full throttle from rest: full roll once the animation time (0.75 s, 45 frames) has passed.
    frames(3, 1.0f);
    // Three of 45 frames are about 7 % of the animation time, so a body that jumped straight to
    // its target would fail.
    EXPECT_LT(roll(), full * 0.5f);
    // 3 + 42 completes the 45 frames.
    frames(42, 1.0f);
    EXPECT_NEAR(roll(), full, 0.01f);
    // Off the throttle the body returns to level within the restore time.
    frames(61, 0.0f);
    EXPECT_NEAR(roll(), 0.0f, 0.01f);
    // A light throttle closes at most that share of the remaining angle a frame.
    for (int frame = 0; frame < 20; ++frame) {
        // The angle still to go. Subtracting what remains after the frame gives the part closed:
        // with 10 degrees left and throttle 0.3, at most 3 may be closed, plus a little slack for
        // rounding.
        const float before = full - roll();
        frames(1, 0.3f);
        EXPECT_LE(before - (full - roll()), 0.3f * before + 1e-3f) << frame;
    }
    const float before = full - roll();
    frames(1, 0.3f);
    // After the twenty light-throttle frames the share is a target as well as a ceiling: 0.3 of
    // the remainder, within 5 % of that remainder.
    EXPECT_NEAR(before - (full - roll()), 0.3f * before, 0.05f * before + 1e-3f) << "once the animation time allows it";
}

TEST(CarCockpit, TheRevNeedleFollowsTheEngineUpTo3900Rpm)
{
    // The angle is linear, rpm / 3900 * -140, so 1950 gives -70. It is clamped at both ends: 6000
    // stays at -140 and a negative speed stays at 0.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {1950.0f, -70.0f}, {3900.0f, -140.0f}, {6000.0f, -140.0f}, {-100.0f, 0.0f}};
    for (const auto& [rpm, angle] : cases) EXPECT_FLOAT_EQ(GasNeedleAnimation::NeedleAngle(rpm), angle) << rpm;
}

} // namespace
