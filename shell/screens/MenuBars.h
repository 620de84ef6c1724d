#pragma once

// The two bars of the menu chrome and the version error screen.

#include "shell/UIScreen.h"

#include <map>
#include <string>
#include <vector>

class TopBarUI : public UIScreen {
public:
    engine::Ref<ui::Text> ScreenTitleText;
    engine::Ref<ui::Button> HomeButton;
    engine::Ref<ui::Button> BackButton;
    engine::Ref<ui::Button> PlayerAvatarButton;
    engine::Ref<ui::CanvasGroup> PlayerAvatarCanvasGroup;
    // Raised before Back or Home navigation.
    engine::Event<> OnCloseCurrentScreen;

    bool CanGoBack() const { return canGoBack_; }

    // Applies the state on every call; when shown, the title of the current screen.
    void Show(bool state);
    void ShowNavigationAndStatisticsButtons(bool showNavigationButtons, bool showPlayerAvatarButton);
    void OnBackButtonPressed();
    void OnBackButtonClicked();
    void OnHomeButtonClicked();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool canGoBack_ = false;
    engine::Event<>::ListenerId homeListener_ = 0;
    engine::Event<>::ListenerId backListener_ = 0;
};

class BottomBarUI : public UIScreen {
public:
    static constexpr char INFO_TIP_SEPERATOR = '|';

    // One screen's tips: the translation of a key split at '|', shown in turn.
    class InfoTipData {
    public:
        InfoTipData() = default;
        explicit InfoTipData(std::string_view key);
        std::vector<std::string> Tips;
        int CurrentTipIndex();
        void SetCurrentTipIndex(int index) { _tipIndex = index; }

    private:
        int _tipIndex = 0;
    };

    engine::Ref<ui::Text> InfoText;

    void Awake() override;
    void Show(bool state) { ApplyShow(state); }
    // Shows the next tip of the current screen's set; nothing when the screen has none.
    void RefreshInfoText();
    // The backend's news becomes the home screen's one tip (a text holding '~' changes nothing);
    // the set's index stays and wraps at the next display.
    void UpdateHomeTips(const std::string& news);

private:
    InfoTipData* SelectTipData();
    std::map<std::string, InfoTipData> _tipSets;
    std::string _lastTipDisplayed;
};

class VersionErrorUI : public UIScreen {
public:
    engine::Ref<ui::Button> DownloadButton;
    void Show(bool state) { ApplyShow(state); }
};
