#pragma once

// One player of the waiting room: host mark, rank points, ready state and the connection's
// quality from the player's published round trip.

#include "platform/engine/Engine.h"
#include "platform/net/RelayClient.h"
#include "platform/ui/Widgets.h"
#include "shell/screens/TextAndGlow.h"

#include <cstdint>
#include <optional>

class WaitingRoomElementHandler : public engine::MonoBehaviour {
public:
    // The colour and sprite of a round trip's band; the analytics event of a known one.
    struct PingBand {
        engine::Color color;
        int sprite = 0;
        const char* event = nullptr;
    };
    static PingBand BandOf(std::int32_t pingMilliseconds);
    // The three connection sprites, best first.
    static constexpr const char* WIFI_SPRITES[] = {"UI/WifiGood", "UI/WifiFair", "UI/WifiPoor"};

    engine::Ref<ui::Image> Background;
    engine::Ref<ui::Image> HostIcon;
    engine::Ref<ui::Image> WifiIconImage;
    // Pulses the icon in its band's colour.
    engine::Ref<AlphaPingPong> WifiIconAlpha;
    engine::Ref<ui::Text> RankText;
    engine::Ref<ui::Text> StatusText;
    engine::Ref<ui::Text> PlayerNameText;

    bool ReadyCheckState = false;

    void Show(int listIndex, const net::Player& member);
    void SetAsReady();
    void RefreshWifiState();
    void SetReadyCheckText();
    std::int32_t GetPlayerPing() const;
    std::optional<std::int32_t> Member() const { return _photonPlayerRef; }

    void OnDisable() override;

private:
    const net::Player* Shown() const;

    bool _isSetToReady = false;
    std::optional<std::int32_t> _photonPlayerRef; // the member's actor number
};
