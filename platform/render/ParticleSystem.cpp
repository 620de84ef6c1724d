/*
 * Simulates particles on the CPU, one step per Update. Simulate ages and moves the living ones,
 * tests their paths for hits, removes the dead, tells the listeners and only then emits new ones,
 * which therefore first move in the next step. Hits stay readable through GetCollisionEvents until
 * the next step clears them.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace render {

using engine::Color;
using engine::Vector3;

void ParticleSystem::Awake()
{
    if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(engine::Time::deltaTime()); }

// Seeds on the first draw, so a seed set before then takes effect and later changes do not. The 24
// bits kept fit a float exactly, so the result never rounds up to 1.
float ParticleSystem::Uniform()
{
    if (!seeded_) {
        random_.seed(seed);
        seeded_ = true;
    }
    // mt19937 output is the same on every platform; map it to [0, 1) by hand.
    return static_cast<float>(random_() >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count)
{
    const Vector3 origin = transform().position();
    const engine::Quaternion rotation = transform().rotation();
    // Drawing the cosine evenly, not the angle, avoids crowding at the axis. A spread of 60 gives
    // cosSpread 0.5, and a draw of 0.5 then gives cosTheta 0.75, about 41 degrees. A spread of 0
    // fires straight along local z; 180 covers the whole sphere.
    const float cosSpread = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * engine::Mathf::Deg2Rad);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction spread evenly over the cap of the cone.
        const float cosTheta = 1.0f - Uniform() * (1.0f - cosSpread);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = Uniform() * engine::Mathf::PI * 2.0f;
        const Vector3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
        State p;
        p.position = origin;
        p.velocity = rotation * local * startSpeed;
        // The minimum keeps the division by lifetime in ToDraw valid.
        p.lifetime = std::max(startLifetime, 1e-3f);
        particles_.push_back(p);
    }
}

void ParticleSystem::EmitAt(Vector3 position, Vector3 velocity)
{
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    State p;
    p.position = position;
    p.velocity = velocity;
    p.lifetime = std::max(startLifetime, 1e-3f);
    particles_.push_back(p);
}

int ParticleSystem::GetCollisionEvents(const engine::GameObject& other, std::vector<ParticleCollisionEvent>& events) const
{
    events.clear();
    for (const Hits& hit : hits_) {
        if (hit.object.get() == &other) events = hit.events;
    }
    return static_cast<int>(events.size());
}

void ParticleSystem::Collide(State& p, Vector3 from)
{
    Vector3 point;
    engine::GameObject* object = collisionQuery(from, p.position, point);
    if (!object) return;
    // Hits are grouped by object, so several particles striking one object in a step lead to one
    // notification with several events.
    auto hit = std::find_if(hits_.begin(), hits_.end(), [object](const Hits& h) { return h.object.get() == object; });
    if (hit == hits_.end()) {
        hits_.push_back({engine::Ref<engine::GameObject>(object), {}});
        hit = hits_.end() - 1;
    }
    hit->events.push_back({point, p.velocity});
    // Only marked here, because Simulate is still looping over the particles; its erase_if removes
    // it afterwards.
    p.age = p.lifetime; // the particle ends where it hit
}

void ParticleSystem::NotifyHits()
{
    // Listeners may destroy or change objects; each hit object is told once, in hit order.
    for (std::size_t i = 0; i < hits_.size(); ++i) {
        engine::GameObject* object = hits_[i].object.get();
        // An earlier listener may have destroyed this object.
        if (!object) continue;
        for (auto* listener : object->GetComponents<ParticleCollisionListener>()) listener->OnParticleCollision(*this);
    }
}

void ParticleSystem::Clear()
{
    particles_.clear();
    pending_ = 0.0f;
}

void ParticleSystem::Simulate(float deltaTime)
{
    // A zero step, as when time is paused, leaves particles and recorded hits as they were.
    if (deltaTime <= 0.0f) return;
    const Vector3 gravity = Vector3::down * (9.81f * gravityModifier * deltaTime);
    hits_.clear();
    for (State& p : particles_) {
        p.age += deltaTime;
        // Velocity changes before position, so this step's movement already includes its gravity.
        p.velocity += gravity;
        const Vector3 from = p.position;
        p.position += p.velocity * deltaTime;
        if (collisionQuery && p.age < p.lifetime) Collide(p, from);
    }
    std::erase_if(particles_, [](const State& p) { return p.age >= p.lifetime; });
    // Runs after the loop and the removal, so a listener that emits particles does not disturb an
    // iteration over them.
    NotifyHits();
    if (emitting_ && emissionRate > 0.0f) {
        // Carries the fraction over: a rate of 10 with a step of 0.25 gives 2.5, so two are
        // emitted and 0.5 waits.
        pending_ += emissionRate * deltaTime;
        const int count = static_cast<int>(pending_);
        pending_ -= static_cast<float>(count);
        Emit(count);
    }
}

ParticleDraw ParticleSystem::ToDraw() const
{
    ParticleDraw draw;
    draw.texture = texture;
    draw.blend = blend;
    draw.particles.reserve(particles_.size());
    for (const State& p : particles_) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        draw.particles.push_back({p.position, startSize + (endSize - startSize) * t, Color::Lerp(startColor, endColor, t)});
    }
    return draw;
}

} // namespace render
