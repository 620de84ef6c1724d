#pragma once

// The settings screen in five tabs: general (social account, community links, notifications, mud
// on cars and on the screen, name tags, the version), audio (four volumes, applied at once and
// written when the screen is left), reset (the four resets, confirmed in the warning popup),
// contact us (a form that sends the game's log to the support service, or an e-mail) and credits.

#include "shell/screens/MenuScreens.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class AppSettingsUI : public AppSettingsScreen {
public:
    enum class Tab { General = 0, Audio = 1, ResetGame = 2, ContactUs = 3, Credits = 4 };
    static constexpr float LOGIN_GUARD_TIME = 10.0f;
    static constexpr float SENT_WAIT_TIME = 15.0f;
    static constexpr std::string_view PROJECT_CODE = "ZV2";

    // The tab toggles, in the order general, audio, reset, contact us, credits, and their panels.
    std::array<engine::Ref<ui::Toggle>, 5> Tabs;
    std::array<engine::Ref<engine::GameObject>, 5> Panels;
    engine::Ref<ui::RectTransform> HighlightedTabBorder;

    engine::Ref<ui::Text> LoginWithFacebookButtonText;
    engine::Ref<ui::Button> JoinDiscordButton;
    engine::Ref<ui::Button> JoinInstagramButton;
    engine::Ref<ui::Toggle> NotificationsToggle;
    engine::Ref<ui::Text> NotificationsToggleText;
    engine::Ref<ui::Toggle> DirtToggle;
    engine::Ref<ui::Text> DirtToggleText;
    engine::Ref<ui::Toggle> DirtOnScreenToggle;
    engine::Ref<ui::Text> DirtOnScreenToggleText;
    engine::Ref<ui::Toggle> NameTagsToggle;
    engine::Ref<ui::Text> NameTagsToggleText;
    engine::Ref<ui::Text> AppVersionText;

    engine::Ref<ui::Slider> MusicVolumeSlider;
    engine::Ref<ui::Slider> EngineVolumeSlider;
    engine::Ref<ui::Slider> SFXVolumeSlider;
    engine::Ref<ui::Slider> UIVolumeSlider;
    engine::Ref<ui::Button> DefaultAudioButton;

    engine::Ref<ui::Button> ResetCareerButton;
    engine::Ref<ui::Button> ResetLapTimesButton;
    engine::Ref<ui::Button> ResetCarCustomisationsButton;
    engine::Ref<ui::Button> ResetAllProgressButton;

    engine::Ref<engine::GameObject> OnSuccessSendingLogsBg;
    engine::Ref<engine::GameObject> OnFailSendingLogsBg;
    engine::Ref<ui::InputField> NameField;
    engine::Ref<ui::InputField> EmailField;
    engine::Ref<ui::InputField> DescriptionField;
    engine::Ref<ui::Text> EmailValidationMsgText;
    engine::Ref<ui::Button> SendButton;
    engine::Ref<ui::Text> SendButtonText;
    engine::Ref<ui::Button> FailedSendCloseButton;
    engine::Ref<ui::Button> SuccessSendCloseButton;
    engine::Ref<ui::Button> EmailButtonClicked;
    engine::Ref<ui::Button> FacebookButtonClicked;

    engine::Ref<ui::ScrollRect> CreditsScrollRectRef;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    // Quitting on this screen keeps the volumes moved on it.
    void OnApplicationQuit() override;

    void Show(bool state) override;
    void ToggleTab(bool goLeft);
    void UpdateScroll(float scrollDelta);
    // Leaving the screen: every tab off and the preferences written (the volumes with them).
    void SaveSettings();
    void WaitThan(float waitTime, std::function<void()> callback);

    Tab OpenTab() const { return _openTab; }
    bool IsFormValid() const { return _isFormValid; }
    // The e-mail field's message for a text: empty when it is an address.
    static std::string EmailValidationMessage(std::string_view email);
    // The support e-mail: "mailto:" address, subject and body escaped.
    std::string SupportMailTo() const;
    void SendLogs();

private:
    void SelectTab(Tab tab);
    void RefreshGeneral();
    void RefreshAudio();
    void RefreshContactForm();
    void OnSwitchChanged(int which, bool isOn);
    void OnLoginWithFacebookClicked();
    void OnEmailChanged(const std::string& text);
    void EvaluateForm();
    void SetTabsInteractable(bool state);
    void OnLogsSent();
    void OnLogsFailed(const std::string& errorMessage);

    Tab _openTab = Tab::General;
    bool _isFormValid = false;
    bool _sending = false;
    std::optional<engine::Coroutine> _onLoginWithFacebookCoroutine;
    std::optional<engine::Coroutine> _onSuccessSendingLogsWaitCoroutine;
    std::vector<std::function<void()>> removers_;
};
