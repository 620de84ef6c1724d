/*
 * Runs the loading screen and, online, the handshake that starts the race. Show resets the timer,
 * fills in tip and icon and builds the player rows; LateUpdate waits for both the minimum time and
 * the scene load, then activates the scene or publishes Loaded. While the list is live, a timed
 * refresh tallies the states of the rows and moves the handshake on through the _isWaiting flags.
 * The scene-loaded listener publishes Activated when its flag has been armed. The tip manager at
 * the end supplies the tip texts.
 */
#include "shell/LoadingScreenUI.h"

#include "shell/ApplicationManager.h"
#include "shell/LoadingScreenElementHandler.h"
#include "shell/Localisation.h"
#include "shell/UIHelpers.h"
#include "shell/UIManager.h"

#include <algorithm>

void LoadingScreenUI::Awake()
{
    if (LoadingBgRatioFitter) GameConstants::FitLoadingBackgroundScreen(*LoadingBgRatioFitter);
}

void LoadingScreenUI::OnEnable()
{
    _sceneLoadedListener = engine::SceneManager::sceneLoaded().Add([this](engine::Scene&, engine::LoadSceneMode mode) {
        // Additive loads are ignored; only a scene that replaces the current one counts as the
        // track's activation.
        if (mode == engine::LoadSceneMode::Single) OnActiveSceneChanged();
    });
    ApplicationManager* app = ApplicationManager::Instance();
    if (app && app->IsIphoneXPlusSeries && ViewPortRectTransform) ViewPortRectTransform->SetOffsetMin({30.0f, 0.0f});
}

void LoadingScreenUI::OnDisable() { engine::SceneManager::sceneLoaded().Remove(_sceneLoadedListener); }

bool LoadingScreenUI::IsMultiplayer() const
{
    const ApplicationManager* app = ApplicationManager::Instance();
    return app && app->CurrentRaceMode == GameConstants::RaceType::MultiPlayer;
}

void LoadingScreenUI::Show(bool state)
{
    if (state == IsShowing()) return;
    // Runs on hiding as well as showing, so rows and counters of dropped players never carry over
    // into the next race.
    ClearMultiplayerList();
    ApplyShow(state);
    if (!state) return;
    _elapsedTimeFakeLoading = 0.0f;
    if (LoadingTipsManager* tips = LoadingTipsManager::Instance(); tips && LoadingTipText) {
        LoadingTipText->text = tips->GetRandomLoadingTip();
    }
    ApplicationManager* app = ApplicationManager::Instance();
    if (app && TrackIconImage && app->TavroLoader) {
        TrackIconImage->sprite =
            UIManager::Instance()->GetSpriteForTrack(app->CurrentSelectedTrack(), UIManager::TrackIconType::Transparent);
    }
    const bool multiplayer = IsMultiplayer();
    if (MPScrollRect) MPScrollRect->gameObject().SetActive(multiplayer);
    _timeToLoad = multiplayer ? TIME_TO_LOAD_MP : TIME_TO_LOAD_SP;
    if (multiplayer) SetupMultiplayerList();
}

void LoadingScreenUI::LateUpdate()
{
    if (!IsShowing()) return;
    const float delta = engine::Time::deltaTime();
    _elapsedTimeFakeLoading += delta;
    ApplicationManager* app = ApplicationManager::Instance();
    // Both conditions must hold. In single player a scene ready after 3 s still waits, as 3 / 4.5
    // is about 0.67, and a slow load keeps waiting after 4.5 s. A progress of 0.9 counts as
    // loaded, because the last part belongs to the activation being held back.
    if (app && std::min(_elapsedTimeFakeLoading / _timeToLoad, 1.0f) >= 1.0f && app->SceneLoadingRoutine && *app->SceneLoadingRoutine &&
        app->SceneLoadingRoutine->progress() >= 0.9f) {
        if (!IsMultiplayer()) {
            // Alone there is nobody to wait for, so the scene activates directly; online it has to
            // wait for the refresh to see every row ready.
            app->ActivateSceneNow();
        } else if (OwnLoadingState() == static_cast<std::int32_t>(MultiplayerLoadingState::Loading)) {
            // Publishing only from Loading keeps this from being sent again once the own state
            // reads back as Loaded, and from setting a later state back.
            Publish(MultiplayerLoadingState::Loaded);
        }
    }
    if (!_shouldRefreshMPUI) return;
    _elapsedTimeMPRefresh += delta;
    if (_elapsedTimeMPRefresh >= MULTIPLAYER_REFRESH_RATE) {
        RefreshLoadingScreenMP();
        _elapsedTimeMPRefresh = 0.0f;
    }
}

void LoadingScreenUI::ForceRefreshLoadingScreenMP()
{
    RefreshLoadingScreenMP();
    engine::Log::Message("Forcing an MP screen refresh.");
}

std::optional<std::int32_t> LoadingScreenUI::OwnLoadingState() const
{
    if (!neighbours.roomPlayers) return std::nullopt;
    for (const RoomPlayer& player : neighbours.roomPlayers()) {
        if (player.isLocal) return player.loadingState;
    }
    return std::nullopt;
}

void LoadingScreenUI::Publish(MultiplayerLoadingState state) const
{
    if (neighbours.publishLoadingState) neighbours.publishLoadingState(state);
}

void LoadingScreenUI::SetupMultiplayerList()
{
    // Has to come first: LateUpdate publishes Loaded only when the own state reads Loading, so a
    // state left from an earlier race would stall the handshake.
    Publish(MultiplayerLoadingState::Loading);
    const std::vector<RoomPlayer> players = neighbours.roomPlayers ? neighbours.roomPlayers() : std::vector<RoomPlayer>{};
    for (const RoomPlayer& player : players) {
        engine::GameObject& made = engine::Instantiate(MultiplayerHandlerTemplate, MPContentParent.get());
        auto* row = made.GetComponent<LoadingScreenElementHandler>();
        if (!row) {
            // A template without the row component is discarded, and that player is then not
            // counted in the handshake.
            engine::Destroy(made);
            continue;
        }
        row->Setup(player);
        if (player.isLocal) made.transform().SetAsFirstSibling();
        _MPHandlerInstances.emplace_back(row);
    }
    _isWaitingToSpawnCar = false;
    _isWaitingToStartRace = false;
    _counterBeforeKickNonReadyPeople = 0;
    _isWaitingToActivateScene = true;
    _shouldRefreshMPUI = true;
    // Starting with the full interval makes the next LateUpdate refresh the rows at once instead
    // of 0.25 s later.
    _elapsedTimeMPRefresh = MULTIPLAYER_REFRESH_RATE;
}

void LoadingScreenUI::ClearMultiplayerList()
{
    _shouldRefreshMPUI = false;
    for (auto* list : {&_MPHandlerInstances, &_MPDisconnectedHandlers}) {
        for (const engine::Ref<LoadingScreenElementHandler>& row : *list) {
            if (row) engine::Destroy(row->gameObject());
        }
    }
    // Only the master client reports the dropped players, so the room does not send one event per
    // member. The count is read before the lists are cleared below.
    const bool master = neighbours.inRoom && neighbours.inRoom() && neighbours.isMasterClient && neighbours.isMasterClient();
    if (!_MPDisconnectedHandlers.empty() && master && neighbours.sendCustomEvent) {
        neighbours.sendCustomEvent("MPTimeOutPlayers", {{"MPTimeOutPlayerCount", _MPDisconnectedHandlers.size()}});
    }
    _MPHandlerInstances.clear();
    _MPDisconnectedHandlers.clear();
}

void LoadingScreenUI::RefreshLoadingScreenMP()
{
    // Counts refreshes, not seconds: 160 at 0.25 s each give about 40 s before everyone is
    // dropped, and forced refreshes bring that forward.
    ++_counterBeforeKickNonReadyPeople;
    int loaded = 0;
    int activated = 0;
    int spawned = 0;
    const std::vector<RoomPlayer> players = neighbours.roomPlayers ? neighbours.roomPlayers() : std::vector<RoomPlayer>{};
    std::vector<engine::Ref<LoadingScreenElementHandler>> kept;
    for (const engine::Ref<LoadingScreenElementHandler>& row : _MPHandlerInstances) {
        if (!row) continue;
        row->Refresh(players);
        bool drop = false;
        switch (row->State) {
        case MultiplayerLoadingState::Loaded: ++loaded; break;
        case MultiplayerLoadingState::Activated: ++activated; break;
        case MultiplayerLoadingState::Spawned: ++spawned; break;
        case MultiplayerLoadingState::Disconnected: drop = true; break;
        default: break;
        }
        // A handshake that never completes drops every row, ready or not.
        if (_counterBeforeKickNonReadyPeople >= ATTEMPTS_BEFORE_MP_KICK) drop = true;
        (drop ? _MPDisconnectedHandlers : kept).push_back(row);
    }
    _MPHandlerInstances = std::move(kept);
    const int rows = static_cast<int>(_MPHandlerInstances.size());
    // Also reached when the list was empty from the start, for example when no room is wired.
    if (rows == 0) {
        engine::Log::Message("LoadingScreenUI: All Multiplayers are disconnected - Leave race.");
        _shouldRefreshMPUI = false;
        if (neighbours.leaveNetworkRoom) neighbours.leaveNetworkRoom();
        if (ApplicationManager* app = ApplicationManager::Instance()) app->ExitRace(false, false, true, false);
        return;
    }
    // The three counts are summed because a faster client may already be past Loaded: with 4 rows,
    // 2 loaded, 1 activated and 1 spawned still make 4. Dropped rows are no longer in the total,
    // so they do not hold up the rest.
    if (_isWaitingToActivateScene && loaded + activated + spawned == rows) {
        _isWaitingToActivateScene = false;
        // Armed before the activation is requested, since the scene-loaded listener publishes
        // Activated only if it finds this set.
        _handleOnActivateScene = true;
        if (ApplicationManager* app = ApplicationManager::Instance()) app->ActivateSceneIn(0.5f);
        _isWaitingToSpawnCar = true;
        engine::Log::Message("LoadingScreenUI.ActivatingScene Now: ReadyCount: {0} +  ActivatedCount: {1} + SpawnedCount: {2} Equal to "
                             "MP Handlers: {3} ===> Activate scene",
                             loaded, activated, spawned, rows);
    } else {
        engine::Log::Message("LoadingScreenUI: IsWaiting: {0}. ReadyCount: {1}. MPHandlersCount: {2}. DCHandlers: {3}. ActivatedCount: "
                             "{4}. SpawnedCount: {5}",
                             _isWaitingToActivateScene, loaded, rows, _MPDisconnectedHandlers.size(), activated, spawned);
    }
    // Every client gets this far to activate its own scene; from here on only the master client
    // gives orders to the room.
    if (!neighbours.isMasterClient || !neighbours.isMasterClient()) return;
    // The flag makes the spawn order go out once, although the following refreshes may still find
    // every row at Activated.
    if (activated == rows && _isWaitingToSpawnCar) {
        _isWaitingToSpawnCar = false;
        _isWaitingToStartRace = true;
        if (neighbours.sendSpawnCarRPC) neighbours.sendSpawnCarRPC();
        engine::Log::Message("ActivatedCount count = {0}. Equal to MP Handlers & _isWaitingToSpawnCar & is MC", activated);
    }
    if (spawned == rows && _isWaitingToStartRace) {
        // The master stops refreshing here, so the timeout can no longer drop rows during the
        // delay before the start.
        _shouldRefreshMPUI = false;
        _isWaitingToStartRace = false;
        CallDelayed(
            [this, spawned] {
                if (neighbours.sendTavroStartRaceRPC) neighbours.sendTavroStartRaceRPC();
                engine::Log::Message("SpawnedCount count = {0}. Equal to MP Handlers & _isWaitingToStartRace & is MC", spawned);
            },
            1.0f);
    }
}

void LoadingScreenUI::OnActiveSceneChanged()
{
    if (!_handleOnActivateScene) return;
    // Disarmed at once, so a later scene load, such as the return to the menu, publishes nothing
    // unless armed again.
    _handleOnActivateScene = false;
    Publish(MultiplayerLoadingState::Activated);
    std::string nickname;
    if (neighbours.roomPlayers) {
        for (const RoomPlayer& player : neighbours.roomPlayers()) {
            if (player.isLocal) nickname = player.nickname;
        }
    }
    engine::Log::Message("LoadingScreenUI: Scene activated on {0}", nickname);
}

void LoadingTipsManager::Awake()
{
    KVDSingleton<LoadingTipsManager>::Awake();
    LocalisationManager* localisation = LocalisationManager::Instance();
    if (!localisation) return;
    // The keys are gathered once, so the term table has to be filled before this runs. The match
    // accepts the text anywhere in the key, and the translation waits until a tip is drawn.
    for (const std::string& key : localisation->Terms.TermKeys()) {
        if (key.find(LOADING_TIP_TERM_PREFIX) != std::string::npos) _loadingTips.push_back(key);
    }
}

std::string LoadingTipsManager::GetRandomLoadingTip() const
{
    if (_loadingTips.empty()) {
        engine::Log::Error("No loading tips available");
        return {};
    }
    int index = engine::Random::Range(0, static_cast<int>(_loadingTips.size()));
    return LocalisationManager::Translate(_loadingTips[index]);
}
