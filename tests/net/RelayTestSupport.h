#pragma once

// Several relay clients in one test against a real zorvex-relay, each recording its callbacks
// as short texts ("JoinedRoom", "PlayerEntered 2", "Refused SetRoomProperties NotMasterClient").

#include "platform/engine/TestWorld.h"
#include "platform/net/RelayClient.h"
#include "tests/server/RelayProcess.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

std::string_view OperationName(net::Operation operation);

class Recorder : public net::RelayCallbacks {
public:
    std::vector<std::string> events;
    std::vector<std::string> rpcs; // "method from actor: payload size"

    bool Saw(std::string_view event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    void Clear() { events.clear(); }

    void OnConnected() override { events.push_back("Connected"); }
    void OnLeftRoom() override { events.push_back("LeftRoom"); }
    void OnMasterClientSwitched(const net::Player& p) override { events.push_back(fmt::format("MasterSwitched {0}", p.actorNumber)); }
    void OnCreateRoomFailed(net::Code code, const std::string&) override
    {
        events.push_back(fmt::format("CreateRoomFailed {0}", net::CodeName(code)));
    }
    void OnJoinRoomFailed(net::Code code, const std::string&) override
    {
        events.push_back(fmt::format("JoinRoomFailed {0}", net::CodeName(code)));
    }
    void OnCreatedRoom() override { events.push_back("CreatedRoom"); }
    void OnJoinedLobby() override { events.push_back("JoinedLobby"); }
    void OnDisconnected(net::DisconnectCause cause) override { events.push_back(fmt::format("Disconnected {0}", net::CauseName(cause))); }
    void OnJoinedRoom() override { events.push_back("JoinedRoom"); }
    void OnPlayerEnteredRoom(const net::Player& p) override { events.push_back(fmt::format("PlayerEntered {0}", p.actorNumber)); }
    void OnPlayerLeftRoom(const net::Player& p) override { events.push_back(fmt::format("PlayerLeft {0}", p.actorNumber)); }
    void OnConnectedToMaster() override { events.push_back("ConnectedToMaster"); }
    void OnRoomPropertiesUpdate(const net::Properties& changed) override
    {
        for (const auto& [key, value] : changed) events.push_back(fmt::format("RoomProperty {0}={1}", key, net::ToText(value)));
    }
    void OnPlayerPropertiesUpdate(const net::Player& p, const net::Properties& changed) override
    {
        for (const auto& [key, value] : changed) {
            events.push_back(fmt::format("PlayerProperty {0} {1}={2}", p.actorNumber, key, net::ToText(value)));
        }
    }
    void OnOperationRefused(net::Operation operation, net::Code code, const std::string&) override
    {
        events.push_back(fmt::format("Refused {0} {1}", OperationName(operation), net::CodeName(code)));
    }
};

inline std::string_view OperationName(net::Operation operation)
{
    switch (operation) {
    case net::Operation::Authenticate: return "Authenticate";
    case net::Operation::CreateRoom: return "CreateRoom";
    case net::Operation::JoinRoom: return "JoinRoom";
    case net::Operation::LeaveRoom: return "LeaveRoom";
    case net::Operation::SetRoomProperties: return "SetRoomProperties";
    case net::Operation::SetRoomFlags: return "SetRoomFlags";
    case net::Operation::SetPlayerProperties: return "SetPlayerProperties";
    case net::Operation::SetNickname: return "SetNickname";
    case net::Operation::Rpc: return "Rpc";
    case net::Operation::Instantiate: return "Instantiate";
    case net::Operation::Destroy: return "Destroy";
    }
    return "?";
}

// A view that keeps what reaches it.
class RecordingView : public net::ViewEndpoint {
public:
    std::vector<std::string> calls; // "method sender bytes"
    std::vector<net::Bytes> states;
    net::Bytes toSend;

    void OnRpc(const std::string& method, const net::RpcInfo& info, std::span<const std::uint8_t> payload) override
    {
        calls.push_back(fmt::format("{0} {1} {2}", method, info.sender, payload.size()));
    }
    void OnState(std::span<const std::uint8_t> data) override { states.emplace_back(data.begin(), data.end()); }
    bool WriteState(net::Bytes& data) override
    {
        data = toSend;
        return !data.empty();
    }
};

// How long a test waits in real time for what the relay sends: far more than a loopback round
// trip takes, so that only a real fault runs it out even on a heavily loaded machine.
inline constexpr std::chrono::milliseconds RELAY_PATIENCE{30000};

// A client's settings for the test's relay, as patient as the test itself (the virtual clock's
// wait for an answer gives up at replyWait, and then the answer lands frames late).
inline net::RelayClient::Settings LoopbackRelay(int port)
{
    net::RelayClient::Settings settings{"127.0.0.1", port};
    settings.connectTimeout = RELAY_PATIENCE;
    settings.replyWait = RELAY_PATIENCE;
    return settings;
}

// The 16 upper-case hex digits of a backend account id.
inline std::string AccountId(int n) { return fmt::format("{0:016X}", 0xA000 + n); }

// Clients of a real relay, each with its recorder; they leave before the relay goes.
class RelayPeers {
public:
    struct Peer {
        std::unique_ptr<net::RelayClient> client;
        Recorder log;
        net::RelayClient* operator->() { return client.get(); }
    };

    explicit RelayPeers(RelayProcess& relay) : relay_(relay) {}
    ~RelayPeers()
    {
        for (auto& peer : peers_) peer->client->RemoveCallbackTarget(peer->log);
    }
    RelayPeers(const RelayPeers&) = delete;
    RelayPeers& operator=(const RelayPeers&) = delete;

    // A client that connected with a token of its own account (or the token given) and, unless
    // refused, reached the lobby.
    Peer& Connect(int n, std::string token = {}, std::string appVersion = "Live_7")
    {
        auto peer = std::make_unique<Peer>();
        peer->client = std::make_unique<net::RelayClient>(LoopbackRelay(relay_.port()));
        peer->client->AddCallbackTarget(peer->log);
        peer->client->SetAuthValues(AccountId(n), token.empty() ? relay_.Token(AccountId(n)) : token);
        peer->client->SetNickname(fmt::format("Driver {0}", n));
        EXPECT_TRUE(peer->client->ConnectUsingSettings(appVersion));
        Peer& added = *peer;
        peers_.push_back(std::move(peer));
        EXPECT_TRUE(PumpUntil([&added] { return added->InLobby() || added->State() == net::ClientState::Disconnected; }));
        return added;
    }

    // Runs frames until the condition holds (at most RELAY_PATIENCE of real time).
    static bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = RELAY_PATIENCE)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            engine::Engine::RunFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return condition();
    }
    // Runs frames until the client saw the event.
    static bool Await(Peer& peer, const std::string& event) { return PumpUntil([&] { return peer.log.Saw(event); }); }

private:
    RelayProcess& relay_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

class RelayTest : public ::testing::Test {
protected:
    using Peer = RelayPeers::Peer;

    engine::TestWorld world;
    RelayProcess relay;
    RelayPeers peers{relay};

    Peer& Connect(int n, std::string token = {}, std::string appVersion = "Live_7")
    {
        return peers.Connect(n, std::move(token), std::move(appVersion));
    }
    static bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = RELAY_PATIENCE)
    {
        return RelayPeers::PumpUntil(condition, limit);
    }
    static bool Await(Peer& peer, const std::string& event) { return RelayPeers::Await(peer, event); }

    static net::RoomOptions Options(std::uint8_t maxPlayers = 20)
    {
        net::RoomOptions options;
        options.maxPlayers = maxPlayers;
        options.properties = {{"N", std::string("Race")}, {"S", 1}, {"T", 3}, {"Secret", std::string("not listed")}};
        options.lobbyKeys = {"N", "S", "T"};
        options.masterOnlyCalls = {"Start_RPC"};
        return options;
    }

    // A room made by the first client and joined by the others.
    void MakeRoom(std::vector<Peer*> members, const std::string& name = "Room,A,1")
    {
        ASSERT_TRUE(members[0]->client->CreateRoom(name, Options()));
        ASSERT_TRUE(Await(*members[0], "JoinedRoom"));
        for (std::size_t i = 1; i < members.size(); ++i) {
            ASSERT_TRUE(members[i]->client->JoinRoom(name));
            ASSERT_TRUE(Await(*members[i], "JoinedRoom"));
        }
        for (Peer* member : members) {
            ASSERT_TRUE(PumpUntil([&] { return (*member)->CurrentRoom()->PlayerCount() == static_cast<int>(members.size()); }));
            member->log.Clear();
        }
    }
};

} // namespace testing_support
