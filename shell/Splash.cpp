/*
 * Runs the splash as two parts that meet in LoadBootStrapOperation. WaitThenLoad waits, starts
 * loading the next scene and holds back its activation; InitLoadingUI meanwhile plays the logo
 * phase and then the loading phase. Once both the load and the timers are ready, LateUpdate starts
 * Fade one time, and the end of the fade lets the scene activate.
 */
#include "shell/Splash.h"

#include "foundation/MonobehaviourHelpers.h"
#include "shell/LoadingScreenUI.h"
#include "shell/UIHelpers.h"

namespace Helpers = KVD::Util::Helpers;

void WaitThenLoad::Start() { StartCoroutine(WaitAndLoad()); }

engine::Routine WaitThenLoad::WaitAndLoad()
{
    co_await engine::WaitForSeconds(TimeToWait);
    engine::AsyncOperation operation = engine::SceneManager::LoadSceneAsync(SceneConstants::SceneName(SceneToLoad));
    // Holding activation keeps the loaded scene from replacing the splash before the fade is over.
    if (operation) operation.SetAllowSceneActivation(false);
    // Stored even when the load did not start, so readers must test both the optional and the
    // operation in it.
    LoadBootStrapOperation = operation;
}

void InitLoadingUI::Awake()
{
    Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, LoadingTipsText.get());
    Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, SplashBgRatioFitter.get());
    Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, WaitThenLoadInstance.get());
    Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, InitLoadingCanvasGroup.get());
    if (KVDLogoImage) KVDLogoImage->gameObject().SetActive(true);
    if (MainBackgroundButton) MainBackgroundButton->gameObject().SetActive(true);
    InitLoadingCanvasGroup->alpha = 1.0f;
    GameConstants::FitLoadingBackgroundScreen(*SplashBgRatioFitter);
    // The logo video has no player on this platform; the logo image stands for it.
}

void InitLoadingUI::Start()
{
    if (LoadingTipsManager* tips = LoadingTipsManager::Instance()) LoadingTipsText->text = tips->GetRandomLoadingTip();
}

void InitLoadingUI::LateUpdate()
{
    float dt = engine::Time::deltaTime();
    // The first phase, 5 s of logo. It returns early, so the load isn't looked at until the phase
    // is over.
    if (_isAnimatingKVDLogo) {
        if (_elapsedTimeLoading < TOTAL_TIME_TO_ANIMATE_KVD_LOGO) {
            _elapsedTimeLoading += dt;
        } else {
            // The timer is reused, so it must restart from zero for the second phase. Together the
            // two phases keep the splash up for about 10 s even when the load finishes sooner.
            _elapsedTimeLoading = 0.0f;
            IsAnimatingInOut = true;
            _isAnimatingKVDLogo = false;
            if (KVDLogoImage) KVDLogoImage->gameObject().SetActive(false);
            if (MainBackgroundButton) MainBackgroundButton->gameObject().SetActive(true);
        }
        return;
    }
    if (IsAnimatingInOut) {
        _elapsedTimeLoading += dt;
        if (_elapsedTimeLoading > TOTAL_TIME_TO_FAKE_LOAD) {
            _hasFakeLoaded = true;
            IsAnimatingInOut = false;
        }
    }
    const auto& load = WaitThenLoadInstance->LoadBootStrapOperation;
    // A load whose activation is held may stop at 0.9 without being done, so 0.9 counts as ready.
    // The _isActivatingScene flag keeps later frames from starting a second fade.
    if (load && *load && (load->isDone() || load->progress() >= 0.9f) && _hasFakeLoaded && !_isActivatingScene) {
        _isActivatingScene = true;
        StartCoroutine(Fade());
    }
}

engine::Routine InitLoadingUI::Fade()
{
    IsAnimatingInOut = false;
    float t = 0.0f;
    // The alpha starts at 1.5, reaches 1 halfway through and ends just above 0.5, so the splash is
    // still partly visible when the scene takes over.
    while (t < TimeToHide) {
        // Above 1 shows as opaque: the splash stays solid for the first half of the fade.
        InitLoadingCanvasGroup->alpha = (1.0f - t / TimeToHide) + MIN_ALPHA;
        t += TimeBetweenRefresh;
        co_await engine::WaitForSeconds(TimeBetweenRefresh);
    }
    // Safe to dereference here because Fade starts only after LateUpdate has found the operation.
    WaitThenLoadInstance->LoadBootStrapOperation->SetAllowSceneActivation(true);
}
