// A wheel's match of the physic material under it against the holder's surface records.
#include "vehicle/TavroSkidmarks.h"
#include "vehicle/TavroWheel.h"

#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

namespace {

using Material = engine::PhysicMaterialRef;

// Ties one wheel to one holder whose grass, sand and default records carry different numbers, so a
// factor read back from the wheel tells which record it came from: rolling 0.02 is grass, sink
// 0.03 is sand, friction 0.7 is the default. The track record gets no material here; a test that
// needs it fills it in.
struct Surfaces {
    Surfaces()
    {
        holder = &engine::GameObject::Create("Surfaces").AddComponent<TavroSkidmarks>();
        wheel = &engine::GameObject::Create("Wheel").AddComponent<TavroWheel>();
        wheel->skidmarks = holder;
        holder->grassPhysicMaterial.physicsMaterials = grass;
        holder->grassPhysicMaterial.rollingResistCoef = 0.02f;
        holder->grassPhysicMaterial.bumpFactor = 0.5f;
        holder->sandPhysicMaterial.physicsMaterials = sand;
        holder->sandPhysicMaterial.sinkFactor = 0.03f;
        holder->defaulNoPhysicMaterial.noMaterialFriction = 0.7f;
        holder->defaulNoPhysicMaterial.rollingResistCoef = 0.01f;
    }
    // A ground hit on a collider of that material (none: a collider without one).
    engine::RaycastHit On(const Material& material)
    {
        auto& ground = engine::GameObject::Create("Ground").AddComponent<engine::BoxCollider>();
        // A null material leaves the collider as created, which is the case of ground without a
        // material.
        if (material) ground.SetSharedMaterial(material);
        engine::RaycastHit hit;
        hit.collider = &ground;
        return hit;
    }
    // Carries the same collider as On but in the other hit type, so that overload resolution picks
    // the collider form of UpdatePhysicsMaterialFactors instead of the ray form.
    engine::WheelHit ColliderHit(const Material& material)
    {
        engine::WheelHit hit;
        hit.collider = On(material).collider;
        return hit;
    }

    // Has to stay the first member: members are built in order and destroyed in reverse, so the
    // world exists before the constructor body creates objects in it and outlives the references
    // below.
    engine::TestWorld world;
    Material grass = std::make_shared<engine::PhysicMaterial>("Grass", 0.6f);
    Material sand = std::make_shared<engine::PhysicMaterial>("Sand", 0.5f);
    Material unknown = std::make_shared<engine::PhysicMaterial>("Concrete", 0.9f);
    engine::Ref<TavroSkidmarks> holder;
    engine::Ref<TavroWheel> wheel;
};

TEST(SurfaceRecords, TheListComesFirstAndALaterNamedRecordWins)
{
    Surfaces s;
    TavroSkidmarks::TavroPhysicsMaterials listed;
    listed.physicsMaterials = s.grass;
    // Grass is now in the list with 0.05 and in the named grass record with 0.02, so the rolling
    // friction read below shows which of the two was used.
    listed.rollingResistCoef = 0.05f;
    s.holder->physicsMaterials.push_back(listed);
    s.wheel->UpdatePhysicsMaterialFactors(s.On(s.grass));
    EXPECT_EQ(s.wheel->materialIndex, 0);
    EXPECT_FLOAT_EQ(s.wheel->rollingFriction, 0.05f);
    EXPECT_FLOAT_EQ(s.wheel->materialFriction, 0.6f) << "the material's own dynamic friction";

    // The list holds grass alone, so sand falls through to the named records, where two now match.
    // The sink factor 0.03 is set on the sand record and confirms that its values were taken along
    // with its index.
    s.holder->trackPhysicMaterial.physicsMaterials = s.sand;
    s.wheel->UpdatePhysicsMaterialFactors(s.On(s.sand));
    EXPECT_EQ(s.wheel->materialIndex, TavroSkidmarks::kSand) << "track and sand: the later test wins";
    EXPECT_FLOAT_EQ(s.wheel->materialSinkFactor, 0.03f);
}

TEST(SurfaceRecords, AnUnknownMaterialGivesTheDefaultToTheColliderFormAndKeepsTheLastFactorsForTheRay)
{
    struct Case {
        bool rayForm;
        int index;
        float friction, rolling, bump;
        bool searchesAgain;
    };
    // Both forms report the default index, but the factors differ: the collider form loads 0.7,
    // 0.01 and 0 from the default record, while the ray form still shows grass with 0.6, 0.02 and
    // 0.5.
    for (const Case& c : {Case{false, TavroSkidmarks::kDefault, 0.7f, 0.01f, 0.0f, true},
                          Case{true, TavroSkidmarks::kDefault, 0.6f, 0.02f, 0.5f, true}}) {
        Surfaces s;
        // The grass contact has to come first, because it gives the wheel the factors that the ray
        // form is expected to keep.
        s.wheel->UpdatePhysicsMaterialFactors(s.On(s.grass));
        ASSERT_EQ(s.wheel->materialIndex, TavroSkidmarks::kGrass);
        if (c.rayForm) {
            s.wheel->UpdatePhysicsMaterialFactors(s.On(s.unknown));
        } else {
            s.wheel->UpdatePhysicsMaterialFactors(s.ColliderHit(s.unknown));
        }
        EXPECT_EQ(s.wheel->materialIndex, c.index) << c.rayForm;
        EXPECT_FLOAT_EQ(s.wheel->materialFriction, c.friction) << c.rayForm;
        EXPECT_FLOAT_EQ(s.wheel->rollingFriction, c.rolling) << c.rayForm;
        EXPECT_FLOAT_EQ(s.wheel->materialBumpFactor, c.bump) << c.rayForm;
        // A null lastMaterial means the next contact is searched even if it is the same material
        // again.
        EXPECT_EQ(s.wheel->lastMaterial == nullptr, c.searchesAgain) << c.rayForm;
    }
    // A track-like unknown material (dynamic friction exactly 1) is not searched again.
    Surfaces s;
    s.wheel->UpdatePhysicsMaterialFactors(s.On(std::make_shared<engine::PhysicMaterial>("Dirt", 1.0f)));
    EXPECT_NE(s.wheel->lastMaterial, nullptr);
}

TEST(SurfaceRecords, AStaySearchesNothingAndNoMaterialFallsBack)
{
    Surfaces s;
    s.wheel->UpdatePhysicsMaterialFactors(s.On(s.grass));
    // Changing the record after the match makes a second search visible: it would bring 0.9 to the
    // wheel, whereas a skipped one leaves the 0.02 copied at the first contact.
    s.holder->grassPhysicMaterial.rollingResistCoef = 0.9f;
    s.wheel->UpdatePhysicsMaterialFactors(s.On(s.grass));
    EXPECT_FLOAT_EQ(s.wheel->rollingFriction, 0.02f) << "still on the last match: no new search";

    s.wheel->UpdatePhysicsMaterialFactors(s.On(nullptr));
    EXPECT_EQ(s.wheel->materialIndex, TavroSkidmarks::kDefault);
    EXPECT_FLOAT_EQ(s.wheel->materialFriction, 0.7f);
    EXPECT_EQ(s.wheel->lastMaterial, nullptr);

    // With the holder gone even the default record is out of reach, so the friction goes from its
    // 0.7 to 1 and the other factors to 0.
    s.wheel->skidmarks.Reset();
    s.wheel->UpdatePhysicsMaterialFactors(s.On(nullptr));
    EXPECT_FLOAT_EQ(s.wheel->materialFriction, 1.0f) << "no holder: the hard fallback";
    EXPECT_FLOAT_EQ(s.wheel->rollingFriction, 0.0f);
    EXPECT_FLOAT_EQ(s.wheel->materialBumpFactor, 0.0f);
    EXPECT_FLOAT_EQ(s.wheel->materialSinkFactor, 0.0f);
}

} // namespace
