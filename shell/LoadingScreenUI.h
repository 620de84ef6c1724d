#pragma once

#include "foundation/KVDSingleton.h"
#include "shell/UIScreen.h"

#include <string>
#include <vector>

// Shown while a track scene loads with its activation held: a loading tip and the track's icon
// for at least a minimum time, then the track scene may activate.
class LoadingScreenUI : public UIScreen {
public:
    enum class MultiplayerLoadingState { Connecting = 0, Loading = 1, Loaded = 2, Activated = 3, Spawned = 4, Disconnected = 5 };

    static constexpr float TIME_TO_LOAD_SP = 4.5f;
    static constexpr float TIME_TO_LOAD_MP = 8.5f;
    static constexpr float MULTIPLAYER_REFRESH_RATE = 0.25f;
    static constexpr int ATTEMPTS_BEFORE_MP_KICK = 160;

    engine::Ref<ui::Image> TrackIconImage;
    engine::Ref<ui::Text> LoadingTipText;
    engine::Ref<ui::AspectRatioFitter> LoadingBgRatioFitter;
    engine::Ref<ui::ScrollRect> MPScrollRect;
    engine::Ref<ui::RectTransform> ViewPortRectTransform;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void Show(bool state);

    float ElapsedTimeFakeLoading() const { return _elapsedTimeFakeLoading; }

private:
    float _elapsedTimeFakeLoading = 0.0f;
    float _timeToLoad = TIME_TO_LOAD_SP;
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
