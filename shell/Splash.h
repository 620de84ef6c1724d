#pragma once

// The splash scene's components: the held background load of the boot scene, the splash screen
// that releases it after a minimum of logo and loading time and a short fade, and the
// keep-alive components.

#include "shell/SceneConstants.h"
#include "shell/UIScreen.h"

#include <optional>
#include <string>

class WaitThenLoad : public engine::MonoBehaviour {
public:
    float TimeToWait = 3.0f;
    SceneConstants::BuildSceneName SceneToLoad = SceneConstants::BuildSceneName::Bootstrap;
    std::optional<engine::AsyncOperation> LoadBootStrapOperation;

    void Start() override;

private:
    engine::Routine WaitAndLoad();
};

class InitLoadingUI : public UIScreen {
public:
    static constexpr float TOTAL_TIME_TO_ANIMATE_KVD_LOGO = 5.0f;
    static constexpr float TOTAL_TIME_TO_FAKE_LOAD = 5.0f;
    static constexpr float MIN_ALPHA = 0.5f;

    engine::Ref<ui::Image> KVDLogoImage;
    engine::Ref<ui::Text> LoadingTipsText;
    engine::Ref<WaitThenLoad> WaitThenLoadInstance;
    engine::Ref<ui::CanvasGroup> InitLoadingCanvasGroup;
    engine::Ref<ui::AspectRatioFitter> SplashBgRatioFitter;
    std::string VideoClipName = "KVDAnimatedLogo.mp4";

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    bool IsActivatingScene() const { return _isActivatingScene; }
    bool HasFakeLoaded() const { return _hasFakeLoaded; }

private:
    engine::Routine Fade();

    bool _hasFakeLoaded = false;
    bool _isActivatingScene = false;
    float _elapsedTimeLoading = 0.0f;
    bool _isAnimatingKVDLogo = true;
};

class SplashScreenLoader : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> NXVideoPlayerGo;
    void Awake() override
    {
        if (NXVideoPlayerGo) NXVideoPlayerGo->SetActive(false);
    }
};

// Keeps its object across scene loads from its creation.
class DontDestroyObject : public engine::MonoBehaviour {
public:
    void Awake() override { engine::DontDestroyOnLoad(gameObject()); }
};

// Keeps its object across scene loads from its first frame.
class DontDestroy : public engine::MonoBehaviour {
public:
    void Start() override { engine::DontDestroyOnLoad(gameObject()); }
};
