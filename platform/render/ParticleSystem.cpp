#include "platform/render/ParticleSystem.h"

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
        p.lifetime = std::max(startLifetime, 1e-3f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Clear()
{
    particles_.clear();
    pending_ = 0.0f;
}

void ParticleSystem::Simulate(float deltaTime)
{
    if (deltaTime <= 0.0f) return;
    const Vector3 gravity = Vector3::down * (9.81f * gravityModifier * deltaTime);
    for (State& p : particles_) {
        p.age += deltaTime;
        p.velocity += gravity;
        p.position += p.velocity * deltaTime;
    }
    std::erase_if(particles_, [](const State& p) { return p.age >= p.lifetime; });
    if (emitting_ && emissionRate > 0.0f) {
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
