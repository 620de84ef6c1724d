#pragma once

// The state stream of a networked car. On the client that owns the car it writes the car's
// state (CarStateBlock) at each send tick; on every other client it reads the blocks into the
// remote copy's wheels and, every frame, moves the copy smoothly towards where the car is
// predicted to be: the last block's position ahead along its velocity by twice the time the
// block has been on its way (the sender's round trip plus the time since it arrived).

#include "platform/engine/Engine.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Physics.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {
class Rigidbody;
}
namespace vehiclephysics {
class VehicleController;
class VehicleTireEffects;
struct WheelData;
} // namespace vehiclephysics

class CarSmoothing : public engine::Behaviour, public net::StreamObserver {
public:
    // Per-second rates of the position and rotation smoothing.
    static constexpr float SMOOTHING_POS_DELAY = 6.0f;
    static constexpr float SMOOTHING_ROT_DELAY = 5.0f;
    // Blocks each car sends per second.
    static constexpr int SEND_RATE = 20;
    // How far below the smoothed position the ground is looked for (metres).
    static constexpr float GROUND_RAY_LENGTH = 2.0f;

    // True on remote copies only: the per-frame smoothing runs.
    bool ShouldHandlePosition() const { return _shouldHandlePosition; }
    void SetShouldHandlePosition(bool value) { _shouldHandlePosition = value; }

    std::vector<std::uint8_t> GetMessage();
    // Applies a block; one of the wrong length or with a value that is not finite is dropped.
    void ParseMessage(std::span<const std::uint8_t> data);
    void SetWheelLocalEuler(std::size_t index, float x, float y);
    void SetWheelLocalEuler(std::size_t index, float x);
    // Writes one wheel's state from the stream and queries its ground as the wheel would.
    void UpdateNetworkedWheelData(std::size_t index, vehiclephysics::WheelData& wheel, engine::Vector3 velocity,
                                  float downforceRatio, float slip);

    // Blocks applied and dropped on this copy.
    int BlocksReceived() const { return _blocksReceived; }
    int BlocksDropped() const { return _blocksDropped; }

    void WriteStream(net::Bytes& data) override;
    void ReadStream(std::span<const std::uint8_t> data) override;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool _shouldHandlePosition = false;
    engine::Ref<engine::Rigidbody> _rigidBody;
    float _updateTime = 0.0f;
    float _averagePing = 0.0f;
    engine::Vector3 _pastPosition;
    engine::Vector3 _currentVelocity;
    engine::Quaternion _pastRotation = engine::Quaternion::identity;
    engine::Ref<vehiclephysics::VehicleController> _vehicleController;
    engine::Ref<vehiclephysics::VehicleTireEffects> _vehicleTireEffects;
    engine::RaycastHit _hitResults;
    int _blocksReceived = 0;
    int _blocksDropped = 0;
};
