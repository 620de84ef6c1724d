/*
 * Checks the mesh strips that draw the racing line on the ground, and their colours. A circular
 * track is built in code and loaded as a scene, the display component creates one object per
 * waypoint, and the tests read the resulting meshes and materials. Since the waypoints come from a
 * formula, expected corner positions are calculated with the same function that placed them.
 */
#include "race/TavroraceLineRenderer.h"

#include "platform/engine/TestWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "race/TavroManager.h"
#include "race/TavroStatistics.h"
#include "race/TavroWPManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr int kWaypoints = 50;
constexpr float kRadius = 50.0f;

// Index 0 lies at (0, 0, radius) and the angle grows towards positive x. An index of 50 is a full
// turn and lands on point 0 again up to rounding, so callers may pass i + 1 without wrapping it.
Vector3 CirclePoint(int i, float radius)
{
    const float a = static_cast<float>(i) / static_cast<float>(kWaypoints) * 2.0f * 3.14159265f;
    return {radius * std::sin(a), 0.0f, radius * std::cos(a)};
}

void Line(engine::Transform& parent, const char* name, float radius)
{
    GameObject& line = GameObject::Create(name, &parent);
    for (int i = 0; i < kWaypoints; ++i) {
        GameObject& point = GameObject::Create(std::string(name) + std::to_string(i), &line.transform());
        point.transform().SetPosition(CirclePoint(i, radius));
        // Each point faces the next one, so its forward axis follows the direction of travel; the
        // last point faces the first.
        point.transform().LookAt(CirclePoint(i + 1, radius));
    }
}

// A closed, flat circle of 50 waypoints with a racing-line display of the given ring use.
TavroraceLineRenderer& LoadCircle(int maxMarks)
{
    engine::SceneManager::RegisterScene("Circle", [maxMarks](engine::Scene&) {
        GameObject& root = GameObject::Create("TavroManager");
        root.AddComponent<TavroManager>();
        auto& wp = GameObject::Create("TavroWPManager", &root.transform()).AddComponent<TavroWPManager>();
        wp.dataNotProcessed = false;
        wp.numSegments = kWaypoints;
        wp.currentWaypointRight1.resize(kWaypoints);
        // Every line has the same number of points at the same angles, so waypoint i simply pairs
        // with limit point i on both sides.
        std::iota(wp.currentWaypointRight1.begin(), wp.currentWaypointRight1.end(), 0);
        wp.currentWaypointLeft1 = wp.currentWaypointRight1;
        Line(root.transform(), "RacingLine", kRadius);
        Line(root.transform(), "trackLimitRight", kRadius + 8.0f);
        Line(root.transform(), "trackLimitLeft", kRadius - 8.0f);
        Line(root.transform(), "PitLine_Track", kRadius - 10.0f);
        GameObject::Create("RaceLineDisplay").AddComponent<TavroraceLineRenderer>().maxMarks = maxMarks;
    });
    engine::SceneManager::LoadScene("Circle");
    auto* display = engine::FindObjectOfType<TavroraceLineRenderer>();
    EXPECT_NE(display, nullptr);
    return *display;
}

const render::Mesh& SegmentMesh(const TavroraceLineRenderer& display, int k)
{
    return *display.raceLine.at(static_cast<std::size_t>(k))->GetComponent<render::MeshRenderer>()->mesh;
}

// The middle of a quad's start edge and of its end edge, on the ground.
std::pair<Vector3, Vector3> QuadEnds(const render::Mesh& mesh)
{
    const auto& v = mesh.vertices();
    const Vector3 lift(0.0f, 0.02f, 0.0f);
    // Vertices 0 and 1 form the start edge, 2 and 3 the end edge. Quads float 0.02 above the
    // ground, and that height is taken off so the result can be compared with waypoint positions.
    return {(v[0] + v[1]) * 0.5f - lift, (v[2] + v[3]) * 0.5f - lift};
}

void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR((actual - expected).magnitude(), 0.0f, 1e-3f) << actual.x << "," << actual.y << "," << actual.z;
}

TEST(TavroraceLineRenderer, SpeedColourTable)
{
    struct Case {
        float limit, speed, c;
    };
    // The rows fit half the amount by which speed is below the limit, held between 0 and 1: 30
    // against 29 gives 0.5, 30 against 28 or 10 gives 1. Red stays at 1, so the colour runs from
    // red at or above the limit to white at 2 or more below it.
    for (const Case& row : {Case{30, 29, 0.5f}, Case{30, 28, 1.0f}, Case{30, 10, 1.0f}, Case{30, 29.5f, 0.25f},
                            Case{30, 30, 0.0f}, Case{30, 45, 0.0f}, Case{0, 0, 0.0f}}) {
        const engine::Color colour = TavroraceLineRendererUpdate::SpeedColour(row.limit, row.speed);
        EXPECT_FLOAT_EQ(colour.r, 1.0f);
        EXPECT_FLOAT_EQ(colour.g, row.c) << row.limit << " " << row.speed;
        EXPECT_FLOAT_EQ(colour.b, row.c);
        EXPECT_FLOAT_EQ(colour.a, 1.0f);
    }
}

// Each segment object holds exactly its newest quad, also with the default maxMarks, which is
// larger than the ring of three sections.
TEST(TavroraceLineRenderer, EachSegmentHoldsTheQuadEndingAtItsWaypoint)
{
    for (int maxMarks : {3, 1024}) {
        SCOPED_TRACE(maxMarks);
        // A new world for each pass keeps the objects of the first ring size out of the second.
        engine::TestWorld world;
        TavroraceLineRenderer& display = LoadCircle(maxMarks);
        world.RunFrame();
        ASSERT_EQ(display.raceLine.size(), static_cast<std::size_t>(kWaypoints));
        // One mark per waypoint, plus one that closes the circle.
        EXPECT_EQ(display.numMarks, kWaypoints + 1);
        EXPECT_EQ(display.raceLine[7]->name, "RaceLine7");

        // Object k normally holds the quad from waypoint k - 2 to k - 1, and no quad is ever left
        // in object 0.
        EXPECT_TRUE(SegmentMesh(display, 0).vertices().empty());
        // Object 1: the quad from waypoint 48 to 49 (drawn after the last waypoint).
        ASSERT_EQ(SegmentMesh(display, 1).vertices().size(), 4u);
        auto [from, to] = QuadEnds(SegmentMesh(display, 1));
        ExpectNear(from, CirclePoint(48, kRadius));
        ExpectNear(to, CirclePoint(49, kRadius));
        // Object 2: rebuilt by the closing quad from the last waypoint straight to waypoint 2.
        ASSERT_EQ(SegmentMesh(display, 2).vertices().size(), 4u);
        // This object would otherwise hold the quad from waypoint 0 to 1; the closing quad
        // replaces it.
        std::tie(from, to) = QuadEnds(SegmentMesh(display, 2));
        ExpectNear(from, CirclePoint(49, kRadius));
        ExpectNear(to, CirclePoint(2, kRadius));
        // Object 10: the quad from waypoint 8 to 9, markWidth wide, two triangles.
        const render::Mesh& mesh = SegmentMesh(display, 10);
        ASSERT_EQ(mesh.vertices().size(), 4u);
        std::tie(from, to) = QuadEnds(mesh);
        ExpectNear(from, CirclePoint(8, kRadius));
        ExpectNear(to, CirclePoint(9, kRadius));
        EXPECT_NEAR((mesh.vertices()[2] - mesh.vertices()[3]).magnitude(), 0.275f, 1e-4f);
        EXPECT_EQ(mesh.triangles(), (std::vector<std::uint32_t>{0, 2, 1, 2, 3, 1}));
    }
}

TEST(TavroraceLineRenderer, StaysCyanUntilTheRaceStarts)
{
    engine::TestWorld world;
    // The gate is static and may have been left open by another test in the same process, so it is
    // closed before the scene loads.
    TavroStatistics::canRace = false;
    TavroraceLineRenderer& display = LoadCircle(3);
    // A full second of frames shows that the colour holds over time and is not merely the initial
    // one.
    world.RunFor(1.0f);
    const auto& material = *display.raceLine[5]->GetComponent<render::MeshRenderer>()->material;
    EXPECT_EQ(material.GetColor("_Emission"), engine::Color::cyan);
    EXPECT_EQ(material.GetColor("_Color"), engine::Color::cyan);
    EXPECT_EQ(material.GetColor("_Spec"), engine::Color::black);
}

} // namespace
