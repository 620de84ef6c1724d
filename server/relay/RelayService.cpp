/*
 * Carries a Relay over ENet: shard threads turn socket events into Inbound records, one thread at
 * a time feeds them to the Relay, and the replies travel back through ShardTransport into each
 * shard's outbox. With one shard, that shard's thread also runs the rooms between reading and
 * flushing; with more, a rooms thread waits on the shared inbound queue. Two mutex-guarded queues
 * and a few atomics are what running threads share, so the Relay itself needs no lock. Start must
 * fill the shard list before building the transport and starting threads, and Stop takes things
 * down from the rooms outwards.
 */
#include "server/relay/RelayService.h"

#include "platform/net/EnetSupport.h"

#include <fmt/format.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <unordered_map>

namespace relay {

namespace {

// A peer id names its shard in its top byte.
constexpr int SHARD_SHIFT = 24;
// The low 24 bits hold the id within a shard: shard 2, local id 5 makes (2 << 24) | 5 = 33554437,
// and masking gives 5 again.
constexpr PeerId LOCAL_MASK = (PeerId{1} << SHARD_SHIFT) - 1;
// ENet's timers (resends, pings, timeouts) run at least this often.
constexpr int SERVICE_INTERVAL_MS = 5;
// A busy shard reads its socket at most this often, so that each read takes many datagrams
// (and each send pass many peers' worth) rather than one.
constexpr auto BUSY_PACE = std::chrono::milliseconds(2);

// A UDP port on the host that no socket holds now, or 0. Asked for without reuse, so that the
// kernel does not hand out the port of another process's reusable sockets.
int FreeUdpPort(const ENetAddress& address)
{
    // The port is left at 0 in bind, so the kernel chooses one, and getsockname reads the choice
    // back. Any failure leaves the result at 0.
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return 0;
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = address.host;
    socklen_t size = sizeof bound;
    int port = 0;
    if (::bind(probe, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&bound), &size) == 0) {
        port = ntohs(bound.sin_port);
    }
    ::close(probe);
    return port;
}

} // namespace

// Owns its bytes, because it outlives the ENet packet and may cross to another thread. The peer id
// already includes the shard; channel and bytes matter for Receive alone.
struct RelayService::Inbound {
    enum class Kind { Connect, Receive, Disconnect } kind = Kind::Receive;
    PeerId peer = 0;
    std::uint8_t channel = 0;
    net::Bytes bytes;
};

// One ENet host on the shared port and the thread that services it: it hands what it receives
// to the rooms' thread and sends what that thread gives it.
class RelayService::Shard {
public:
    struct Outbound {
        std::vector<PeerId> peers; // local ids
        std::uint8_t channel = 0;
        std::shared_ptr<const net::Bytes> bytes; // none: disconnect the peers
    };

    Shard(RelayService& service, int index) : service_(service), index_(index) {}
    // The thread must have been joined by now: destroying a joinable std::thread ends the process.
    // Stop joins each shard before clearing the list.
    ~Shard()
    {
        if (wake_ >= 0) ::close(wake_);
    }

    // Binds the port (0 picks one, for the first shard); the port, or 0. Only a shared port is
    // opened for reuse: Linux may give a reusable socket asking for port 0 the port of another
    // process's reusable socket, and the two would then split each other's clients.
    int Bind(const ENetAddress& address, std::size_t maxConnections, bool shared)
    {
        // A null address makes ENet create the socket without binding it, which leaves room to set
        // SO_REUSEPORT; the option must be set before bind to take effect.
        host_.reset(enet_host_create(nullptr, maxConnections, net::CHANNEL_COUNT, 0, 0));
        wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (!host_ || wake_ < 0) return 0;
        const int on = 1;
        if (shared) ::setsockopt(host_->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        // ENet keeps the host in network byte order but the port in host order, so the port alone
        // is converted.
        bound.sin_port = htons(address.port);
        bound.sin_addr.s_addr = address.host;
        if (::bind(host_->socket, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) return 0;
        // Reads the bound address back into the host, so that a request for port 0 returns the
        // real port.
        if (enet_socket_get_address(host_->socket, &host_->address) != 0) return 0;
        net::WidenBuffers(host_.get());
        return host_->address.port;
    }

    void Start() { thread_ = std::thread([this] { Run(); }); }
    void Join()
    {
        if (thread_.joinable()) thread_.join();
    }

    void Post(Outbound outbound)
    {
        {
            std::lock_guard lock(outboxMutex_);
            outbox_.push_back(std::move(outbound));
        }
        // With one shard, Post runs on the shard's own thread inside its pass, which drains the
        // outbox again before flushing. Otherwise the shard may be asleep in poll and has to be
        // woken.
        if (!service_.RoomsOnShard()) Wake();
    }
    void Wake() const
    {
        // An eventfd adds up its writes and one read resets it, so several posts before a pass
        // cost a single wake-up.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    }

private:
    void Run()
    {
        ENetHost* host = host_.get();
        std::vector<Outbound> sending;
        std::vector<Inbound> received;
        const bool rooms = service_.RoomsOnShard();
        // Swapping keeps the lock short: sending happens outside it, and the two vectors trade
        // their capacity back and forth. Posting order is kept, so a disconnect follows the
        // messages posted before it.
        auto drainOutbox = [&] {
            {
                std::lock_guard lock(outboxMutex_);
                sending.swap(outbox_);
            }
            for (Outbound& outbound : sending) Send(outbound);
            sending.clear();
        };
        while (!service_.stopping_) {
            const auto started = Relay::Clock::now();
            int timeout = SERVICE_INTERVAL_MS;
            if (rooms) {
                // Rounded up so that 0.3 ms left waits 1 ms instead of spinning on a zero timeout.
                // An overdue tick gives 0, and 12 ms left is cut to 5 for ENet's timers.
                const auto untilStates = std::chrono::ceil<std::chrono::milliseconds>(service_.nextStates_ - Relay::Clock::now());
                timeout = static_cast<int>(std::clamp<std::int64_t>(untilStates.count(), 0, SERVICE_INTERVAL_MS));
            }
            pollfd waits[2] = {{host->socket, POLLIN, 0}, {wake_, POLLIN, 0}};
            ::poll(waits, 2, timeout);
            if (waits[1].revents & POLLIN) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
            }
            drainOutbox();
            // Each service call reads many datagrams; their events then come without I/O.
            ENetEvent event;
            int got = enet_host_service(host, &event, 0);
            // The cap of 64 rounds keeps a steady flood from holding back the rooms and the sends.
            for (int reads = 0; got > 0 && reads < 64; ++reads) {
                Take(event, received);
                while (enet_host_check_events(host, &event) > 0) Take(event, received);
                got = enet_host_service(host, &event, 0);
            }
            // When the cap ends the loop, the last service call has already taken an event off
            // ENet's queue; without this it would be lost.
            if (got > 0) Take(event, received);
            if (rooms) {
                service_.HandleInbound(received);
                service_.RoomsTick();
                drainOutbox();
            }
            // enet_peer_send only queues. One flush per pass lets messages for the same peer share
            // datagrams.
            enet_host_flush(host);
            // HandleInbound empties the list when the rooms run here, so the count of reads has to
            // tell that the pass was busy.
            const bool busy = !received.empty() || (rooms && reads_ > 0);
            if (!received.empty()) {
                {
                    std::lock_guard lock(service_.inboundMutex_);
                    for (Inbound& in : received) service_.inbound_.push_back(std::move(in));
                }
                service_.inboundReady_.notify_one();
                received.clear();
            }
            // Measured from the start of the pass: one that took 0.5 ms sleeps about 1.5 ms, and
            // one longer than 2 ms does not sleep.
            if (busy) std::this_thread::sleep_until(started + BUSY_PACE);
            reads_ = 0;
        }
        // No further pass will service the host, so the peers are notified immediately, without
        // waiting for acknowledgements.
        for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
        enet_host_flush(host);
    }

    void Send(const Outbound& outbound)
    {
        if (!outbound.bytes) {
            // Disconnecting later lets packets already queued for the peer go out first, as
            // Transport promises. Ids no longer in the map are skipped, since a peer can leave
            // while its message waits.
            for (PeerId id : outbound.peers) {
                if (auto found = peers_.find(id); found != peers_.end()) enet_peer_disconnect_later(found->second, 0);
            }
            return;
        }
        // All receivers share one packet; ENet counts the references and frees it after the last
        // send.
        ENetPacket* packet = net::MakePacket(*outbound.bytes, outbound.channel);
        for (PeerId id : outbound.peers) {
            if (auto found = peers_.find(id); found != peers_.end()) enet_peer_send(found->second, outbound.channel, packet);
        }
        // Sent to nobody: ENet would never free it.
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    void Take(ENetEvent& event, std::vector<Inbound>& received)
    {
        const PeerId shard = static_cast<PeerId>(index_) << SHARD_SHIFT;
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            // Ids count up instead of following ENet's peer slots, which are reused, so a late
            // message for a departed client does not reach the next one in its slot. Starting at 1
            // keeps shard 0's first client apart from 0, SendToRoom's default for excluding
            // nobody.
            const PeerId local = nextPeer_++ & LOCAL_MASK;
            // The id itself is stored in the pointer field, so there is nothing to allocate or
            // free.
            event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(local));
            peers_[local] = event.peer;
            net::KeepEveryState(event.peer);
            received.push_back({Inbound::Kind::Connect, shard | local, 0, {}});
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            ++reads_;
            const auto local = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(event.peer->data));
            received.push_back({Inbound::Kind::Receive, shard | local, event.channelID,
                                net::Bytes(event.packet->data, event.packet->data + event.packet->dataLength)});
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const auto local = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(event.peer->data));
            peers_.erase(local);
            event.peer->data = nullptr;
            // Timeouts and disconnects asked for by the relay arrive here too, so the rooms learn
            // of them by the same route.
            received.push_back({Inbound::Kind::Disconnect, shard | local, 0, {}});
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
        }
    }

    RelayService& service_;
    int index_;
    net::HostPtr host_;
    int wake_ = -1;
    std::thread thread_;
    std::mutex outboxMutex_;
    std::vector<Outbound> outbox_;
    std::unordered_map<PeerId, ENetPeer*> peers_; // the shard's thread only
    PeerId nextPeer_ = 1;
    int reads_ = 0; // messages received in this pass
};

// The rooms' way out: each message to the shards of its receivers, as one shared buffer.
class RelayService::ShardTransport : public Transport {
public:
    // The per-shard lists are sized here once, so the shard vector must already be complete.
    explicit ShardTransport(std::vector<std::unique_ptr<Shard>>& shards) : shards_(shards), byShard_(shards.size()) {}

    void Deliver(std::span<const PeerId> to, std::uint8_t channel, std::span<const std::uint8_t> bytes) override
    {
        // Ids 5 and 16777221 become local id 5 on shard 0 and on shard 1. Ids naming a shard that
        // does not exist are dropped.
        for (PeerId id : to) {
            const std::size_t shard = id >> SHARD_SHIFT;
            if (shard < byShard_.size()) byShard_[shard].push_back(id & LOCAL_MASK);
        }
        auto shared = std::make_shared<const net::Bytes>(bytes.begin(), bytes.end());
        for (std::size_t shard = 0; shard < byShard_.size(); ++shard) {
            if (byShard_[shard].empty()) continue;
            shards_[shard]->Post({std::move(byShard_[shard]), channel, shared});
            // A moved-from vector has no promised contents; clearing makes it empty for the next
            // call.
            byShard_[shard].clear();
        }
    }

    void Disconnect(PeerId peer) override
    {
        const std::size_t shard = peer >> SHARD_SHIFT;
        if (shard < shards_.size()) shards_[shard]->Post({{peer & LOCAL_MASK}, 0, nullptr});
    }

private:
    std::vector<std::unique_ptr<Shard>>& shards_;
    std::vector<std::vector<PeerId>> byShard_;
};

RelayService::RelayService(Settings settings) : settings_(std::move(settings)) {}

RelayService::~RelayService() { Stop(); }

int RelayService::Start()
{
    static const net::EnetLibrary library;
    if (!library.ok()) return 0;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, settings_.bindAddress.c_str()) != 0) return 0;
    address.port = static_cast<enet_uint16>(settings_.port);
    // At most 64 shards keeps each index within the top byte of a peer id.
    const int count = std::clamp(settings_.shards, 1, 64);
    // Shards share their port: a picked one is picked first, alone.
    if (address.port == 0 && count > 1) {
        const int free = FreeUdpPort(address);
        if (free == 0) return 0;
        address.port = static_cast<enet_uint16>(free);
    }
    for (int i = 0; i < count; ++i) {
        auto shard = std::make_unique<Shard>(*this, i);
        const int port = shard->Bind(address, settings_.maxConnections, count > 1);
        if (port == 0) {
            shards_.clear();
            return 0;
        }
        // The first shard's port (picked when 0 was asked of one shard) is every shard's.
        address.port = static_cast<enet_uint16>(port);
        port_ = port;
        shards_.push_back(std::move(shard));
    }
    transport_ = std::make_unique<ShardTransport>(shards_);
    relay_ = std::make_unique<Relay>(settings_.relay, *transport_);
    nextStates_ = Relay::Clock::now() + settings_.stateInterval;
    // Set before any thread starts, since their loops test it first; this also undoes an earlier
    // Stop.
    stopping_ = false;
    for (auto& shard : shards_) shard->Start();
    if (!RoomsOnShard()) rooms_thread_ = std::thread([this] { RunRooms(); });
    return port_;
}

void RelayService::Stop()
{
    // The rooms thread is joined first because it posts to the shards. The Relay then goes before
    // the transport it refers to. A second call finds nothing joinable and an empty list, so it
    // does no harm.
    stopping_ = true;
    inboundReady_.notify_all();
    if (rooms_thread_.joinable()) rooms_thread_.join();
    for (auto& shard : shards_) {
        shard->Wake();
        shard->Join();
    }
    relay_.reset();
    shards_.clear();
    transport_.reset();
}

std::string RelayService::Address() const { return fmt::format("{0}:{1}", settings_.bindAddress, port_); }

RelayCountersSnapshot RelayService::Counters() const
{
    // Four separate loads, so the numbers may come from different ticks.
    return {connections_.load(), rooms_.load(), statesIn_.load(), statesOut_.load()};
}

void RelayService::RunRooms()
{
    std::vector<Inbound> handling;
    while (!stopping_) {
        {
            std::unique_lock lock(inboundMutex_);
            // Wakes for input, for stopping or for the next state send, and at least every 5 ms so
            // that Flush keeps running without traffic.
            inboundReady_.wait_until(lock, std::min(nextStates_, Relay::Clock::now() + std::chrono::milliseconds(SERVICE_INTERVAL_MS)),
                                     [this] { return !inbound_.empty() || stopping_; });
            handling.swap(inbound_);
        }
        HandleInbound(handling);
        RoomsTick();
    }
}

void RelayService::HandleInbound(std::vector<Inbound>& received)
{
    // One time serves the whole batch. Each shard's events keep their order, so a peer's Connect
    // is handled before its messages.
    const auto now = Relay::Clock::now();
    for (Inbound& in : received) {
        switch (in.kind) {
        case Inbound::Kind::Connect: relay_->OnConnect(in.peer, now); break;
        case Inbound::Kind::Receive: relay_->OnReceive(in.peer, in.channel, in.bytes, now); break;
        case Inbound::Kind::Disconnect: relay_->OnDisconnect(in.peer); break;
        }
    }
    received.clear();
}

void RelayService::RoomsTick()
{
    const auto now = Relay::Clock::now();
    relay_->Flush(now);
    if (now >= nextStates_) {
        relay_->FlushStates();
        // Counted from now, not from the missed due time: due at 100 ms but run at 103, the next
        // is 123. A delay thus causes no burst of catching up.
        nextStates_ = now + settings_.stateInterval;
    }
    // Copied into atomics because the Relay may only be read on this thread, while Counters can be
    // called from others.
    connections_ = relay_->ConnectionCount();
    rooms_ = relay_->RoomCount();
    statesIn_ = relay_->counters().statesIn;
    statesOut_ = relay_->counters().statesOut;
}

} // namespace relay
