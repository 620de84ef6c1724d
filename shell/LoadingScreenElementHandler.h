/*
 * Holds one row's widgets, its sprite paths and a copy of its player. The copy is taken in Setup,
 * so the row can still name someone who has left the room. State carries the result of the latest
 * Refresh back to the loading screen, which counts the row or drops it by that value.
 */
#pragma once

// One player of the loading screen's list: the name and a status light for the loading state
// the player publishes.

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/LoadingScreenUI.h"

#include <optional>
#include <vector>

class LoadingScreenElementHandler : public engine::MonoBehaviour {
public:
    using RoomPlayer = LoadingScreenUI::RoomPlayer;
    using State_ = LoadingScreenUI::MultiplayerLoadingState;

    engine::Ref<ui::Image> StatusImage1, StatusImage2, StatusImage3;
    engine::Ref<ui::Text> NameText;
    engine::Color OtherNameTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color PlayerNameTextColor{1.0f, 0.75f, 0.2f, 1.0f};
    engine::Ref<ui::CanvasGroup> CanvasGroupInstance;
    std::string LoadingSpriteRed = "UI/LoadingRed", LoadingSpriteWhite = "UI/LoadingWhite", LoadingSpriteBlack = "UI/LoadingBlack",
                LoadingSpriteGreen = "UI/LoadingGreen", LoadingSpriteOrange = "UI/LoadingOrange";
    std::string OwnPlayerNameBgSprite, DefaultPlayerNameBgSprite;
    State_ State = State_::Connecting;

    void Awake() override;
    void Setup(const RoomPlayer& player);
    // players: the room's current player list.
    void Refresh(const std::vector<RoomPlayer>& players);

    const std::optional<RoomPlayer>& NetworkPlayer() const { return _networkPlayer; }
    int RefreshCount() const { return _refreshCount; }

private:
    // Counts only the refreshes that found the player in the list; it paces the blinking of the
    // light.
    int _refreshCount = 0;
    // Empty until Setup, and Refresh does nothing while it is.
    std::optional<RoomPlayer> _networkPlayer;
};
