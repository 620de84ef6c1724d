#include "shell/screens/MenuBars.h"

#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/Localisation.h"
#include "shell/UIManager.h"

namespace {
void PlayClose()
{
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundNames::close);
}
} // namespace

// ---- TopBarUI ----

void TopBarUI::Show(bool state)
{
    SetIsShowing(state);
    if (MainBackgroundButton) MainBackgroundButton->gameObject().SetActive(state);
    if (!state) return;
    UIManager* screens = UIManager::Instance();
    std::string key = screens ? screens->TitleKey() : std::string();
    if (!key.empty() && ScreenTitleText) ScreenTitleText->text = LocalisationManager::Translate(key);
}

void TopBarUI::ShowNavigationAndStatisticsButtons(bool showNavigationButtons, bool showPlayerAvatarButton)
{
    canGoBack_ = showNavigationButtons;
    UIManager* screens = UIManager::Instance();
    bool avatar = showPlayerAvatarButton && !(screens && screens->CurrentUIScreen() == UIManager::UIScreen::StatisticsScreen);
    if (PlayerAvatarButton) PlayerAvatarButton->interactable = avatar;
    if (PlayerAvatarCanvasGroup) {
        PlayerAvatarCanvasGroup->interactable = avatar;
        PlayerAvatarCanvasGroup->alpha = avatar ? 1.0f : 0.5f;
    }
    if (HomeButton) HomeButton->interactable = showNavigationButtons;
    if (BackButton) BackButton->interactable = showNavigationButtons;
}

void TopBarUI::OnBackButtonPressed()
{
    if (canGoBack_) OnBackButtonClicked();
}

void TopBarUI::OnBackButtonClicked()
{
    OnCloseCurrentScreen.Invoke();
    UIManager& screens = *UIManager::Instance();
    if (screens.CurrentUIScreen() == UIManager::UIScreen::CareerScreen &&
        screens.CareerUIInstance->CurrentUIMode == CareerUI::CareerUIMode::CareerMap) {
        screens.CareerUIInstance->CurrentUIMode = CareerUI::CareerUIMode::CareerMenu;
    } else {
        screens.ShowUI(screens.PreviousUIScreen());
    }
    PlayClose();
}

void TopBarUI::OnHomeButtonClicked()
{
    OnCloseCurrentScreen.Invoke();
    UIManager& screens = *UIManager::Instance();
    screens.ClearNavigationHistory();
    screens.ShowUI(UIManager::UIScreen::HomeScreen);
    PlayClose();
}

void TopBarUI::OnEnable()
{
    if (HomeButton) homeListener_ = HomeButton->onClick.Add([this] { OnHomeButtonClicked(); });
    if (BackButton) backListener_ = BackButton->onClick.Add([this] { OnBackButtonClicked(); });
}

void TopBarUI::OnDisable()
{
    if (HomeButton) HomeButton->onClick.Remove(homeListener_);
    if (BackButton) BackButton->onClick.Remove(backListener_);
}

// ---- BottomBarUI ----

BottomBarUI::InfoTipData::InfoTipData(std::string_view key)
{
    std::string text = LocalisationManager::Translate(key);
    size_t start = 0;
    while (true) {
        size_t end = text.find(INFO_TIP_SEPERATOR, start);
        Tips.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

int BottomBarUI::InfoTipData::CurrentTipIndex()
{
    if (_tipIndex >= static_cast<int>(Tips.size())) _tipIndex = 0;
    return _tipIndex;
}

void BottomBarUI::Awake()
{
    for (std::string_view key :
         {"HomeInfoTipsKey", "HotLapsInfoTipsKey", "TrackSelectionRaceSetupInfoTipsKey", "TrackSelectionLeaderboardsInfoTipsKey",
          "CarSelectionRaceSetupInfoTipsKey", "CarSelectionGarageInfoTipsKey", "SinglePlayerInfoTipsKey",
          "MultiplayerMenuInfoTipsKey", "MultiplayerInfoTipsKey", "MultiplayerLobbyInfoTipsKey",
          "MultiplayerOtherHostWaitingRoomInfoTipsKey", "CareerMenuInfoTipsKey", "CareerMapInfoTipsKey",
          "LeaderboardsInfoTipsKey", "GarageInfoTipsKey", "StoreInfoTipsKey", "ControlsInfoTipsKey",
          "SettingsInfoTipsKey", "DriverStatisticsInfoTipsKey"}) {
        _tipSets.emplace(std::string(key), InfoTipData(key));
    }
}

BottomBarUI::InfoTipData* BottomBarUI::SelectTipData()
{
    UIManager& screens = *UIManager::Instance();
    ApplicationManager* app = ApplicationManager::Instance();
    GameConstants::RaceType mode = app ? app->CurrentRaceMode : GameConstants::RaceType::HotLaps;
    auto set = [this](std::string_view key) -> InfoTipData* {
        auto it = _tipSets.find(std::string(key));
        return it == _tipSets.end() ? nullptr : &it->second;
    };
    using S = UIManager::UIScreen;
    switch (screens.CurrentUIScreen()) {
    case S::HomeScreen: return set("HomeInfoTipsKey");
    case S::RaceSetup:
        if (mode == GameConstants::RaceType::HotLaps) return set("HotLapsInfoTipsKey");
        if (mode == GameConstants::RaceType::SinglePlayer) return set("SinglePlayerInfoTipsKey");
        if (mode == GameConstants::RaceType::MultiPlayer) return set("MultiplayerInfoTipsKey");
        return nullptr;
    case S::TrackSelection:
        return set(screens.TrackSelectionUIInstance->CurrentUIMode == TrackSelectionUI::TrackSelectionUIMode::RaceSetup
                       ? "TrackSelectionRaceSetupInfoTipsKey"
                       : "TrackSelectionLeaderboardsInfoTipsKey");
    case S::CarSelection:
        return set(screens.CarSelectionUIInstance->CurrentUIMode == CarSelectionUI::CarSelectionUIMode::RaceSetup
                       ? "CarSelectionRaceSetupInfoTipsKey"
                       : "CarSelectionGarageInfoTipsKey");
    case S::MultiPlayerMenu: return set("MultiplayerMenuInfoTipsKey");
    case S::MultiPlayerLobby: return set("MultiplayerLobbyInfoTipsKey");
    case S::MultiPlayerWaitingRoom: return set("MultiplayerOtherHostWaitingRoomInfoTipsKey");
    case S::CareerScreen:
        return set(screens.CareerUIInstance->CurrentUIMode == CareerUI::CareerUIMode::CareerMenu ? "CareerMenuInfoTipsKey"
                                                                                                  : "CareerMapInfoTipsKey");
    case S::LeaderboardsScreen: return set("LeaderboardsInfoTipsKey");
    case S::GarageScreen: return set("GarageInfoTipsKey");
    case S::Store: return set("StoreInfoTipsKey");
    case S::ControlsScreen: return set("ControlsInfoTipsKey");
    case S::AppSettingsScreen: return set("SettingsInfoTipsKey");
    case S::StatisticsScreen: return set("DriverStatisticsInfoTipsKey");
    default: return nullptr;
    }
}

void BottomBarUI::RefreshInfoText()
{
    InfoTipData* tips = SelectTipData();
    if (!tips || tips->Tips.empty()) return;
    int index = tips->CurrentTipIndex();
    _lastTipDisplayed = tips->Tips[index];
    tips->SetCurrentTipIndex(index + 1);
    if (InfoText) InfoText->text = _lastTipDisplayed;
}

void BottomBarUI::UpdateHomeTips(const std::string& news)
{
    if (news.find('~') != std::string::npos) return;
    _tipSets["HomeInfoTipsKey"].Tips = {news};
}
