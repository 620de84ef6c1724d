/*
 * Collects mud on a car and passes it to the car's look and, for the player, to the screen. Mud
 * arrives from particle hits, through PlaceMud, and from a timed coroutine; both go through
 * AddDirt, which keeps the running amounts. Start must find the CarVisuals first, since AddDirt
 * paints only when one is set.
 */
#include "racescene/DirtScript.h"

#include "foundation/GameConstants.h"
#include "foundation/MonobehaviourHelpers.h"
#include "foundation/PlayerPreferencesManager.h"
#include "platform/physics/Collider.h"
#include "platform/vehiclephysics/VehicleTireEffects.h"
#include "racescene/AIAPI.h"
#include "racescene/CarVisuals.h"
#include "racescene/PlayerAPI.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <algorithm>

namespace {

float InverseLerp(float a, float b, float value)
{
    // Equal ends would divide by zero. The ends may also be given in falling order, which reverses
    // the scale.
    if (a == b) return 0.0f;
    return std::clamp((value - a) / (b - a), 0.0f, 1.0f);
}

int NextRandom(int min, int max)
{
    if (ApplicationManager* application = ApplicationManager::Instance()) return application->GetNextRandom(min, max);
    return engine::Random::Shared().Next(min, max);
}

} // namespace

void DirtScript::Awake()
{
    KVD::Util::Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, ColliderComponent.get());
    _canCleanVisor = true;
}

void DirtScript::Start()
{
    // The tyres throw mud only while the car-mud setting is on (never without the application).
    const ApplicationManager* application = ApplicationManager::Instance();
    if (auto* tyres = GetComponent<vehiclephysics::VehicleTireEffects>()) tyres->throwDirt = application && application->IsDirtOn();

    if (AIAPI* other = GetComponent<AIAPI>()) {
        _carVisuals = other->AICarVisuals;
        // AI cars leave here, so they get particle mud but not the timed dirt.
        return;
    }
    PlayerAPI* player = GetComponent<PlayerAPI>();
    _carVisuals = player ? player->PlayerCarVisuals.get() : GetComponent<CarVisuals>();
    // Set before the coroutine starts, because it uses this both as its wait and as its clock
    // step.
    _dirtyStepTime = 3.0f;
    PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    _isScreenDirtOn = preferences ? preferences->Prefs.Settings.IsScreenDirtOn : PlayerPreferences{}.Settings.IsScreenDirtOn;
    if (_isScreenDirtOn) StartCoroutine(DirtOverTime());
}

engine::Routine DirtScript::DirtOverTime()
{
    while (_elapsedDirtyingTime < static_cast<float>(GameConstants::TIME_TO_DIRT_COMPLETELY)) {
        // The first layer goes on at once, then one per step. Elapsed time is counted in steps,
        // not measured.
        AddDirt(0.0f, 0.0f, GameConstants::DIRT_PER_STEP);
        co_await engine::WaitForSeconds(_dirtyStepTime);
        _elapsedDirtyingTime += _dirtyStepTime;
    }
}

void DirtScript::LateUpdate()
{
    // This value counts down: a hit sets it, and further collisions are ignored until it is used
    // up.
    if (_elapsedTimeSinceLastParticleCollision > 0.0f) _elapsedTimeSinceLastParticleCollision -= engine::Time::deltaTime();
}

void DirtScript::CleanScreen()
{
    if (UIManager* screens = UIManager::Instance()) screens->CleanScreenDirt();
}

void DirtScript::OnParticleCollision(render::ParticleSystem& system)
{
    if (_elapsedTimeSinceLastParticleCollision > 0.0f) return;
    _elapsedTimeSinceLastParticleCollision = MIN_TIME_BETWEEN_PARTICLE_COLLISIONS;
    system.GetCollisionEvents(gameObject(), _collisionEvents);
    // One accepted collision places mud for all its contact points; the delay applies between
    // calls, not between points.
    for (const render::ParticleCollisionEvent& hit : _collisionEvents) PlaceMud(hit.intersection);
}

// Maps a world hit to 0..1 across the collider's bounding box. ColliderComponent must be set.
void DirtScript::PlaceMud(engine::Vector3 q)
{
    const engine::Bounds bounds = ColliderComponent->bounds();
    const engine::Vector3 lo = bounds.center - bounds.extents;
    const engine::Vector3 hi = bounds.center + bounds.extents;
    float u = InverseLerp(lo.x, hi.x, q.x);
    // Top comes first, so v grows downwards: in a box from 0 to 2, a hit at 1.5 gives 0.25.
    const float v = InverseLerp(hi.y, lo.y, q.y);
    // A hit on the very edge lands a random tenth inside it.
    if (u == 0.0f) {
        // The exact comparison works because InverseLerp clamps, so points outside the box also
        // count as edge hits. A draw of 3 gives 0.3 here and 0.7 from the other edge.
        u = static_cast<float>(NextRandom(0, 10)) / 10.0f;
    } else if (u == 1.0f) {
        u = 1.0f - static_cast<float>(NextRandom(0, 10)) / 10.0f;
    }
    if (u <= 0.5f) {
        AddDirt(GameConstants::DIRT_PER_STEP, 0.0f, 0.0f);
    } else {
        AddDirt(0.0f, GameConstants::DIRT_PER_STEP, 0.0f);
    }
    if (_isScreenDirtOn) {
        if (UIManager* screens = UIManager::Instance()) screens->AddScreenDirt({u, v, 0.0f});
    }
}

void DirtScript::AddDirt(float red, float green, float blue)
{
    const auto add = [](float& channel, float amount) {
        // Amounts build up and stop at 1, so a fully muddy channel ignores further hits.
        if (amount != 0.0f) channel = std::clamp(channel + amount, 0.0f, 1.0f);
    };
    add(_dirtOnScreenValues.x, red);
    add(_dirtOnScreenValues.y, green);
    add(_dirtOnScreenValues.z, blue);
    if (_carVisuals) _carVisuals->SetDirtOnCar(_dirtOnScreenValues);
}
