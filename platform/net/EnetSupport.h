#pragma once

// What the relay and its clients share of ENet: the library started once per process for as
// long as anyone uses it, hosts that destroy themselves, and packets made from message bytes.

#include <enet/enet.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace net {

// Holds the ENet library started (enet_initialize) while any instance lives; thread-safe.
class EnetLibrary {
public:
    EnetLibrary();
    ~EnetLibrary();
    EnetLibrary(const EnetLibrary&) = delete;
    EnetLibrary& operator=(const EnetLibrary&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

struct HostDeleter {
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
};
using HostPtr = std::unique_ptr<ENetHost, HostDeleter>;

// A packet of the bytes: reliable on the reliable channel, unreliable and sequenced otherwise.
ENetPacket* MakePacket(std::span<const std::uint8_t> bytes, std::uint8_t channel);

// States are small and go at a fixed rate: ENet's throttle, which drops unreliable packets when
// the round trip grows, would only lose cars' positions. Reliable traffic is unaffected.
void KeepEveryState(ENetPeer* peer);

// A socket that holds a burst of many peers' datagrams (the system caps the size it grants).
void WidenBuffers(ENetHost* host, int bytes = 4 << 20);

// "127.0.0.1:7777"
std::string AddressText(const ENetAddress& address);

} // namespace net
