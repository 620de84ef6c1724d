#pragma once

// The relay's rooms and rules, apart from the network: a connection authenticates with the
// backend's multiplayer token, sees the lobby's room list, creates and joins rooms (private
// rooms by a password only the relay knows), writes room properties while it is the master
// client and its own player properties only, sends remote calls by name, creates networked
// objects in its own view range and streams their state, and leaves every trace behind when it
// goes. RelayService runs it on ENet; tests and benchmarks can run it on any transport.
//
// Not thread-safe: one thread calls everything.

#include "platform/net/Protocol.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace relay {

using PeerId = std::uint32_t;

// Where the relay's messages go.
class Transport {
public:
    virtual ~Transport() = default;
    // The same bytes to every peer listed, on the channel.
    virtual void Deliver(std::span<const PeerId> peers, std::uint8_t channel, std::span<const std::uint8_t> bytes) = 0;
    // Ends the connection once what was sent to it has gone out.
    virtual void Disconnect(PeerId peer) = 0;
};

struct RelayConfig {
    std::string secret; // the 32 bytes the backend signs multiplayer tokens with
    std::string appId{net::DEFAULT_APP_ID};
    // Unix seconds, for the tokens' expiry; the system clock unless a test sets another.
    std::function<std::int64_t()> unixNow;
    // Wrong private-room passwords an account may try per room before it must wait.
    int passwordAttempts = 5;
    std::chrono::seconds passwordLockout{60};
    // A connection that has not authenticated by then is dropped.
    std::chrono::seconds authenticationTimeout{10};
    // Networked objects one player may hold at once.
    std::size_t objectsPerPlayer = 64;
};

struct RelayCounters {
    std::uint64_t messagesIn = 0;
    std::uint64_t statesIn = 0;
    std::uint64_t statesOut = 0;
    std::uint64_t refused = 0;
};

class Relay {
public:
    using Clock = std::chrono::steady_clock;

    Relay(RelayConfig config, Transport& transport);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    void OnConnect(PeerId peer, Clock::time_point now);
    void OnReceive(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes, Clock::time_point now);
    void OnDisconnect(PeerId peer);
    // After a batch of events: room lists to the lobbies that changed, late connections dropped.
    void Flush(Clock::time_point now);
    // The state streams received since the last call, forwarded together: a room's states go in
    // as few datagrams as they fit, the same ones to every member (each skips its own).
    void FlushStates();

    std::size_t ConnectionCount() const { return clients_.size(); }
    std::size_t RoomCount() const { return rooms_.size(); }
    const RelayCounters& counters() const { return counters_; }

private:
    struct Client;
    struct Room;

    void Handle(Client& client, net::msg::Authenticate& m);
    void Handle(Client& client, net::msg::JoinLobby& m);
    void Handle(Client& client, net::msg::CreateRoom& m);
    void Handle(Client& client, net::msg::JoinRoom& m);
    void Handle(Client& client, net::msg::LeaveRoom& m);
    void Handle(Client& client, net::msg::SetRoomProperties& m);
    void Handle(Client& client, net::msg::SetRoomFlags& m);
    void Handle(Client& client, net::msg::SetPlayerProperties& m);
    void Handle(Client& client, net::msg::SetNickname& m);
    void Handle(Client& client, net::msg::SendRpc& m);
    void Handle(Client& client, net::msg::Instantiate& m);
    void Handle(Client& client, net::msg::DestroyObject& m);
    void Handle(Client& client, net::msg::SendState& m);
    void Handle(Client& client, net::msg::Sync& m);
    void ForwardState(Client& client, std::span<const std::uint8_t> bytes);

    void Send(const Client& client, const net::ServerMessage& message);
    void SendToRoom(const Room& room, const net::ServerMessage& message, PeerId except = 0);
    void Refuse(Client& client, net::Operation operation, net::Code code, std::string message);
    void RemoveFromRoom(Client& client);
    void MarkLobbyChanged(const std::string& appVersion);
    net::RoomSnapshot Snapshot(const Room& room, const Client& viewer) const;
    net::msg::RoomList Listing(const std::string& appVersion) const;
    bool PasswordMatches(const Room& room, std::string_view attempt) const;
    Room* FindRoom(const std::string& appVersion, const std::string& name);

    RelayConfig config_;
    Transport& transport_;
    std::unordered_map<PeerId, std::unique_ptr<Client>> clients_;
    std::map<std::string, std::unique_ptr<Room>> rooms_; // by app version and name
    std::uint64_t nextRoomSerial_ = 1;
    std::set<std::string> changedLobbies_;
    struct Attempts {
        int wrong = 0;
        Clock::time_point since;
    };
    std::map<std::pair<std::string, std::string>, Attempts> passwordAttempts_; // account, room key
    Clock::time_point now_{};
    Clock::time_point lastSweep_{};
    RelayCounters counters_;
    std::vector<PeerId> scratch_;
    // The rooms whose states wait for FlushStates.
    std::vector<Room*> roomsWithStates_;
    void SendRoomStates(Room& room);
};

} // namespace relay
