/*
 * Checks generated meshes by their geometry: triangle counts, bounds, and above all which way the
 * triangles face. Two helpers do the facing checks, one against the stored vertex normals and one
 * against a point inside a solid. Both rest on the cross product of a triangle's edges, so a mesh
 * with its winding reversed fails even when its counts and size are right.
 */
#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using render::Mesh;
namespace meshes = render::meshes;

namespace {

// The face normal of a triangle wound clockwise seen from the front.
Vector3 FaceNormal(const Mesh& mesh, std::size_t t)
{
    const auto& v = mesh.vertices();
    const auto& i = mesh.triangles();
    // The result is not normalized: its length is twice the triangle's area. The callers use just
    // its sign or direction, so that does not matter.
    return Vector3::Cross(v[i[t * 3 + 1]] - v[i[t * 3]], v[i[t * 3 + 2]] - v[i[t * 3]]);
}

// Every triangle faces the way its vertex normals point.
void ExpectWindingMatchesNormals(const Mesh& mesh)
{
    // Has to hold before the loop, which indexes vertices and normals without checks. A failed
    // ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(mesh.IsValid());
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        Vector3 face = FaceNormal(mesh, t);
        for (int k = 0; k < 3; ++k) {
            Vector3 n = mesh.normals()[mesh.triangles()[t * 3 + static_cast<std::size_t>(k)]];
            // A triangle with no area has a zero normal and fails here too, since 0 is not greater
            // than 0.
            EXPECT_GT(Vector3::Dot(face, n), 0.0f) << mesh.name() << " triangle " << t;
        }
    }
}

// Every triangle faces away from a point inside a closed solid.
void ExpectFacesOutward(const Mesh& mesh, Vector3 inside)
{
    // Works for convex solids such as the box and the cylinder, where one inside point lies behind
    // every face.
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        Vector3 a = mesh.vertices()[mesh.triangles()[t * 3]];
        EXPECT_GT(Vector3::Dot(FaceNormal(mesh, t), a - inside), 0.0f) << mesh.name() << " triangle " << t;
    }
}

} // namespace

TEST(MeshBuilder, BoxHasSixHardFacesPointingOutward)
{
    Mesh box = meshes::Box({2.0f, 1.0f, 4.0f}, Color::red);
    // Each of the 6 faces has 4 corners of its own, 24 in all, because a corner shared between
    // faces could hold just one normal and the edges would look rounded.
    EXPECT_EQ(box.vertexCount(), 24u);
    EXPECT_EQ(box.triangleCount(), 12u);
    ExpectWindingMatchesNormals(box);
    ExpectFacesOutward(box, Vector3::zero);
    EXPECT_EQ(box.bounds().size(), Vector3(2.0f, 1.0f, 4.0f));
    EXPECT_EQ(box.colors().front(), Color::red);
}

TEST(MeshBuilder, WheelCylinderLiesAlongItsAxisAndIsClosed)
{
    Mesh wheel = meshes::Cylinder(0.4f, 0.3f, 16, Color::black, meshes::Axis::X);
    ExpectWindingMatchesNormals(wheel);
    ExpectFacesOutward(wheel, Vector3::zero);
    // Along X the size is the 0.3 width; across it, twice the 0.4 radius.
    EXPECT_EQ(wheel.bounds().size(), Vector3(0.3f, 0.8f, 0.8f));
    // 16 side quads and two caps of 16 triangles.
    EXPECT_EQ(wheel.triangleCount(), 16u * 2u + 16u * 2u);
}

TEST(MeshBuilder, QuadAndPolygonFaceUp)
{
    Mesh quad = meshes::Quad({3.0f, 2.0f});
    ExpectWindingMatchesNormals(quad);
    EXPECT_EQ(quad.bounds().size(), Vector3(3.0f, 0.0f, 2.0f));

    // An outline given either way round still faces up.
    std::vector<Vector3> outline = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    // The second pass gets the same outline reversed by the last line of the loop.
    for (int pass = 0; pass < 2; ++pass) {
        Mesh polygon = meshes::FlatPolygon(outline);
        EXPECT_EQ(polygon.triangleCount(), 4u);
        for (std::size_t t = 0; t < polygon.triangleCount(); ++t) EXPECT_GT(FaceNormal(polygon, t).y, 0.0f);
        std::reverse(outline.begin(), outline.end());
    }
}

TEST(MeshBuilder, RibbonIsAFlatStripOfTheGivenWidthFacingUp)
{
    const std::vector<Vector3> path = {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}};
    Mesh ribbon = meshes::Ribbon(path, 2.0f);
    ExpectWindingMatchesNormals(ribbon);
    // Three points make two segments of two triangles each.
    EXPECT_EQ(ribbon.triangleCount(), 4u);
    EXPECT_EQ(ribbon.bounds().size(), Vector3(2.0f, 0.0f, 10.0f));
    for (std::size_t t = 0; t < ribbon.triangleCount(); ++t) EXPECT_GT(FaceNormal(ribbon, t).y, 0.0f);
}

TEST(MeshBuilder, ClosedRibbonJoinsItsEnds)
{
    // Four points give 3 segments when open and 4 when the last is joined to the first, hence 6
    // and 8 triangles.
    const std::vector<Vector3> square = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    Mesh open = meshes::Ribbon(square, 1.0f);
    meshes::ExtrudeOptions closed;
    closed.closed = true;
    Mesh loop = meshes::Ribbon(square, 1.0f, closed);
    EXPECT_EQ(open.triangleCount(), 6u);
    EXPECT_EQ(loop.triangleCount(), 8u);
    // Clockwise seen from above, so every face is up.
    for (std::size_t t = 0; t < loop.triangleCount(); ++t) EXPECT_GT(FaceNormal(loop, t).y, 0.0f);
}

TEST(MeshBuilder, WallStandsOnItsPathWithFacesOutward)
{
    const std::vector<Vector3> path = {{0, 0, 0}, {0, 0, 20}};
    Mesh wall = meshes::Wall(path, 1.5f, 0.4f);
    ExpectWindingMatchesNormals(wall);
    EXPECT_EQ(wall.bounds().size(), Vector3(0.4f, 1.5f, 20.0f));
    // The path is the foot of the wall, not its middle, so nothing reaches below it.
    EXPECT_EQ(wall.bounds().min().y, 0.0f);
    // Three bands (left face, top, right face) of one quad each.
    EXPECT_EQ(wall.triangleCount(), 6u);
    for (std::size_t t = 0; t < wall.triangleCount(); ++t) {
        Vector3 a = wall.vertices()[wall.triangles()[t * 3]];
        // Measured from the middle of the wall's section, at half its 1.5 height and at the
        // corner's own z, so that the position along the wall has no effect.
        Vector3 outward = a - Vector3(0.0f, 0.75f, a.z);
        EXPECT_GT(Vector3::Dot(FaceNormal(wall, t), outward), 0.0f);
    }
}

TEST(MeshBuilder, StripBetweenLimitLinesFacesUp)
{
    const std::vector<Vector3> left = {{-5, 0, 0}, {-5, 0, 10}, {-5, 0, 20}};
    const std::vector<Vector3> right = {{5, 0, 0}, {5, 0, 10}, {5, 0, 20}};
    Mesh strip = meshes::StripBetween(left, right, false, Color::gray);
    ExpectWindingMatchesNormals(strip);
    EXPECT_EQ(strip.triangleCount(), 4u);
    for (const Vector3& n : strip.normals()) EXPECT_EQ(n, Vector3::up);
}

TEST(Mesh, AppendTransformsPartsAndKeepsIndicesValid)
{
    Mesh car = meshes::Box({2, 1, 4}, Color::blue);
    Mesh wheel = meshes::Cylinder(0.4f, 0.3f, 8, Color::black, meshes::Axis::X);
    const std::uint64_t before = car.revision();
    // The wheel's middle goes to x = 1.2 and half its width is 0.15, so the car now reaches to
    // 1.35, past the box's own edge at 1.
    car.Append(wheel, engine::Matrix4x4::Translate({1.2f, -0.5f, 1.5f}));
    EXPECT_GT(car.revision(), before);
    EXPECT_TRUE(car.IsValid());
    EXPECT_EQ(car.vertexCount(), 24u + wheel.vertexCount());
    EXPECT_EQ(car.colors().back(), Color::black);
    EXPECT_NEAR(car.bounds().max().x, 1.35f, 1e-5f);
    ExpectWindingMatchesNormals(car);
}

TEST(Mesh, IndicesPastTheVerticesAreInvalid)
{
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    // Three vertices have the indices 0 to 2, so 3 is one too far.
    mesh.SetTriangles({0, 2, 3});
    EXPECT_FALSE(mesh.IsValid());
    mesh.SetTriangles({0, 2, 1});
    EXPECT_TRUE(mesh.IsValid());
    // One colour for three vertices: colours, once given, must match the vertices in number.
    mesh.SetColors({Color::red});
    EXPECT_FALSE(mesh.IsValid());
}

TEST(MeshBuilder, RibbonFollowsTheBankingOfEachPoint)
{
    const std::vector<Vector3> path = {{0, 0, 0}, {0, 0, 10}};
    // Banked 30 degrees: the up axis leans towards -x, so the right edge rises.
    const Vector3 banked = engine::Quaternion::Euler(0, 0, 30) * Vector3::up;
    // One up axis for each point of the path.
    const std::vector<Vector3> ups = {banked, banked};
    meshes::ExtrudeOptions options;
    options.ups = ups;
    Mesh ribbon = meshes::Ribbon(path, 2.0f, options);
    float leftY = 0, rightY = 0;
    // Sorts the vertices into edges by the sign of x and keeps the last height seen on each. That
    // is enough because both ends are banked alike.
    for (const Vector3& v : ribbon.vertices()) (v.x < 0 ? leftY : rightY) = v.y;
    // The 2.0 width is laid along the tilted axis, so the edges differ in height by 2 sin 30,
    // which is 1.
    EXPECT_NEAR(rightY - leftY, 2.0f * std::sin(30.0f * engine::Mathf::Deg2Rad), 1e-4f);
    for (const Vector3& n : ribbon.normals()) EXPECT_EQ(n, banked);
}
