#include "server/relay/RelayService.h"

#include "platform/net/EnetSupport.h"

#include <fmt/format.h>

#include <thread>
#include <unordered_map>

namespace relay {

// Peers by id, packets out to them, and the relay's events in.
class RelayService::EnetTransport : public Transport {
public:
    net::EnetLibrary library;
    net::HostPtr host;
    std::unordered_map<PeerId, ENetPeer*> peers;
    PeerId nextPeer = 1;

    void Deliver(std::span<const PeerId> to, std::uint8_t channel, std::span<const std::uint8_t> bytes) override
    {
        ENetPacket* packet = net::MakePacket(bytes, channel);
        for (PeerId id : to) {
            if (auto found = peers.find(id); found != peers.end()) enet_peer_send(found->second, channel, packet);
        }
        // Sent to nobody: ENet would never free it.
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    void Disconnect(PeerId id) override
    {
        if (auto found = peers.find(id); found != peers.end()) enet_peer_disconnect_later(found->second, 0);
    }
};

RelayService::RelayService(Settings settings) : settings_(std::move(settings)) {}

RelayService::~RelayService() { Stop(); }

int RelayService::Start()
{
    transport_ = std::make_unique<EnetTransport>();
    if (!transport_->library.ok()) return 0;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, settings_.bindAddress.c_str()) != 0) return 0;
    address.port = static_cast<enet_uint16>(settings_.port);
    transport_->host.reset(enet_host_create(&address, settings_.maxConnections, net::CHANNEL_COUNT, 0, 0));
    if (!transport_->host) return 0;
    net::WidenBuffers(transport_->host.get());
    ENetAddress bound{};
    if (enet_socket_get_address(transport_->host->socket, &bound) != 0) return 0;
    port_ = bound.port;
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
    return port_;
}

void RelayService::Stop()
{
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    transport_.reset();
}

std::string RelayService::Address() const { return fmt::format("{0}:{1}", settings_.bindAddress, port_); }

RelayCountersSnapshot RelayService::Counters() const
{
    return {connections_.load(), rooms_.load(), statesIn_.load(), statesOut_.load()};
}

void RelayService::Run()
{
    EnetTransport& transport = *transport_;
    ENetHost* host = transport.host.get();
    Relay relay(settings_.relay, transport);
    auto handle = [&](ENetEvent& event) {
        const auto now = Relay::Clock::now();
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            const PeerId id = transport.nextPeer++;
            event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
            transport.peers[id] = event.peer;
            net::KeepEveryState(event.peer);
            relay.OnConnect(id, now);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            const auto id = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(event.peer->data));
            relay.OnReceive(id, event.channelID, std::span(event.packet->data, event.packet->dataLength), now);
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const auto id = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(event.peer->data));
            relay.OnDisconnect(id);
            transport.peers.erase(id);
            event.peer->data = nullptr;
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
        }
    };
    const auto tick = settings_.tick;
    auto nextStates = Relay::Clock::now() + settings_.stateInterval;
    bool busy = false;
    while (!stopping_) {
        const auto tickEnd = Relay::Clock::now() + tick;
        ENetEvent event;
        // Idle, the socket wakes the loop; busy, it runs at the tick and reads what came in it
        // together (each service call reads many datagrams, then their events come without I/O).
        int got = enet_host_service(host, &event, busy ? 0 : static_cast<enet_uint32>(tick.count()));
        busy = got > 0;
        for (int reads = 0; got > 0 && reads < 16; ++reads) {
            handle(event);
            while (enet_host_check_events(host, &event) > 0) handle(event);
            got = enet_host_service(host, &event, 0);
        }
        if (got > 0) handle(event);
        const auto now = Relay::Clock::now();
        relay.Flush(now);
        if (now >= nextStates) {
            relay.FlushStates();
            nextStates = now + settings_.stateInterval;
        }
        enet_host_flush(host);
        if (busy) std::this_thread::sleep_until(tickEnd);
        connections_ = relay.ConnectionCount();
        rooms_ = relay.RoomCount();
        statesIn_ = relay.counters().statesIn;
        statesOut_ = relay.counters().statesOut;
    }
    for (auto& [id, peer] : transport.peers) enet_peer_disconnect_now(peer, 0);
    enet_host_flush(host);
}

} // namespace relay
