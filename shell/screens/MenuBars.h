#pragma once

// The two bars of the menu chrome and the version error screen.

#include "foundation/GameConstants.h"
#include "shell/UIScreen.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The top bar: the current screen's title, Home and Back, the offline and game-controller
// indicators and the player's avatar button, which opens the statistics screen. The keyboard's
// Escape reaches its Back through the input manager's dispatch (CF2KVDManager::BackFromKeyboard),
// which also closes a popup first.
class TopBarUI : public UIScreen {
public:
    static constexpr float GLOW_SPEED = 0.6f;
    static constexpr float GLOW_ALPHA_ADDITION = 0.5f;

    engine::Ref<ui::Text> ScreenTitleText;
    engine::Ref<ui::Image> WifiIcon;
    engine::Ref<ui::Button> HomeButton;
    engine::Ref<ui::Button> BackButton;
    engine::Ref<ui::Image> GameControllerIcon;
    engine::Ref<ui::Button> PlayerAvatarButton;
    engine::Ref<ui::CanvasGroup> PlayerAvatarCanvasGroup;
    // Raised before Back or Home navigation; subscribers finish their work at once.
    engine::Event<> OnCloseCurrentScreen;

    bool CanGoBack() const { return canGoBack_; }

    void Awake() override;
    // Applies the state on every call; when shown, the title of the current screen.
    void Show(bool state);
    void ShowNavigationAndStatisticsButtons(bool showNavigationButtons, bool showPlayerAvatarButton);
    void OnBackButtonPressed();
    void OnBackButtonClicked();
    void OnHomeButtonClicked();
    void OnPlayerAvatarButtonClicked();

    void OnEnable() override;
    void OnDisable() override;
    // The indicators, the no-connection blocker and the social-login button, while shown.
    void LateUpdate() override;

private:
    bool canGoBack_ = false;
    engine::Color _wifiImageStartColor = engine::Color::white;
    engine::Event<>::ListenerId homeListener_ = 0;
    engine::Event<>::ListenerId backListener_ = 0;
    engine::Event<>::ListenerId avatarListener_ = 0;
};

// The bottom bar: one tip per screen visit, in turn from the current screen's set, and a
// temporary message of 4 s behind an animated highlight.
class BottomBarUI : public UIScreen {
public:
    static constexpr char INFO_TIP_SEPERATOR = '|';
    static constexpr float TIME_TO_ANIMATE_MASK = 0.75f;
    static constexpr float TIME_TO_SHOW_UNLOCK_REQUIREMENT = 4.0f;
    static constexpr engine::Vector2 SCALED_UP_TOOLTIP{1.2f, 1.2f};

    // What the bar needs of the career model and the multiplayer room. Unset: no series name,
    // not the room's master client.
    struct Neighbours {
        std::function<std::string(GameConstants::CarTypes, GameConstants::CareerDifficultyLevel)> careerCupSeriesName;
        std::function<bool()> isMasterClient;
    };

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

    // The highlight behind a temporary message (filled as it animates).
    engine::Ref<ui::Image> FillMaskImage;
    engine::Ref<ui::Text> InfoText;
    Neighbours neighbours;

    void Awake() override;
    void OnDestroy() override;
    void Show(bool state) { ApplyShow(state); }
    // Shows the next tip of the current screen's set; nothing when the screen has none.
    void RefreshInfoText();
    // Temporary messages: shown for 4 s, then the last tip comes back.
    void ShowCustomSkinUnlockRequirement(GameConstants::CarTypes carType, GameConstants::CareerDifficultyLevel careerDifficulty);
    void ShowMinPlayerCountForRankedRacesTip();
    // The backend's news becomes the home screen's one tip (a text holding '~' changes nothing);
    // the set's index stays and wraps at the next display.
    void UpdateHomeTips(const std::string& news);
    bool IsHighlightAnimating() const { return _animateTipMaskRoutineHandle.has_value(); }

private:
    InfoTipData* SelectTipData();
    void ShowTemporaryMessage(const std::string& text);
    engine::Routine AnimateTipMask();
    std::map<std::string, InfoTipData> _tipSets;
    std::string _lastTipDisplayed;
    std::optional<engine::Coroutine> _animateTipMaskRoutineHandle;
    std::optional<engine::Coroutine> _showUnlockRequirementRoutine;
};

// The forced-update popup shown when the backend's version check rejects this version; drawn
// above every screen, and never hidden again.
class VersionErrorUI : public UIScreen {
public:
    // The game's download page (there is no application store on the desktop).
    // In a window the page opens in the player's browser.
    static constexpr std::string_view STORE_PAGE_URL = "https://zorvex2.example/download";

    engine::Ref<ui::Button> DownloadButton;

    void Awake() override;
    void Show(bool state);
    void OnDownloadButtonClicked();
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Event<>::ListenerId downloadListener_ = 0;
};
