#pragma once

// Mud on a car: particles of mud that hit the car become mud on its paint (three amounts the
// skin shader blends in: the left half, the right half, and all over) and, on the player's car
// with the screen-mud setting on, splats on the player's screen; that car also gets muddier by
// itself as the race goes on. The visor button wipes the screen.

#include "platform/engine/Engine.h"
#include "platform/render/ParticleSystem.h"

#include <vector>

namespace engine {
class Collider;
}
class CarVisuals;

class DirtScript : public engine::Behaviour, public render::ParticleCollisionListener {
public:
    static constexpr float MIN_TIME_BETWEEN_PARTICLE_COLLISIONS = 0.5f;

    // The car's body collider, whose bounds map a hit to a place on the car; required.
    engine::Ref<engine::Collider> ColliderComponent;

    bool CanCleanVisor() const { return _canCleanVisor; }
    void SetCanCleanVisor(bool value) { _canCleanVisor = value; }
    // Mud per channel (red: left half, green: right half, blue: all over), each 0 to 1.
    engine::Vector3 DirtValues() const { return _dirtOnScreenValues; }
    float ElapsedDirtyingTime() const { return _elapsedDirtyingTime; }

    void CleanScreen();
    void OnParticleCollision(render::ParticleSystem& system) override;
    // Puts mud where a particle met the car (a world point).
    void PlaceMud(engine::Vector3 point);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    engine::Routine DirtOverTime();
    void AddDirt(float red, float green, float blue);

    bool _canCleanVisor = false;
    bool _isScreenDirtOn = false;
    engine::Ref<CarVisuals> _carVisuals;
    float _dirtyStepTime = 0.0f;
    float _elapsedDirtyingTime = 0.0f;
    engine::Vector3 _dirtOnScreenValues;
    std::vector<render::ParticleCollisionEvent> _collisionEvents;
    float _elapsedTimeSinceLastParticleCollision = 0.0f;
};
