// The wheel's tyre: the Magic Formula forces from the a (lateral) and b (longitudinal)
// coefficient tables, their combination under combined slip, and the tables of peak slip by
// load that normalise the slips. Loads enter the formulas in kilonewtons, slip ratio in percent,
// angles in degrees; every force is scaled by the surface's friction factor.

#include "vehicle/TavroWheel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kEpsilon = engine::Mathf::Epsilon;
// The peak searches give up past these (a tyre without a positive peak, or no load): a slip
// angle of 90 degrees, a slip ratio of 1.
constexpr int kMaxAngleSteps = 1571;
constexpr int kMaxSlipSteps = 1000;

// A table shorter than the formula needs reads as zeros instead of past its end.
float Coefficient(const std::vector<float>& table, std::size_t i)
{
    return i < table.size() ? table[i] : 0.0f;
}

} // namespace

std::array<float, 15> TavroWheel::DefaultA()
{
    // By index in CalcLateralForce: 0 is the shape, 1 and 2 the peak, 3 to 5 the stiffness, 6 and
    // 7 the curvature, 8 to 10 the horizontal shift, 11 to 13 the vertical shift.
    return {1.799f, 0.0f, 1688.0f, 4140.0f, 6.026f, 0.0f, -0.3589f, 1.0f, 0.0f, -0.006111f, -0.03244f, 0.0f, 0.0f, 0.0f, 0.0f};
}

std::array<float, 14> TavroWheel::DefaultB()
{
    // With entries 1, 3 and 5 at zero, the peak friction and stiffness factor do not change with
    // load: B = 229 / (1.65 * 1688), about 0.082.
    return {1.65f, 0.0f, 1688.0f, 0.0f, 229.0f, 0.0f, 0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
}

std::vector<float> TavroWheel::DefaultC()
{
    return {2.2f,   -3.9f, -3.9f,  -1.26f,  -8.2f, 0.025f, 0.0f, 0.044f,  -0.58f,
            0.18f, 0.043f, 0.048f, -0.0035f, -0.18f, 0.14f, -1.029f, 0.27f, -1.1f};
}

void TavroWheel::SetACoefficients(const std::vector<float>& coef)
{
    // Runs before the size test, so even a rejected call leaves the fifteen entries that the copy
    // relies on.
    if (a.size() < 15) a.assign(15, 0.0f);
    if (coef.size() < 15) return;
    if (running_) {
        // Entry 2 sets the peak grip, and wear is measured against its original value, so a live
        // change must move that reference too.
        originala2 = coef[2];
        StartStep();
    }
    std::copy(coef.begin(), coef.begin() + static_cast<std::ptrdiff_t>(std::min(coef.size(), a.size())), a.begin());
}

void TavroWheel::SetBCoefficients(const std::vector<float>& coef)
{
    if (b.size() < 14) b.assign(14, 0.0f);
    // The upper bound keeps the copy inside b. A shorter table is accepted and overwrites only the
    // leading entries.
    if (coef.size() > 14) return;
    if (running_ && coef.size() > 2) {
        originalB2 = coef[2];
        StartStep();
    }
    std::copy(coef.begin(), coef.end(), b.begin());
}

void TavroWheel::SetCCoefficients(const std::vector<float>& coef)
{
    if (coef.size() < 18) return;
    cCoefficients.assign(coef.begin(), coef.begin() + 18);
}

float TavroWheel::CalcLongitudinalForce(float load, float slip)
{
    const std::vector<float>& k = b;
    const float Fz = load * 0.001f;
    // In newtons per kilonewton, so 1688 means a friction of 1.688; a load of 3000 N gives D = 3 *
    // 1688 = 5064 N.
    const float peak = Coefficient(k, 1) * Fz + Coefficient(k, 2);
    const float C = Coefficient(k, 0);
    const float D = Fz * peak;
    // The load cancels out of BCD / (C * D), which keeps B finite at zero load. Friction is left
    // out here, so the slope at zero slip grows with the surface's friction.
    const float B = (Coefficient(k, 3) * Fz + Coefficient(k, 4)) * std::exp(-Coefficient(k, 5) * Fz) / (C * peak);
    const float E = Coefficient(k, 6) * Fz * Fz + Coefficient(k, 7) * Fz + Coefficient(k, 8);
    const float Sh = Coefficient(k, 9) * Fz + Coefficient(k, 10);
    const float x = B * (100.0f * slip + Sh);
    const float F = materialFriction * D * std::sin(C * std::atan(x - E * (x - std::atan(x))));
    const float staticLoad = Fn * 0.001f;
    // A side result rated at the static load Fn, not at the load passed in, so the peak searches
    // with their trial loads do not disturb it.
    friction1 = materialFriction * (staticLoad * (Coefficient(k, 1) * staticLoad + Coefficient(k, 2))) / (Fn * 1.3f);
    return F;
}

float TavroWheel::CalcLateralForce(float load, float alpha, float gamma)
{
    const std::vector<float>& k = a;
    const float Fz = load * 0.001f;
    const float D = materialFriction * (Coefficient(k, 1) * Fz * Fz + Coefficient(k, 2) * Fz);
    const float C = Coefficient(k, 0);
    // Cornering stiffness per degree. The sine reaches 1 where Fz equals entry 4, so the default
    // table peaks at 4140 for 6.026 kN and falls off on both sides; camber lowers it.
    const float BCD = Coefficient(k, 3) * std::sin(2.0f * std::atan(Fz / Coefficient(k, 4))) *
                      (1.0f - Coefficient(k, 5) * std::fabs(gamma));
    // D already holds the friction, so it cancels in B * C * D: a slippery surface lowers the peak
    // but not the initial slope. At zero load this is 0 / 0, and CombinedForce turns the NaN into
    // no force.
    const float B = BCD / (C * D);
    const float E = Coefficient(k, 6) * Fz + Coefficient(k, 7);
    // The camber terms fade in with the wheel's speed.
    const float fade = std::clamp(std::fabs(angularVelocity * radius) * 100.0f, 0.0f, 1.0f);
    float Sh = 0.0f;
    float Sv = 0.0f;
    // Old suspension has no horizontal shift and takes camber by size alone; the others keep its
    // sign, so leaning the other way pushes the other way.
    if (suspensionType != SuspensionType::Old) {
        Sh = Coefficient(k, 8) * gamma + Coefficient(k, 9) * Fz + Coefficient(k, 10);
        Sv = Coefficient(k, 13) + Fz * (Coefficient(k, 12) + Coefficient(k, 11) * Fz * fade * gamma);
    } else {
        Sv = Coefficient(k, 13) + Coefficient(k, 12) * Fz - Coefficient(k, 11) * Fz * std::fabs(fade * gamma);
    }
    const float x = B * (alpha + Sh);
    const float F = Sv + D * std::sin(C * std::atan(x - E * (x - std::atan(x))));
    const float staticLoad = Fn * 0.001f;
    friction = materialFriction * (staticLoad * (Coefficient(k, 1) * staticLoad + Coefficient(k, 2))) / (Fn * 1.3f);
    return F;
}

engine::Vector3 TavroWheel::CombinedForce(float Fz, float slip, float alpha)
{
    // 1 means the slip of peak force, so UpdateMaxSlips must have run for the current load. The
    // clamps limit how far past the peak the curves are read.
    unitSlip = std::clamp(slip / maxSlip, -slipRatioClamp, slipRatioClamp);
    unitAngle = std::clamp(alpha / maxAngle, -slipAngleClamp, slipAngleClamp);
    const float rho = std::sqrt(unitAngle * unitAngle + unitSlip * unitSlip);
    const float rhoSlip = std::clamp(rho, 0.0f, slipRatioClamp);
    const float rhoAngle = std::clamp(rho, 0.0f, slipAngleClamp);
    // Also catches a NaN slip (0 / 0), for which the comparison fails.
    if (!(rho > kEpsilon)) return engine::Vector3::zero;

    // The force opposes the contact patch's slip.
    const engine::Vector3 d = -LVelocity.normalized();
    engine::Vector3 result;
    // Mode 0 reads both curves at the combined slip and splits them by direction: unit slips 0.6
    // and 0.8 give rho 1, so both are read at their peak. The other mode reads each curve at its
    // own slip and lays the total along d.
    if (tyreMode == 0) {
        const float lateral = multiplierFY * CalcLateralForce(Fz, rhoAngle * maxAngle, calcCamberAngle);
        const float longitudinal = multiplierFX * CalcLongitudinalForce(Fz, rhoSlip * maxSlip);
        // The absolute values leave the sign to d alone.
        result = {d.x * std::fabs(lateral), 0.0f, d.z * std::fabs(longitudinal)};
    } else {
        const float lateral = multiplierFY * CalcLateralForce(Fz, unitAngle * maxAngle, calcCamberAngle);
        const float longitudinal = multiplierFX * CalcLongitudinalForce(Fz, unitSlip * maxSlip);
        result = d * engine::Vector3(lateral, 0.0f, longitudinal).magnitude();
    }
    if (std::isnan(result.x) || std::isnan(result.z)) return engine::Vector3::zero;
    Fx = result.z;
    Fy = result.x;
    return result;
}

std::pair<float, float> TavroWheel::CalcMaxLongitudinalLateralSlips(float load)
{
    // Lateral: the last angle at which the force still rose, once it has become positive.
    float peakAngle = 0.0f;
    float previous = 0.0f;
    for (int step = 1; step <= kMaxAngleSteps; ++step) {
        const float angle = static_cast<float>(step) * 0.001f;
        // Tries angles in steps of 0.001 rad, passed on in degrees. A NaN force fails both tests
        // below, so the search runs out and reports 0.
        const float force = CalcLateralForce(load, angle * kRadToDeg, CamberAngle);
        if (force > previous) {
            previous = force;
        } else if (previous > 0.0f) {
            // Steps back to the last rising angle: a first drop at step 121 gives 0.120 rad, about
            // 6.9 degrees.
            peakAngle = (angle - 0.001f) * kRadToDeg;
            break;
        }
    }

    // Longitudinal: the last slip ratio with an increase.
    float peakSlip = 0.0f;
    const float first = CalcLongitudinalForce(load, 0.001f);
    if (first > 0.0f) {
        peakSlip = 0.001f;
        float best = first;
        for (int step = 2; step <= kMaxSlipSteps; ++step) {
            const float slip = static_cast<float>(step) * 0.001f;
            const float force = CalcLongitudinalForce(load, slip);
            // Written as a negation so that a NaN ends the search as well.
            if (!(force > best)) break;
            best = force;
            peakSlip = slip;
        }
    }
    return {peakAngle, peakSlip};
}

void TavroWheel::InitSlipMaxima()
{
    const std::size_t n = slipA.size();
    for (std::size_t i = 0; i < n && i < slipR.size(); ++i) {
        // Entry i stands for i + 1 equal shares of the full spring force: with 10 entries and
        // 10000 N, entry 0 is 1000 N and entry 9 is 10000 N.
        const float load = static_cast<float>(i + 1) * fullCompressionSpringForce / static_cast<float>(n);
        std::tie(slipA[i], slipR[i]) = CalcMaxLongitudinalLateralSlips(load);
    }
}

void TavroWheel::UpdateMaxSlips()
{
    const float N = normalForce;
    const float F = fullCompressionSpringForce;
    const int n = static_cast<int>(std::min(slipA.size(), slipR.size()));
    if (n == 0) return;
    const float scaled = N * static_cast<float>(n) / F;
    // Clamped before the cast, since converting an out-of-range float to int is undefined. A zero
    // spring force gives infinity or NaN and selects the last entry.
    const int j = std::isfinite(scaled) ? static_cast<int>(std::clamp(scaled, -1.0f, static_cast<float>(n))) : n;
    if (j <= 0) {
        maxSlip = slipR[0];
        maxAngle = slipA[0];
    } else if (j > n - 2) {
        maxSlip = slipR[static_cast<std::size_t>(n - 1)];
        maxAngle = slipA[static_cast<std::size_t>(n - 1)];
    } else {
        const auto at = static_cast<std::size_t>(j);
        const float t = (N - F * static_cast<float>(j) / static_cast<float>(n)) / (F * static_cast<float>(j + 1) / static_cast<float>(n));
        maxSlip = engine::Mathf::Lerp(slipR[at], slipR[at + 1], t);
        maxAngle = engine::Mathf::Lerp(slipA[at], slipA[at + 1], t);
    }
    // Unscaled copies, from which TyreTemperatureAndWear derives the worn or cold values.
    maxSlipLower = maxSlip;
    maxAngleLower = maxAngle;
}
