// The wheel's tyre: the Magic Formula forces against points worked out by hand from the
// default tables, the combination under combined slip, and the peak-slip tables by load.
#include "vehicle/TavroWheel.h"

#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TavroWheel& MakeWheel()
{
    auto& wheel = engine::GameObject::Create("Wheel").AddComponent<TavroWheel>();
    wheel.Fn = 2500.0f;
    return wheel;
}

struct ForcePoint {
    float load;
    float slip; // slip ratio, or slip angle in degrees
    float friction;
    float expected; // N, from the formulas by hand
};

TEST(TyreModel, LongitudinalForceFollowsTheFormula)
{
    engine::TestWorld world;
    TavroWheel& wheel = MakeWheel();
    const ForcePoint points[] = {
        {2500, 0.0f, 1.0f, 0.0f},        {2500, 0.02f, 1.0f, 1216.0f}, {2500, 0.05f, 1.0f, 3351.8f},
        {2500, 0.10f, 1.0f, 4023.4f},    {2500, -0.05f, 1.0f, -3351.8f}, {5000, 0.05f, 1.0f, 6703.6f},
        {2500, 0.05f, 0.5f, 1675.9f},
    };
    for (const ForcePoint& p : points) {
        wheel.materialFriction = p.friction;
        EXPECT_NEAR(wheel.CalcLongitudinalForce(p.load, p.slip), p.expected, 0.5f) << p.load << " N, slip " << p.slip;
    }
    // The side output: the surface's share of the peak friction at the static load.
    wheel.materialFriction = 1.0f;
    wheel.CalcLongitudinalForce(2500, 0.05f);
    EXPECT_NEAR(wheel.friction1, 2.5f * 1688.0f / (2500.0f * 1.3f), 1e-4f);
}

TEST(TyreModel, LateralForceFollowsTheFormula)
{
    engine::TestWorld world;
    TavroWheel& wheel = MakeWheel();
    const ForcePoint points[] = {
        {2500, 0.0f, 1.0f, 0.0f},     {2500, 1.0f, 1.0f, 2587.1f}, {2500, 2.0f, 1.0f, 3884.7f}, {2500, 5.0f, 1.0f, 3947.7f},
        {2500, -3.0f, 1.0f, -4214.7f}, {4000, 2.0f, 1.0f, 5844.5f}, {2500, 2.0f, 0.5f, 2071.8f},
    };
    for (const ForcePoint& p : points) {
        wheel.materialFriction = p.friction;
        EXPECT_NEAR(wheel.CalcLateralForce(p.load, p.slip, 0.0f), p.expected, 0.5f) << p.load << " N, " << p.slip << " deg";
    }
    // Away from the old suspension the camber shifts the curve once the wheel turns.
    wheel.materialFriction = 1.0f;
    wheel.suspensionType = TavroWheel::SuspensionType::Basic;
    wheel.angularVelocity = 10.0f;
    EXPECT_NEAR(wheel.CalcLateralForce(2500, 2.0f, 2.0f), 3850.3f, 0.5f);
}

TEST(TyreModel, CombinedForceSplitsByTheSlipDirectionAndGivesNothingForNoSlipOrNoNumber)
{
    engine::TestWorld world;
    TavroWheel& wheel = MakeWheel();
    wheel.maxSlip = 0.08f;
    wheel.maxAngle = 3.2f;
    wheel.Fx = 11.0f;
    wheel.Fy = 22.0f;

    // A pure slip angle still evaluates both forces at the same normalised slip; the slip
    // velocity's direction (3, 0, -4) alone splits them.
    wheel.LVelocity = {3.0f, 0.0f, -4.0f};
    const engine::Vector3 f = wheel.CombinedForce(2500.0f, 0.0f, 3.2f);
    const float lateral = std::fabs(wheel.CalcLateralForce(2500.0f, 3.2f, 0.0f));
    const float longitudinal = std::fabs(wheel.CalcLongitudinalForce(2500.0f, 0.08f));
    EXPECT_NEAR(f.x, -0.6f * lateral, 0.5f);
    EXPECT_NEAR(f.z, 0.8f * longitudinal, 0.5f);
    EXPECT_FLOAT_EQ(wheel.Fx, f.z);
    EXPECT_FLOAT_EQ(wheel.Fy, f.x);
    EXPECT_FLOAT_EQ(wheel.unitAngle, 1.0f);

    // The slips are clamped to 1.5 times their peaks.
    wheel.CombinedForce(2500.0f, 1.0f, -40.0f);
    EXPECT_FLOAT_EQ(wheel.unitSlip, 1.5f);
    EXPECT_FLOAT_EQ(wheel.unitAngle, -1.5f);

    wheel.Fx = 11.0f;
    wheel.Fy = 22.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [load, slip, angle] : {std::tuple{2500.0f, 0.0f, 0.0f}, std::tuple{nan, 0.05f, 2.0f},
                                            std::tuple{2500.0f, nan, 2.0f}}) {
        EXPECT_EQ(wheel.CombinedForce(load, slip, angle), engine::Vector3::zero) << load << " " << slip;
    }
    EXPECT_FLOAT_EQ(wheel.Fx, 11.0f) << "left as it was";
    EXPECT_FLOAT_EQ(wheel.Fy, 22.0f);
}

TEST(TyreModel, PeakSlipsAreSearchedOnceIntoTablesAndInterpolatedByLoad)
{
    engine::TestWorld world;
    TavroWheel& wheel = MakeWheel();
    const auto [angle, slip] = wheel.CalcMaxLongitudinalLateralSlips(2500.0f);
    EXPECT_NEAR(angle, 0.056f * 57.29578f, 1e-3f);
    EXPECT_NEAR(slip, 0.08f, 1e-5f);
    // No load: no positive force, no peak (the search gives up).
    const auto [noAngle, noSlip] = wheel.CalcMaxLongitudinalLateralSlips(0.0f);
    EXPECT_EQ(noAngle, 0.0f);
    EXPECT_EQ(noSlip, 0.0f);

    wheel.fullCompressionSpringForce = 5000.0f;
    wheel.InitSlipMaxima();
    // Entry i is the peak at (i + 1) percent of the full-compression force.
    for (const int i : {0, 49, 99}) {
        const auto [a, s] = wheel.CalcMaxLongitudinalLateralSlips(static_cast<float>(i + 1) * 50.0f);
        EXPECT_FLOAT_EQ(wheel.slipA[static_cast<std::size_t>(i)], a) << i;
        EXPECT_FLOAT_EQ(wheel.slipR[static_cast<std::size_t>(i)], s) << i;
    }

    struct Lookup {
        float load;
        std::size_t entry;
    };
    for (const Lookup& l : {Lookup{10.0f, 0}, Lookup{4950.0f, 99}, Lookup{6000.0f, 99}}) {
        wheel.normalForce = l.load;
        wheel.UpdateMaxSlips();
        EXPECT_FLOAT_EQ(wheel.maxSlip, wheel.slipR[l.entry]) << l.load;
        EXPECT_FLOAT_EQ(wheel.maxAngle, wheel.slipA[l.entry]) << l.load;
        EXPECT_FLOAT_EQ(wheel.maxSlipLower, wheel.maxSlip);
    }
    // Between entries j and j + 1 the blend runs by (N - F j / n) / (F (j + 1) / n).
    wheel.normalForce = 2525.0f;
    wheel.UpdateMaxSlips();
    const float t = (2525.0f - 5000.0f * 50.0f / 100.0f) / (5000.0f * 51.0f / 100.0f);
    EXPECT_NEAR(wheel.maxAngle, wheel.slipA[50] + (wheel.slipA[51] - wheel.slipA[50]) * t, 1e-5f);
}

TEST(TyreModel, CoefficientSettersTakeOnlyTablesOfTheirSize)
{
    engine::TestWorld world;
    TavroWheel& wheel = MakeWheel();
    wheel.SetBCoefficients({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(wheel.b[9], 10.0f);
    EXPECT_EQ(wheel.b[8], 9.0f);
    EXPECT_EQ(wheel.b[10], 0.0f) << "b10 and on keep their values";
    EXPECT_EQ(wheel.originalB2, 3.0f);
    wheel.SetBCoefficients(std::vector<float>(15, 1.0f));
    EXPECT_EQ(wheel.b[0], 1.0f) << "15 values are ignored";

    const std::vector<float> before = wheel.a;
    wheel.SetACoefficients(std::vector<float>(10, 1.0f));
    EXPECT_EQ(wheel.a, before) << "fewer than 15 values are ignored";
    wheel.SetACoefficients(std::vector<float>(15, 2.0f));
    EXPECT_EQ(wheel.a[14], 2.0f);

    EXPECT_EQ(wheel.cCoefficients.size(), 18u) << "the default aligning table when created";
    wheel.SetCCoefficients(std::vector<float>(17, 5.0f));
    EXPECT_EQ(wheel.cCoefficients[0], 2.2f);
}

} // namespace
