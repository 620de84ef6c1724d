/*
 * Turns the slip of a car's wheels into per-wheel effect state, and that state into flying mud. In
 * each physics step the effects component asks its controller to be followed and afterwards
 * rebuilds one entry per wheel. Once a frame the emitter reads those entries for each car it knows
 * and hands particles to its particle system. That system calls back into the emitter to learn
 * whether a particle's path enters a car body. The emitter's Awake must run before its Update,
 * which uses the particle system unchecked.
 */
#include "platform/vehiclephysics/VehicleTireEffects.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/vehiclephysics/VehicleController.h"

#include <algorithm>
#include <cmath>

namespace vehiclephysics {

void VehicleTireEffects::Awake()
{
    controller_ = GetComponent<VehicleController>();
}

void VehicleTireEffects::FixedUpdate()
{
    if (controller_ != nullptr) {
        // AfterVehicleStep uses controller_ without a test, so this check is what keeps a
        // component without a controller from being followed.
        controller_->FollowStep(*this);
    }
}

void VehicleTireEffects::AfterVehicleStep()
{
    const auto& wheels = controller_->wheelData();
    effects_.resize(wheels.size());
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const WheelData& w = wheels[i];
        TireEffect& e = effects_[i];
        // The floor of 0.01 keeps the division defined when fullSlip is not above minSlip. With
        // the defaults 1 and 6 the range is 5, so a slip of 3.5 gives intensity 0.5.
        const float range = std::max(0.01f, fullSlip - minSlip);
        e.intensity = w.grounded ? std::clamp((w.combinedTireSlip - minSlip) / range, 0.0f, 1.0f) : 0.0f;
        e.marking = e.intensity > 0.0f;
        e.throwing = e.marking && throwDirt;
        e.position = w.hit.point;
        e.normal = w.hit.normal;
        e.velocity = w.contactVelocity;
    }
}

} // namespace vehiclephysics

namespace vehiclephysics {

namespace {

// Where the segment from a (outside the box) first enters the box: the fraction along it.
bool EntersBox(const engine::Bounds& box, engine::Vector3 a, engine::Vector3 b, float& t)
{
    // Clips the segment against the box one axis at a time, narrowing the stretch between enter
    // and leave. For a box from -1 to 1 and a segment from x = -3 to x = 1 through its middle, the
    // x axis gives 0.5 and 1, so t is 0.5.
    const engine::Vector3 lo = box.center - box.extents;
    const engine::Vector3 hi = box.center + box.extents;
    const float from[3] = {a.x, a.y, a.z};
    const float to[3] = {b.x, b.y, b.z};
    const float min[3] = {lo.x, lo.y, lo.z};
    const float max[3] = {hi.x, hi.y, hi.z};
    bool inside = true;
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = to[axis] - from[axis];
        if (from[axis] < min[axis] || from[axis] > max[axis]) inside = false;
        // No movement along this axis, so there is nothing to divide by: the segment lies either
        // wholly beside the box or between these two faces for its whole length.
        if (std::abs(d) < 1e-9f) {
            if (from[axis] < min[axis] || from[axis] > max[axis]) return false;
            continue;
        }
        float t0 = (min[axis] - from[axis]) / d;
        float t1 = (max[axis] - from[axis]) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // Mud leaving the body it was thrown from does not hit it.
    if (inside) return false;
    t = enter;
    return true;
}

// A small generator of the emitter's own, so the mud never moves the game's random sequences.
float Jitter(std::uint32_t& state)
{
    // The multiplication wraps at 32 bits. The result uses the upper 24 bits, because the low bits
    // of such a generator repeat quickly and 24 bits fit a float exactly, keeping it below 1.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

} // namespace

void VehicleTireParticleEmitter::Awake()
{
    auto* existing = GetComponent<render::ParticleSystem>();
    render::ParticleSystem& system = existing ? *existing : gameObject().AddComponent<render::ParticleSystem>();
    system.playOnAwake = false;
    system.Stop();
    system.maxParticles = 600;
    system.startLifetime = 1.2f;
    system.startSize = 0.22f;
    system.endSize = 0.12f;
    system.gravityModifier = 1.0f;
    // The query holds a plain pointer to this emitter, so it must not be called once the emitter
    // is gone.
    system.collisionQuery = [this](engine::Vector3 from, engine::Vector3 to, engine::Vector3& point) {
        return FirstBodyEntered(from, to, point);
    };
    particles_ = &system;
}

void VehicleTireParticleEmitter::FindCars()
{
    sinceSearch_ = 0.0f;
    std::vector<Car> found;
    // Cars are root objects of the race's scene: a look at each root is enough.
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) {
        auto* effects = root->activeInHierarchy() ? root->GetComponent<VehicleTireEffects>() : nullptr;
        if (!effects) continue;
        Car car;
        car.effects = effects;
        for (const Car& known : cars_) {
            // A known car is taken over whole, with its body and the particle fractions it is
            // owed; a fresh entry would lose them at each search. Cars no longer found drop out
            // with the old list.
            if (known.effects.get() == effects) car = known;
        }
        // A car without a solid box still throws mud but cannot be hit; the next search looks
        // again.
        if (!car.body) {
            for (engine::BoxCollider* box : effects->GetComponentsInChildren<engine::BoxCollider>()) {
                if (!box->isTrigger()) {
                    car.body = box;
                    break;
                }
            }
        }
        found.push_back(std::move(car));
    }
    cars_ = std::move(found);
}

engine::GameObject* VehicleTireParticleEmitter::FirstBodyEntered(engine::Vector3 from, engine::Vector3 to, engine::Vector3& point) const
{
    engine::GameObject* nearest = nullptr;
    // EntersBox gives fractions from 0 to 1, so the first hit beats this start value.
    float best = 2.0f;
    for (const Car& car : cars_) {
        if (!car.body || !car.effects) continue;
        float t = 0.0f;
        if (EntersBox(car.body->bounds(), from, to, t) && t < best) {
            best = t;
            nearest = &car.effects->gameObject();
        }
    }
    if (nearest) point = engine::Vector3::Lerp(from, to, best);
    return nearest;
}

void VehicleTireParticleEmitter::Update()
{
    const float dt = engine::Time::deltaTime();
    sinceSearch_ += dt;
    // sinceSearch_ starts huge, so the first Update searches at once. Later searches come about a
    // second apart, and a new car may wait that long before it throws mud.
    if (sinceSearch_ >= 1.0f) FindCars();
    render::ParticleSystem& system = *particles_;
    system.startColor = color;
    system.endColor = engine::Color(color.r, color.g, color.b, 0.0f);
    if (dt <= 0.0f) return;
    for (Car& car : cars_) {
        if (!car.effects) continue;
        const std::vector<TireEffect>& effects = car.effects->effects();
        car.owed.resize(effects.size(), 0.0f);
        const engine::Transform& frame = car.effects->transform();
        // A seed of the car and the frame: the same race throws the same mud.
        std::uint32_t state = static_cast<std::uint32_t>(engine::Time::frameCount()) * 2654435761u +
                              static_cast<std::uint32_t>(&car - cars_.data()) * 40503u;
        for (std::size_t w = 0; w < effects.size(); ++w) {
            const TireEffect& e = effects[w];
            if (!e.throwing) {
                car.owed[w] = 0.0f;
                continue;
            }
            // Fractions carry over between frames, so the rate does not depend on the frame rate.
            // At 30 per second, intensity 0.5 and a 0.02 s frame, 0.3 is added each time: the
            // fourth frame reaches 1.2, emits one and keeps 0.2.
            car.owed[w] += particlesPerSecond * e.intensity * dt;
            while (car.owed[w] >= 1.0f) {
                car.owed[w] -= 1.0f;
                // With the default speeds the mud leaves 5 to 10 m/s backwards, 1.5 to 4.5 upwards
                // and up to 1.5 to either side, on top of the contact patch's own velocity.
                const engine::Vector3 velocity = e.velocity - frame.forward() * (throwSpeed * (0.5f + 0.5f * e.intensity)) +
                                                 engine::Vector3::up * (liftSpeed * (0.5f + Jitter(state))) +
                                                 frame.right() * ((Jitter(state) - 0.5f) * 3.0f);
                system.EmitAt(e.position + e.normal * 0.15f, velocity);
            }
        }
    }
}

} // namespace vehiclephysics
