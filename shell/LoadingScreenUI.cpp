#include "shell/LoadingScreenUI.h"

#include "shell/ApplicationManager.h"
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
    ApplicationManager* app = ApplicationManager::Instance();
    if (app && app->IsIphoneXPlusSeries && ViewPortRectTransform) ViewPortRectTransform->SetOffsetMin({30.0f, 0.0f});
}

void LoadingScreenUI::Show(bool state)
{
    if (!ApplyShow(state) || !state) return;
    _elapsedTimeFakeLoading = 0.0f;
    if (LoadingTipsManager* tips = LoadingTipsManager::Instance(); tips && LoadingTipText) {
        LoadingTipText->text = tips->GetRandomLoadingTip();
    }
    ApplicationManager* app = ApplicationManager::Instance();
    if (app && TrackIconImage && app->TavroLoader) {
        TrackIconImage->sprite =
            UIManager::Instance()->GetSpriteForTrack(app->CurrentSelectedTrack(), UIManager::TrackIconType::Transparent);
    }
    bool multiplayer = app && app->CurrentRaceMode == GameConstants::RaceType::MultiPlayer;
    if (MPScrollRect) MPScrollRect->gameObject().SetActive(multiplayer);
    _timeToLoad = multiplayer ? TIME_TO_LOAD_MP : TIME_TO_LOAD_SP;
}

void LoadingScreenUI::LateUpdate()
{
    if (!IsShowing()) return;
    _elapsedTimeFakeLoading += engine::Time::deltaTime();
    ApplicationManager* app = ApplicationManager::Instance();
    if (!app || std::min(_elapsedTimeFakeLoading / _timeToLoad, 1.0f) < 1.0f) return;
    if (!app->SceneLoadingRoutine || !*app->SceneLoadingRoutine || app->SceneLoadingRoutine->progress() < 0.9f) return;
    if (app->CurrentRaceMode != GameConstants::RaceType::MultiPlayer) app->ActivateSceneNow();
}

void LoadingTipsManager::Awake()
{
    KVDSingleton<LoadingTipsManager>::Awake();
    LocalisationManager* localisation = LocalisationManager::Instance();
    if (!localisation) return;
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
