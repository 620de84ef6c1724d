/*
 * Counts the users of ENet across the process and supplies helpers for packets, peers, sockets and
 * address text. The count and the start result are shared by all EnetLibrary instances under one
 * mutex.
 */
#include "platform/net/EnetSupport.h"

#include "platform/net/Protocol.h"

#include <fmt/format.h>

#include <arpa/inet.h>

#include <mutex>

namespace net {

namespace {

std::mutex libraryMutex;
int libraryUsers = 0;
bool libraryStarted = false;

} // namespace

EnetLibrary::EnetLibrary()
{
    std::lock_guard lock(libraryMutex);
    // Only the first user starts ENet; later ones share its result, even a failure, until the
    // count returns to zero.
    if (libraryUsers++ == 0) libraryStarted = enet_initialize() == 0;
    ok_ = libraryStarted;
}

EnetLibrary::~EnetLibrary()
{
    std::lock_guard lock(libraryMutex);
    if (--libraryUsers == 0 && libraryStarted) {
        enet_deinitialize();
        libraryStarted = false;
    }
}

ENetPacket* MakePacket(std::span<const std::uint8_t> bytes, std::uint8_t channel)
{
    const enet_uint32 flags = channel == RELIABLE_CHANNEL ? ENET_PACKET_FLAG_RELIABLE : 0;
    // ENet copies the bytes with these flags, so the span may end after the call.
    return enet_packet_create(bytes.data(), bytes.size(), flags);
}

void KeepEveryState(ENetPeer* peer)
{
    // With a deceleration of 0, ENet never lowers the throttle.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

void WidenBuffers(ENetHost* host, int bytes)
{
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, bytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, bytes);
}

std::string AddressText(const ENetAddress& address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr host{};
    // ENet keeps the host in network byte order, as inet_ntop expects.
    host.s_addr = address.host;
    inet_ntop(AF_INET, &host, text, sizeof text);
    return fmt::format("{0}:{1}", text, address.port);
}

} // namespace net
