/*
 * Builds cars from templates and a track from its registered scene, then searches the object tree
 * by name to check colours, meshes, camera mounts and lights. SkinColour turns a skin's text into
 * a colour, PaintCarModel puts such colours on the parts, and PartColour reads them back.
 * Templates must be registered before Instantiate, and track scenes before LoadScene. Renaming an
 * object under a car or under TrackLook breaks these lookups.
 */
#include "racescene/visuals/CarModel.h"
#include "racescene/visuals/TrackLook.h"

#include "foundation/EnumReflection.h"
#include "platform/engine/TestWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "race/TavroCarCamera.h"
#include "race/TavroRaceCar.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::GameObject;

// Alpha is compared as well, since an eight-digit text sets it.
void ExpectColour(Color actual, Color expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-3f);
    EXPECT_NEAR(actual.g, expected.g, 1e-3f);
    EXPECT_NEAR(actual.b, expected.b, 1e-3f);
    EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

TEST(CarModel, SkinColourTable)
{
    struct Case {
        const char* text;
        Color colour;
    };
    // Each digit pair is divided by 255: 33 hex is 51, giving 0.2, and 66 and 99 give 0.4 and 0.6.
    // The leading # is optional and a fourth pair is alpha. An empty text, a wrong length or a
    // non-hex digit falls back to white.
    for (const Case& row : {Case{"#336699", {0.2f, 0.4f, 0.6f, 1.0f}}, Case{"336699", {0.2f, 0.4f, 0.6f, 1.0f}},
                            Case{"#FF000080", {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}}, Case{"", Color::white},
                            Case{"#12345", Color::white}, Case{"#GG0000", Color::white}, Case{"#33669", Color::white}}) {
        SCOPED_TRACE(row.text);
        ExpectColour(SkinColour(row.text), row.colour);
    }
}

Color PartColour(GameObject& car, const std::string& part)
{
    engine::Transform* object = car.transform().Find("Model/" + part);
    // A missing part returns a colour with alpha 0, so comparing it with an opaque colour fails
    // cleanly instead of dereferencing null.
    if (!object) return Color::clear;
    return object->gameObject().GetComponent<render::MeshRenderer>()->material->color();
}

// Every class is built with its painted parts, its number and one camera mount per camera
// location; painting follows the skin's fields part by part.
TEST(CarModel, EveryClassIsPaintedFromTheSkinAndCarriesItsMounts)
{
    engine::TestWorld world;
    RegisterCarModelTemplates();
    for (const auto& member : zorvex::EnumMembers<GameConstants::CarTypes>()) {
        SCOPED_TRACE(member.name);
        GameObject& car = engine::Instantiate(RaceCarTemplatePath(member.value, true));
        PlayerPreferences::CarData::SkinData skin;
        skin.BodyColor = "#FF0000";
        skin.RoofColor = "#00FF00";
        skin.WingColor = "";
        skin.CarNumberStr = "17";
        PaintCarModel(car, skin);
        ExpectColour(PartColour(car, "Body"), Color::red);
        ExpectColour(PartColour(car, "Roof"), Color::green);
        ExpectColour(PartColour(car, "Wing"), Color::white);
        // HoodColor was not set above, so the part is compared with whatever the default text
        // converts to.
        ExpectColour(PartColour(car, "Hood"), SkinColour(skin.HoodColor));
        // "17": 2 + 3 bars per number place, three places (two doors and the roof), 24 vertices a bar.
        const auto& digits = *car.transform().Find("Model/Number")->gameObject().GetComponent<render::MeshRenderer>()->mesh;
        // For "17" this comes to 3 * 5 * 24 = 360 vertices.
        EXPECT_EQ(digits.vertexCount(), 3u * 5u * 24u);
        // A tyre on every wheel.
        for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
            EXPECT_NE(car.transform().Find(std::string(wheel) + "/Visual/Tyre"), nullptr) << wheel;
        }
        for (const auto& camera : zorvex::EnumMembers<GameConstants::CarCameraTypes>()) {
            // Mounts are found by the enum member's name directly under the car, so a new camera
            // type needs an object of the same name in every class.
            engine::Transform* mount = car.transform().Find(std::string(camera.name));
            ASSERT_NE(mount, nullptr) << camera.name;
            ASSERT_NE(mount->gameObject().GetComponent<TavroCameraPosition>(), nullptr);
        }
        // The outside view stands off from its mount, while the interior view sits exactly on it.
        EXPECT_GT(car.transform().Find("ExteriorNear")->gameObject().GetComponent<TavroCameraPosition>()->distance, 0.0f);
        EXPECT_EQ(car.transform().Find("Interior")->gameObject().GetComponent<TavroCameraPosition>()->distance, 0.0f);
        engine::Destroy(car);
        // A frame runs after Destroy so that the removal can take effect before the next class is
        // built.
        world.RunFrame();
    }
}

TEST(TrackLook, OnlyTheChosenTimeOfDayLightsTheTrack)
{
    for (auto time : {GameConstants::DayNight::Day, GameConstants::DayNight::SunSet, GameConstants::DayNight::Night}) {
        SCOPED_TRACE(zorvex::EnumName(time));
        // A new world for each time of day keeps lights from the previous pass out of the counts
        // below.
        engine::TestWorld world;
        RegisterTrackScenes(ZORVEX_ASSETS_DIR, {TrackLookStep([time] { return time; })});
        engine::SceneManager::LoadScene("ElbowsUp");
        world.RunFrame();
        const auto lights = engine::FindObjectsOfType<render::Light>();
        // Exactly one light proves that the other times of day add none, and it guards the front()
        // call below.
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_EQ(lights.front()->gameObject().name, zorvex::EnumName(time));
        ASSERT_EQ(engine::FindObjectsOfType<render::RenderSettings>().size(), 1u);
        // The lamps glow at night only.
        EXPECT_EQ(GameObject::Find("TrackLook/TimeOfDay/Night/LampGlow") != nullptr, time == GameConstants::DayNight::Night);
        // The surface is a valid mesh across the whole lap, and the racing line is laid on it.
        auto* surface = GameObject::Find("TrackLook/Surface");
        ASSERT_NE(surface, nullptr);
        const render::Mesh& mesh = *surface->GetComponent<render::MeshRenderer>()->mesh;
        EXPECT_TRUE(mesh.IsValid());
        // Checked apart from validity, so a mesh without triangles cannot pass.
        EXPECT_GT(mesh.triangleCount(), 0u);
        EXPECT_NE(GameObject::Find("RaceLine10"), nullptr);
    }
}

} // namespace
