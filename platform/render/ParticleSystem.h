#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Frame.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace render {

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

    void Play() { emitting_ = true; }
    void Stop() { emitting_ = false; }
    bool isEmitting() const { return emitting_; }
    // Emits count particles at once, whether or not the system is emitting.
    void Emit(int count);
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

    std::vector<State> particles_;
    float pending_ = 0.0f; // fraction of a particle owed to the emission rate
    bool emitting_ = false;
    std::mt19937 random_;
    bool seeded_ = false;
};

} // namespace render
