#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Frame.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace engine {
class GameObject;
}

namespace render {

class ParticleSystem;

// One particle that hit an object this step: where its path met the object, and how fast it flew.
struct ParticleCollisionEvent {
    engine::Vector3 intersection;
    engine::Vector3 velocity;
};

// A component of an object that particles can hit: told once per step and system in which
// particles of that system hit the object; GetCollisionEvents gives the hits.
class ParticleCollisionListener {
public:
    virtual ~ParticleCollisionListener() = default;
    virtual void OnParticleCollision(ParticleSystem& system) = 0;
};

// Simple particles simulated in world space: emitted from the object's position into a cone
// around its forward, they fly, fall with gravity and blend their size and colour from start
// to end over their life. Time is the engine's scaled frame time, so a paused game freezes
// them; the random sequence starts from seed, so runs repeat.
class ParticleSystem : public engine::Behaviour {
public:
    bool playOnAwake = true;
    float emissionRate = 10.0f; // particles per second while emitting
    int maxParticles = 1000;
    float startLifetime = 1.0f; // seconds
    float startSpeed = 5.0f;    // metres per second
    float spreadAngle = 25.0f;  // half-angle of the emission cone, degrees
    float startSize = 0.5f;
    float endSize = 0.5f;
    engine::Color startColor = engine::Color::white;
    engine::Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gravityModifier = 0.0f; // times 9.81 m/s² downward
    std::shared_ptr<const Texture> texture;
    BlendMode blend = BlendMode::Transparent;
    std::uint32_t seed = 1;

    // Where a particle's path of this step (from, to) first enters an object: the object, with
    // the point. Unset, or null returned: the particle flies on. A particle that hits dies there.
    std::function<engine::GameObject*(engine::Vector3 from, engine::Vector3 to, engine::Vector3& point)> collisionQuery;

    void Play() { emitting_ = true; }
    void Stop() { emitting_ = false; }
    bool isEmitting() const { return emitting_; }
    // Emits count particles at once, whether or not the system is emitting.
    void Emit(int count);
    // Emits one particle at a world position with a world velocity.
    void EmitAt(engine::Vector3 position, engine::Vector3 velocity);
    // The hits of the last step on that object, into events (cleared first); their count.
    int GetCollisionEvents(const engine::GameObject& other, std::vector<ParticleCollisionEvent>& events) const;
    void Clear();
    std::size_t particleCount() const { return particles_.size(); }

    // Advances the simulation; Update calls it with the frame time.
    void Simulate(float deltaTime);
    ParticleDraw ToDraw() const;

    void Awake() override;
    void Update() override;

private:
    struct State {
        engine::Vector3 position;
        engine::Vector3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    float Uniform();
    void Collide(State& particle, engine::Vector3 from);
    void NotifyHits();

    struct Hits {
        engine::Ref<engine::GameObject> object;
        std::vector<ParticleCollisionEvent> events;
    };

    std::vector<State> particles_;
    std::vector<Hits> hits_;
    float pending_ = 0.0f; // fraction of a particle owed to the emission rate
    bool emitting_ = false;
    std::mt19937 random_;
    bool seeded_ = false;
};

} // namespace render
