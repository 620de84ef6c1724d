// The three suspension geometries the car visual effects use to place the visible wheel:
// a hub on a hinged arm, a strut, and a double wishbone. Points are in the wheel's local space;
// d is the displacement fraction (the wheel's compression) and travel the suspension travel.

#include "vehicle/TavroWheel.h"

#include <cmath>

namespace {

constexpr float kRadToDeg = 57.29578f;

// The angle from the law of cosines, 0 when it is not a number (a side longer than the others
// allow), signed by which way the hub moved.
float SignedHingeAngle(float arm, float h)
{
    const float theta = TavroWheel::angle_from_sides(arm, arm, h) * engine::Mathf::Sign(h);
    return std::isnan(theta) ? 0.0f : theta;
}

} // namespace

float TavroWheel::angle_from_sides(float a, float h, float o)
{
    return std::acos((a * a + h * h - o * o) / (2.0f * a * h));
}

float TavroWheel::side_from_angle(float theta, float a, float h)
{
    return std::sqrt(a * a + h * h - 2.0f * a * h * std::cos(theta));
}

engine::Vector3 TavroWheel::RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot, engine::Vector3 angles)
{
    return pivot + engine::Quaternion::Euler(angles) * (point - pivot);
}

void TavroWheel::TavroBasicSuspension::Init(engine::Vector3 localPos)
{
    hinge_arm = wheel_hub - hinge_anchor;
    hinge_radius = hinge_arm.magnitude();
    hinge_anchor1 = hinge_anchor + (localPos - wheel_hub);
}

engine::Vector3 TavroWheel::TavroBasicSuspension::GetWheelPosition(float d, float travel) const
{
    return hinge_anchor1 + (hinge_arm + engine::Vector3::up * (d * travel)).normalized() * hinge_radius;
}

void TavroWheel::TavroMacPhersonSuspension::Init()
{
    tempEnd = end;
    hinge_end = end - hinge;
    end_top = top - end;
    hinge_end_magnitude = hinge_end.magnitude();
    rotaxis = engine::Vector3::Cross(-hinge_end, end_top).normalized();
}

engine::Vector3 TavroWheel::TavroMacPhersonSuspension::GetWheelPosition(float d, float travel, engine::Vector3 p, bool isLeft)
{
    const float h = d * travel - (p.y - hinge.y);
    const float theta = SignedHingeAngle(hinge_end_magnitude, h);
    tempEnd = RotatePointAroundPivot(end, hinge, rotaxis * (-theta) * kRadToDeg);
    hinge_end = tempEnd - hinge;
    rotaxis = engine::Vector3::Cross(-hinge_end, end_top).normalized();
    const engine::Vector3 v = top - tempEnd;
    const float beta = std::atan2(v.x, v.y);
    const engine::Vector3 q = RotatePointAroundPivot(p, hinge, rotaxis * theta * kRadToDeg);
    localwheelpos = {q.x, (d - 1.0f) * travel, q.z};
    mountrot = engine::Quaternion::AngleAxis(beta * kRadToDeg * (isLeft ? -1.0f : 1.0f), rotaxis);
    return localwheelpos;
}

void TavroWheel::TavroWishboneSuspension::Init()
{
    rel_lc_lh = lo_hub - lo_ch0;
    rel_uc_uh = up_hub - up_ch0;
    rel_lc_lh_magnitude = rel_lc_lh.magnitude();
    rel_uc_uh_magnitude = rel_uc_uh.magnitude();
    rel_lh_uh = up_hub - lo_hub;
    axiswd = (engine::Vector3::Cross(-rel_lc_lh, rel_lh_uh) * 100.0f).normalized();
}

engine::Vector3 TavroWheel::TavroWishboneSuspension::GetWheelPosition(float d, engine::Vector3 p, float travel, bool isLeft)
{
    const float h = d * travel - (p.y - lo_ch0.y);
    const float upper = SignedHingeAngle(rel_uc_uh_magnitude, h);
    const float lower = SignedHingeAngle(rel_lc_lh_magnitude, h);
    rot_lo_hub = RotatePointAroundPivot(lo_hub, lo_ch0, axiswd * (-lower) * kRadToDeg);
    rot_up_hub = RotatePointAroundPivot(up_hub, up_ch0, axiswd * (-upper) * kRadToDeg);
    const engine::Vector3 v = rot_up_hub - rot_lo_hub;
    const float beta = std::atan2(v.x, v.y);
    const engine::Vector3 q = RotatePointAroundPivot(p, lo_ch0, axiswd * lower * kRadToDeg);
    localwheelpos = {q.x, (d - 1.0f) * travel, q.z};
    mountrot = engine::Quaternion::AngleAxis(beta * kRadToDeg * (isLeft ? -1.0f : 1.0f), axiswd);
    return localwheelpos;
}
