/*
 * Ties game objects to a RelayClient: callback components subscribe while enabled, views register
 * under their ViewID for remote calls and state, and NetworkObjects keeps the table of networked
 * objects. A local creation builds and registers the object before announcing it; a remote one
 * arrives through the client's callbacks and passes through the same Prepare. Teardown calls into
 * the client, so it must outlive whatever is still attached to it.
 */
#include "platform/net/NetworkView.h"

#include <cmath>

namespace net {

// ---- callbacks ----

MonoBehaviourCallbacks::~MonoBehaviourCallbacks()
{
    if (listening_ && client_) client_->RemoveCallbackTarget(*this);
}

// Leaves the old client before joining the new one; null just leaves. On a disabled component the
// subscription waits for OnEnable.
void MonoBehaviourCallbacks::SetRelayClient(RelayClient* client)
{
    if (listening_ && client_) client_->RemoveCallbackTarget(*this);
    listening_ = false;
    client_ = client;
    if (client_ && isActiveAndEnabled()) {
        client_->AddCallbackTarget(*this);
        listening_ = true;
    }
}

void MonoBehaviourCallbacks::OnEnable()
{
    // listening_ prevents a second subscription when SetRelayClient has already made one.
    if (client_ && !listening_) {
        client_->AddCallbackTarget(*this);
        listening_ = true;
    }
}

void MonoBehaviourCallbacks::OnDisable()
{
    if (client_ && listening_) client_->RemoveCallbackTarget(*this);
    listening_ = false;
}

// ---- views ----

void NetworkView::Attach(RelayClient& client)
{
    if (client_) client_->UnregisterView(ViewID, *this);
    client_ = &client;
    client_->RegisterView(ViewID, *this);
}

void NetworkView::Detach()
{
    if (client_) client_->UnregisterView(ViewID, *this);
    client_ = nullptr;
}

bool NetworkView::IsMine() const
{
    if (!client_) return false;
    // Ids below VIEWS_PER_ACTOR are controlled by whoever is master client now, whatever
    // OwnerActorNr says.
    if (ViewID < VIEWS_PER_ACTOR) return client_->IsMasterClient();
    return OwnerActorNr == client_->LocalActorNumber();
}

// Adding a name again replaces its earlier handler.
void NetworkView::AddRpc(std::string method, RpcHandler handler) { handlers_[std::move(method)] = std::move(handler); }

bool NetworkView::RPC(const std::string& method, RpcTarget target, std::span<const std::uint8_t> payload)
{
    return client_ && client_->Rpc(ViewID, method, target, payload);
}

// Unregisters the view so that the client does not keep a reference to a destroyed one.
void NetworkView::OnDestroy() { Detach(); }

void NetworkView::OnRpc(const std::string& method, const RpcInfo& info, std::span<const std::uint8_t> payload)
{
    auto handler = handlers_.find(method);
    if (handler == handlers_.end()) {
        engine::Log::Error("The remote call {0} has no method on the view {1}.", method, ViewID);
        return;
    }
    handler->second(info, payload);
}

void NetworkView::OnState(std::span<const std::uint8_t> data)
{
    lastState_ = engine::Time::unscaledTime();
    // The post-increment makes this true for the first state only, so firstState_ is set once.
    if (statesReceived_++ == 0) firstState_ = lastState_;
    // The cast gives null both for no component and for one that is not a StreamObserver; the
    // state is then counted but not delivered.
    if (auto* observer = dynamic_cast<StreamObserver*>(ObservedComponent.get())) observer->ReadStream(data);
}

// False means there is nothing to send: no observer, a disabled view or an observer that wrote
// nothing. data must come in empty, or leftovers would count as state.
bool NetworkView::WriteState(Bytes& data)
{
    auto* observer = dynamic_cast<StreamObserver*>(ObservedComponent.get());
    if (!observer || !isActiveAndEnabled()) return false;
    observer->WriteStream(data);
    return !data.empty();
}

// ---- objects ----

NetworkObjects::NetworkObjects(RelayClient& client) : client_(client)
{
    // These assignments replace any earlier handlers and capture this, which is why the destructor
    // clears them.
    client_.onRemoteInstantiate = [this](const ObjectRecord& record) { CreateRemote(record); };
    client_.onRemoteDestroy = [this](std::int32_t viewId) { DestroyRemote(viewId); };
}

NetworkObjects::~NetworkObjects()
{
    client_.onRemoteInstantiate = nullptr;
    client_.onRemoteDestroy = nullptr;
}

// Uses the view the template already carries, or adds one. The id must be set before Attach, which
// registers the view under it.
NetworkView& NetworkObjects::Prepare(engine::GameObject& object, const ObjectRecord& record)
{
    NetworkView* view = object.GetComponent<NetworkView>();
    if (!view) view = &object.AddComponent<NetworkView>();
    view->ViewID = record.viewId;
    view->OwnerActorNr = record.owner;
    view->TemplatePath = record.prefab;
    view->Attach(client_);
    objects_[record.viewId] = &object;
    return *view;
}

engine::GameObject* NetworkObjects::Instantiate(std::string_view templatePath, engine::Vector3 position,
                                                engine::Quaternion rotation, std::uint8_t group)
{
    if (!client_.InRoom()) return nullptr;
    // Checked before an id is allocated, so a wrong path does not use one up.
    if (!engine::Templates::Exists(templatePath)) {
        engine::Log::Error("No template {0} to create over the network.", templatePath);
        return nullptr;
    }
    const std::int32_t viewId = client_.AllocateViewId();
    if (viewId == 0) return nullptr;
    ObjectRecord record{viewId, client_.LocalActorNumber(), std::string(templatePath), {position.x, position.y, position.z},
                        {rotation.x, rotation.y, rotation.z, rotation.w}, group};
    engine::GameObject& object = engine::Instantiate(templatePath, position, rotation);
    // Registered before the announcement, so the view is in place when the client handles the
    // record.
    Prepare(object, record);
    client_.Instantiate(record);
    return &object;
}

bool NetworkObjects::Destroy(engine::GameObject& object)
{
    NetworkView* view = object.GetComponent<NetworkView>();
    if (!view) return false;
    // The master client may destroy any object, other clients only their own.
    if (view->OwnerActorNr != client_.LocalActorNumber() && !client_.IsMasterClient()) {
        engine::Log::Error("Only the owner or the master client destroys the networked object {0}.", view->ViewID);
        return false;
    }
    client_.DestroyObject(view->ViewID);
    objects_.erase(view->ViewID);
    // Comes last because the two lines above still read the id from the object's view.
    engine::Destroy(object);
    return true;
}

engine::GameObject* NetworkObjects::Find(std::int32_t viewId) const
{
    auto found = objects_.find(viewId);
    return found == objects_.end() ? nullptr : found->second.get();
}

void NetworkObjects::CreateRemote(const ObjectRecord& record)
{
    // Instantiate has already built this object, so a record of it coming back must not make a
    // second copy.
    if (record.owner == client_.LocalActorNumber() && objects_.contains(record.viewId)) return;
    if (!engine::Templates::Exists(record.prefab)) {
        engine::Log::Error("No template {0} for the networked object {1}.", record.prefab, record.viewId);
        return;
    }
    const engine::Vector3 position{record.position[0], record.position[1], record.position[2]};
    engine::Quaternion rotation{record.rotation[0], record.rotation[1], record.rotation[2], record.rotation[3]};
    // Accepts a squared length within 0.01 of 1. An all-zero rotation is off by 1 and becomes the
    // identity.
    if (std::abs(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w - 1.0f) >
        0.01f) {
        rotation = engine::Quaternion::identity;
    }
    Prepare(engine::Instantiate(record.prefab, position, rotation), record);
}

void NetworkObjects::DestroyRemote(std::int32_t viewId)
{
    auto found = objects_.find(viewId);
    if (found == objects_.end()) return;
    // The entry may hold no object any more; then only the entry is removed.
    if (found->second) engine::Destroy(*found->second);
    objects_.erase(found);
}

} // namespace net
