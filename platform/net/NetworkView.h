#pragma once

// The relay client on the engine's objects: the callback behaviour that receives the
// service's callbacks, networked views (remote calls by method name, an observed state stream)
// and networked objects created from a template path on every client of the room.

#include "platform/engine/Engine.h"
#include "platform/net/RelayClient.h"

#include <functional>
#include <map>
#include <span>
#include <string>

namespace net {

// A behaviour that receives the service's callbacks while it is enabled.
class MonoBehaviourCallbacks : public engine::Behaviour, public RelayCallbacks {
public:
    ~MonoBehaviourCallbacks() override;
    // The client whose callbacks it takes (it must outlive the behaviour or be reset first).
    void SetRelayClient(RelayClient* client);
    RelayClient* relayClient() const { return client_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    RelayClient* client_ = nullptr;
    bool listening_ = false;
};

// What a networked view streams: written on the owner at every send tick, read on the others.
class StreamObserver {
public:
    virtual ~StreamObserver() = default;
    virtual void WriteStream(Bytes& data) = 0;
    virtual void ReadStream(std::span<const std::uint8_t> data) = 0;
};

class NetworkView : public engine::Behaviour, public ViewEndpoint {
public:
    using RpcHandler = std::function<void(const RpcInfo& info, std::span<const std::uint8_t> payload)>;

    // Below VIEWS_PER_ACTOR: a view of the scene, with the same id on every client.
    std::int32_t ViewID = 0;
    // The player that created the object; 0 for a view of the scene.
    std::int32_t OwnerActorNr = 0;
    std::string TemplatePath;
    // The component whose stream this view carries (a StreamObserver), when any.
    engine::Ref<engine::Behaviour> ObservedComponent;

    // Joins the client's views under ViewID; Detach leaves them.
    void Attach(RelayClient& client);
    void Detach();
    RelayClient* Client() const { return client_; }
    // The local player owns the object (for a scene view: the local player is the master client).
    bool IsMine() const;
    void AddRpc(std::string method, RpcHandler handler);
    bool RPC(const std::string& method, RpcTarget target, std::span<const std::uint8_t> payload = {});

    void OnDestroy() override;

    void OnRpc(const std::string& method, const RpcInfo& info, std::span<const std::uint8_t> payload) override;
    void OnState(std::span<const std::uint8_t> data) override;
    bool WriteState(Bytes& data) override;

    // The states received from the owner, and the seconds of the receiver's clock from the first
    // to the last: the stream's rate as a player's game sees it.
    int StatesReceived() const { return statesReceived_; }
    double StateSeconds() const { return lastState_ - firstState_; }

private:
    RelayClient* client_ = nullptr;
    int statesReceived_ = 0;
    double firstState_ = 0.0, lastState_ = 0.0;
    std::map<std::string, RpcHandler, std::less<>> handlers_;
};

// Creates the objects others create in the room, and this client's own, over the network.
class NetworkObjects {
public:
    explicit NetworkObjects(RelayClient& client);
    ~NetworkObjects();
    NetworkObjects(const NetworkObjects&) = delete;
    NetworkObjects& operator=(const NetworkObjects&) = delete;

    // A copy of the template at the pose, owned by the local player, on every client of the
    // room; nullptr outside a room or when the template is missing.
    engine::GameObject* Instantiate(std::string_view templatePath, engine::Vector3 position, engine::Quaternion rotation,
                                    std::uint8_t group = 0);
    // Destroys the object on every client: only its owner or the master client may.
    bool Destroy(engine::GameObject& object);
    engine::GameObject* Find(std::int32_t viewId) const;

private:
    void CreateRemote(const ObjectRecord& record);
    void DestroyRemote(std::int32_t viewId);
    NetworkView& Prepare(engine::GameObject& object, const ObjectRecord& record);

    RelayClient& client_;
    std::map<std::int32_t, engine::Ref<engine::GameObject>> objects_;
};

} // namespace net
