#pragma once

// Turns a car into a networked car in an online race, and outside one removes the network parts
// (the stream and the networked view) and itself. In an online race the car is kept across scene
// loads until it is set up: the own car after a short wait; another player's copy once the track
// has its grid placer, from its owner's player properties (grid slot, skin, driver, nickname), as
// a kinematic proxy moved only by the stream. Then the car joins the active scene, so it unloads
// with the track.

#include "platform/engine/Engine.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Collider;
}
namespace net {
class NetworkView;
}
class CarSmoothing;
class DirtScript;
class TavroCarControllerAI;

// Adds the networked view, its observed stream (CarSmoothing) and MPAPI to a race car built with
// its body ("Body"), wheels and mud; the mud waits for MPAPI to switch it on.
void AddNetworkedCarParts(engine::GameObject& car);

class MPAPI : public engine::Behaviour {
public:
    // The engine layer of every car collider in an online race, and the layer number it is given.
    static constexpr std::string_view MP_COLLISION_LAYER = "MultiplayerCarCollision";
    static constexpr int MP_COLLISION_LAYER_INDEX = 8;
    // Waits of the set-up (seconds): the own car, a copy polling for the track, a copy's last wait.
    static constexpr float OWN_CAR_WAIT = 0.25f;
    static constexpr float TRACK_POLL_WAIT = 0.25f;
    static constexpr float REMOTE_CAR_WAIT = 0.2f;
    // The most players a room holds: a grid slot from a peer is below it.
    static constexpr int MAX_GRID_SLOTS = 20;

    engine::Ref<engine::Collider> BodyCollider;
    std::vector<engine::Ref<engine::Collider>> WheelColliders;

    void Awake() override;
    void OnDestroy() override;

    // The layer's number, named on first use.
    static int MultiplayerCarLayer();

private:
    void BeginSetUp();
    engine::Routine RemoteCarSetUp();
    void SetUpRemoteCar();
    void FinishSetUp();

    engine::Ref<net::NetworkView> _photonView;
    engine::Ref<DirtScript> _dirtScript;
    engine::Ref<CarSmoothing> _carSmoothing;
    engine::Ref<TavroCarControllerAI> _carControllerAiInstance;
    engine::Coroutine _setUp;
};
