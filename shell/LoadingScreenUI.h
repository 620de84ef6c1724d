#pragma once

#include "foundation/KVDSingleton.h"
#include "shell/UIScreen.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class LoadingScreenElementHandler;

// Shown while a track scene loads with its activation held: a loading tip and the track's icon
// for at least a minimum time, then the track scene may activate. In an online race it is also
// the start's handshake: every player publishes its loading state, every client activates its
// track once all have loaded, and the master client has every car spawned once all have
// activated and starts the race once all are spawned.
class LoadingScreenUI : public UIScreen {
public:
    enum class MultiplayerLoadingState { Connecting = 0, Loading = 1, Loaded = 2, Activated = 3, Spawned = 4, Disconnected = 5 };

    // A member of the room as the list shows it.
    struct RoomPlayer {
        std::int32_t actorNumber = 0;
        std::string nickname;
        std::optional<std::int32_t> loadingState; // "LR", when the player has published one
        bool isLocal = false;
    };
    // What the screen needs of the multiplayer manager, wired at boot; unset: not in a room.
    struct Neighbours {
        std::function<std::vector<RoomPlayer>()> roomPlayers; // in the service's order
        std::function<bool()> inRoom;
        std::function<bool()> isMasterClient;
        std::function<void(MultiplayerLoadingState)> publishLoadingState;
        std::function<void()> sendSpawnCarRPC;
        std::function<void()> sendTavroStartRaceRPC;
        std::function<void()> leaveNetworkRoom;
        std::function<void(const std::string& name, const nlohmann::json& parameters)> sendCustomEvent;
    };

    static constexpr float TIME_TO_LOAD_SP = 4.5f;
    static constexpr float TIME_TO_LOAD_MP = 8.5f;
    static constexpr float MULTIPLAYER_REFRESH_RATE = 0.25f;
    static constexpr int ATTEMPTS_BEFORE_MP_KICK = 160;
    static constexpr const char* MULTIPLAYER_HANDLER_TEMPLATE = "UI/LoadingScreenElement";

    engine::Ref<ui::Image> TrackIconImage;
    engine::Ref<ui::Text> LoadingTipText;
    engine::Ref<ui::AspectRatioFitter> LoadingBgRatioFitter;
    engine::Ref<ui::ScrollRect> MPScrollRect;
    engine::Ref<ui::RectTransform> ViewPortRectTransform;
    engine::Ref<engine::Transform> MPContentParent;
    // Resource path of the row template.
    std::string MultiplayerHandlerTemplate = MULTIPLAYER_HANDLER_TEMPLATE;
    Neighbours neighbours;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Show(bool state);
    // An immediate refresh of the player list (a member has just activated its track).
    void ForceRefreshLoadingScreenMP();
    // Arms the publication of Activated at the next change of the active scene.
    void SetHandleOnActivateScene(bool value) { _handleOnActivateScene = value; }

    float ElapsedTimeFakeLoading() const { return _elapsedTimeFakeLoading; }
    // Read by tests.
    const std::vector<engine::Ref<LoadingScreenElementHandler>>& MPHandlerInstances() const { return _MPHandlerInstances; }
    std::size_t DisconnectedHandlerCount() const { return _MPDisconnectedHandlers.size(); }

private:
    bool IsMultiplayer() const;
    void SetupMultiplayerList();
    void ClearMultiplayerList();
    void RefreshLoadingScreenMP();
    void OnActiveSceneChanged();
    std::optional<std::int32_t> OwnLoadingState() const;
    void Publish(MultiplayerLoadingState state) const;

    bool _isWaitingToSpawnCar = false;
    bool _isWaitingToStartRace = false;
    float _elapsedTimeMPRefresh = 0.0f;
    float _elapsedTimeFakeLoading = 0.0f;
    bool _isWaitingToActivateScene = false;
    bool _shouldRefreshMPUI = false;
    bool _handleOnActivateScene = false;
    float _timeToLoad = TIME_TO_LOAD_SP;
    int _counterBeforeKickNonReadyPeople = 0;
    std::vector<engine::Ref<LoadingScreenElementHandler>> _MPHandlerInstances;
    std::vector<engine::Ref<LoadingScreenElementHandler>> _MPDisconnectedHandlers;
    engine::Event<engine::Scene&, engine::LoadSceneMode>::ListenerId _sceneLoadedListener = 0;
};

// The loading tips: every localisation term whose key contains "LoadingTip".
class LoadingTipsManager : public KVDSingleton<LoadingTipsManager> {
public:
    static constexpr std::string_view LOADING_TIP_TERM_PREFIX = "LoadingTip";
    void Awake() override;
    // A tip drawn with the engine's generator, translated; empty (and an error) without tips.
    std::string GetRandomLoadingTip() const;

private:
    std::vector<std::string> _loadingTips;
};
