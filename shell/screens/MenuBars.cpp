/*
 * Drives the bars around the menu screens and the popup that sends the player to the download
 * page. The top bar navigates through UIManager and, every frame while shown, matches its icons
 * and a few controls of other screens to the connection state. The bottom bar picks a set of tips
 * by screen and mode, steps through it one tip per refresh, and can cover the tip for a while with
 * a temporary message. The tip last displayed is stored so that the delayed restore can put it
 * back.
 */
#include "shell/screens/MenuBars.h"

#include "foundation/MonobehaviourHelpers.h"
#include "foundation/TimingHelpers.h"
#include "platform/math/Mathf.h"
#include "shell/ApplicationManager.h"
#include "shell/CF2KVDManager.h"
#include "shell/Localisation.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"

#include <SDL_misc.h>
#include <SDL_error.h>
#include <fmt/format.h>

#include <cmath>

namespace TimingHelpers = KVD::Util::Helpers::TimingHelpers;

namespace {
void PlayClose() { shell::PlaySound(SoundNames::close); }

} // namespace

// ---- TopBarUI ----

void TopBarUI::Awake()
{
    // The pulse in LateUpdate starts from this colour each time and replaces only the alpha, so
    // the tint never drifts.
    if (WifiIcon) _wifiImageStartColor = WifiIcon->color;
}

// There is no early return for an unchanged state: calling it again with true refreshes the title
// after a screen change. An empty title key leaves the previous title in place.
void TopBarUI::Show(bool state)
{
    SetIsShowing(state);
    if (MainBackgroundButton) MainBackgroundButton->gameObject().SetActive(state);
    if (!state) return;
    UIManager* screens = UIManager::Instance();
    std::string key = screens ? screens->TitleKey() : std::string();
    if (!key.empty() && ScreenTitleText) ScreenTitleText->text = LocalisationManager::Translate(key);
}

// The avatar button opens the statistics screen, so it is disabled and dimmed to half alpha while
// that screen is current. The navigation flag is also stored, for OnBackButtonPressed.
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

// BackButton itself is wired to OnBackButtonClicked. A press arriving here does not go through the
// button, so its interactable state cannot stop it and the stored flag has to.
void TopBarUI::OnBackButtonPressed()
{
    if (canGoBack_) OnBackButtonClicked();
}

// Needs a UIManager. Listeners are told first, while the screen being closed is still the current
// one. The career map is a mode inside the career screen, so going back from it changes the mode
// and leaves the screen where it is.
void TopBarUI::OnBackButtonClicked()
{
    OnCloseCurrentScreen.Invoke();
    UIManager& screens = *UIManager::Instance();
    if (screens.CurrentUIScreen() == UIManager::UIScreen::CareerScreen &&
        screens.CareerUIInstance->CurrentUIMode == CareerScreen::CareerUIMode::CareerMap) {
        screens.CareerUIInstance->ShowInMode(CareerScreen::CareerUIMode::CareerMenu);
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

void TopBarUI::OnPlayerAvatarButtonClicked()
{
    if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::StatisticsScreen);
    shell::PlaySound(SoundNames::click);
    shell::SendCustomEvent("AccessStatistics");
}

void TopBarUI::OnEnable()
{
    if (HomeButton) homeListener_ = HomeButton->onClick.Add([this] { OnHomeButtonClicked(); });
    if (BackButton) backListener_ = BackButton->onClick.Add([this] { OnBackButtonClicked(); });
    if (PlayerAvatarButton) avatarListener_ = PlayerAvatarButton->onClick.Add([this] { OnPlayerAvatarButtonClicked(); });
}

void TopBarUI::OnDisable()
{
    if (HomeButton) HomeButton->onClick.Remove(homeListener_);
    if (BackButton) BackButton->onClick.Remove(backListener_);
    if (PlayerAvatarButton) PlayerAvatarButton->onClick.Remove(avatarListener_);
}

// Without an ApplicationManager the game counts as offline. These states are written every frame,
// so a value set elsewhere on the same icons, blocker or login button lasts only until the next
// call.
void TopBarUI::LateUpdate()
{
    if (!IsShowing()) return;
    const ApplicationManager* app = ApplicationManager::Instance();
    const bool internet = app && app->HasInternet();
    if (WifiIcon) WifiIcon->gameObject().SetActive(!internet);
    if (GameControllerIcon) {
        const CF2KVDManager* input = CF2KVDManager::Instance();
        // A keyboard can be the active input while a controller type is set; the icon then stays
        // hidden.
        const bool controller = input && input->ConnectedControllerType != GameConstants::ExternalControllerType::None &&
                                !input->IsUsingPCKeyboard();
        GameControllerIcon->gameObject().SetActive(controller);
    }
    UIManager* screens = UIManager::Instance();
    if (!screens) return;
    const UIManager::UIScreen current = screens->CurrentUIScreen();
    // Track selection needs the connection only when it picks a track for the leaderboards; for a
    // race setup it stays usable offline.
    const bool leaderboardPicker = current == UIManager::UIScreen::TrackSelection && screens->TrackSelectionUIInstance &&
                                   screens->TrackSelectionUIInstance->CurrentUIMode() == TrackSelectionScreen::TrackSelectionUIMode::Leaderboards;
    if (screens->NoInternetConnectionBlocker) {
        screens->NoInternetConnectionBlocker->SetActive(!internet && (current == UIManager::UIScreen::MultiPlayerMenu || leaderboardPicker));
    }
    ui::Button* socialLogin = screens->AppSettingsUIInstance ? screens->AppSettingsUIInstance->LoginWithFacebookButton.get() : nullptr;
    if (internet) {
        // A non-null socialLogin implies that AppSettingsUIInstance exists, so it needs no check
        // of its own here.
        if (socialLogin) socialLogin->interactable = !screens->AppSettingsUIInstance->IsConnectingToFacebook;
        return;
    }
    if (socialLogin) socialLogin->interactable = false;
    if (WifiIcon) {
        // Pulses between 0.5 and 0.9 and back every 0.48 s of game time.
        engine::Color pulse = _wifiImageStartColor;
        // PingPong climbs from 0 to 0.4 and falls back, so one full pulse takes a rise of 0.8 in
        // its argument, which is 0.8 times GLOW_SPEED seconds.
        pulse.a = engine::Mathf::PingPong(engine::Time::time() / GLOW_SPEED, 0.4f) + GLOW_ALPHA_ADDITION;
        WifiIcon->color = pulse;
    }
}

// ---- BottomBarUI ----

BottomBarUI::InfoTipData::InfoTipData(std::string_view key)
{
    // Splits the translated text at each separator. Two tips with one separator between them give
    // two entries; a text without a separator, even an empty one, gives a single entry, so a set
    // built here is never empty. A separator at the end adds an empty last tip.
    std::string text = LocalisationManager::Translate(key);
    size_t start = 0;
    while (true) {
        size_t end = text.find(INFO_TIP_SEPERATOR, start);
        Tips.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// Wraps lazily, on reading: after the last of three tips the stored index is 3, and the next call
// turns it into 0. The same check covers a set that was replaced by a shorter one. For an empty
// set it still returns 0, so the caller must test for that first.
int BottomBarUI::InfoTipData::CurrentTipIndex()
{
    if (_tipIndex >= static_cast<int>(Tips.size())) _tipIndex = 0;
    return _tipIndex;
}

// The texts are translated once, here, and keep the language of that moment. A key that
// SelectTipData returns must also be in this list, or the lookup yields null and the bar keeps its
// old tip.
void BottomBarUI::Awake()
{
    SetIsShowing(true);
    for (std::string_view key :
         {"HomeInfoTipsKey", "HotLapsInfoTipsKey", "TrackSelectionRaceSetupInfoTipsKey", "TrackSelectionLeaderboardsInfoTipsKey",
          "CarSelectionRaceSetupInfoTipsKey", "CarSelectionGarageInfoTipsKey", "SinglePlayerInfoTipsKey",
          "MultiplayerMenuInfoTipsKey", "MultiplayerInfoTipsKey", "MultiplayerLobbyInfoTipsKey",
          "MultiplayerPlayerHostWaitingRoomInfoTipsKey", "MultiplayerOtherHostWaitingRoomInfoTipsKey", "CareerMenuInfoTipsKey", "CareerMapInfoTipsKey",
          "LeaderboardsInfoTipsKey", "GarageInfoTipsKey", "StoreInfoTipsKey", "ControlsInfoTipsKey",
          "SettingsInfoTipsKey", "DriverStatisticsInfoTipsKey"}) {
        _tipSets.emplace(std::string(key), InfoTipData(key));
    }
}

// Returns a pointer into _tipSets, not a copy, so that the index advanced by RefreshInfoText is
// remembered per set. Null means that the screen or mode has no tips. Without an
// ApplicationManager the mode counts as HotLaps.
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
        return set(screens.TrackSelectionUIInstance->CurrentUIMode() == TrackSelectionScreen::TrackSelectionUIMode::RaceSetup
                       ? "TrackSelectionRaceSetupInfoTipsKey"
                       : "TrackSelectionLeaderboardsInfoTipsKey");
    case S::CarSelection:
        return set(screens.CarSelectionUIInstance->CurrentUIMode == CarSelectionScreen::CarSelectionUIMode::RaceSetup
                       ? "CarSelectionRaceSetupInfoTipsKey"
                       : "CarSelectionGarageInfoTipsKey");
    case S::MultiPlayerMenu: return set("MultiplayerMenuInfoTipsKey");
    case S::MultiPlayerLobby: return set("MultiplayerLobbyInfoTipsKey");
    case S::MultiPlayerWaitingRoom:
        // An unset callback counts as not being the host.
        return set(neighbours.isMasterClient && neighbours.isMasterClient() ? "MultiplayerPlayerHostWaitingRoomInfoTipsKey"
                                                                            : "MultiplayerOtherHostWaitingRoomInfoTipsKey");
    case S::CareerScreen:
        return set(screens.CareerUIInstance->CurrentUIMode == CareerScreen::CareerUIMode::CareerMenu ? "CareerMenuInfoTipsKey"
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

// Shows one tip and moves the set on by one, so coming back to a screen continues its sequence. If
// this runs while a temporary message is up, it replaces the message at once, and the pending
// restore then writes the newer tip.
void BottomBarUI::RefreshInfoText()
{
    InfoTipData* tips = SelectTipData();
    if (!tips || tips->Tips.empty()) return;
    int index = tips->CurrentTipIndex();
    _lastTipDisplayed = tips->Tips[index];
    tips->SetCurrentTipIndex(index + 1);
    if (InfoText) InfoText->text = _lastTipDisplayed;
}

// Both routines work on members of this object, so they must not outlive it.
void BottomBarUI::OnDestroy()
{
    TimingHelpers::CleanlyKillCoroutine(_animateTipMaskRoutineHandle);
    TimingHelpers::CleanlyKillCoroutine(_showUnlockRequirementRoutine);
}

void BottomBarUI::ShowCustomSkinUnlockRequirement(GameConstants::CarTypes carType, GameConstants::CareerDifficultyLevel careerDifficulty)
{
    const std::string series = neighbours.careerCupSeriesName ? neighbours.careerCupSeriesName(carType, careerDifficulty) : std::string();
    // The pattern is a translation known only at run time, hence fmt::runtime. The placeholders in
    // each language must be valid for one argument, as fmt throws on a malformed pattern.
    ShowTemporaryMessage(fmt::format(fmt::runtime(LocalisationManager::Translate("CustomSkinUnlockRequirementKey")), series));
}

void BottomBarUI::ShowMinPlayerCountForRankedRacesTip()
{
    ShowTemporaryMessage(LocalisationManager::Translate("MultiplayerLobbyInfoTipRankKey"));
}

void BottomBarUI::ShowTemporaryMessage(const std::string& text)
{
    // The earlier timer has to go first. Otherwise a second message sent one second after the
    // first would be replaced by the tip one second too early.
    TimingHelpers::CleanlyKillCoroutine(_showUnlockRequirementRoutine);
    if (InfoText) InfoText->text = text;
    _showUnlockRequirementRoutine = CallDelayed(
        [this] {
            if (InfoText) InfoText->text = _lastTipDisplayed;
        },
        TIME_TO_SHOW_UNLOCK_REQUIREMENT);
    // A running highlight is not started again.
    if (!_animateTipMaskRoutineHandle) _animateTipMaskRoutineHandle = StartCoroutine(AnimateTipMask());
}

// Enlarges the mask, fills it, holds it for the same time again and then restores the scale, so
// the highlight lasts about twice TIME_TO_ANIMATE_MASK.
engine::Routine BottomBarUI::AnimateTipMask()
{
    if (FillMaskImage) FillMaskImage->transform().SetLocalScale({SCALED_UP_TOOLTIP.x, SCALED_UP_TOOLTIP.y, 1.0f});
    float elapsed = 0.0f;
    // The time is added before the fill is written, so the final pass writes a value just above 1
    // and the mask ends full whatever the frame rate.
    while (elapsed <= TIME_TO_ANIMATE_MASK) {
        elapsed += engine::Time::deltaTime();
        if (FillMaskImage) FillMaskImage->fillAmount = elapsed / TIME_TO_ANIMATE_MASK;
        co_await engine::NextFrame();
    }
    co_await engine::WaitForSeconds(TIME_TO_ANIMATE_MASK);
    if (FillMaskImage) FillMaskImage->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    // ShowTemporaryMessage starts the highlight only when this handle is empty; without the reset
    // it would run once and never again.
    _animateTipMaskRoutineHandle.reset();
}

// News containing '~' is ignored and the present home tips stay. Otherwise the news becomes the
// only home tip; the index needs no reset, since CurrentTipIndex wraps it.
void BottomBarUI::UpdateHomeTips(const std::string& news)
{
    if (news.find('~') != std::string::npos) return;
    _tipSets["HomeInfoTipsKey"].Tips = {news};
}

// ---- VersionErrorUI ----

void VersionErrorUI::Awake()
{
    KVD::Util::Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, DownloadButton.get());
}

// The sound and the move to the front happen only when ApplyShow returns true for a showing. The
// highest sibling index is the child count less one; a transform without a parent gets 0.
void VersionErrorUI::Show(bool state)
{
    if (!ApplyShow(state) || !state) return;
    shell::PlaySound(SoundNames::error);
    // Above every other screen.
    transform().SetSiblingIndex(transform().parent() ? transform().parent()->childCount() - 1 : 0);
}

void VersionErrorUI::OnDownloadButtonClicked()
{
    shell::PlaySound(SoundNames::click);
    const std::string page(STORE_PAGE_URL);
    engine::Log::Message("Opening the download page {0}", page);
    // Headless runs log the page but open nothing. SDL_OpenURL returns 0 on success, and a failure
    // is only logged, leaving the popup open for another try.
    if (!engine::Application::isHeadless() && SDL_OpenURL(page.c_str()) != 0) {
        engine::Log::Warning("The download page could not be opened: {0}", SDL_GetError());
    }
}

void VersionErrorUI::OnEnable()
{
    if (DownloadButton) downloadListener_ = DownloadButton->onClick.Add([this] { OnDownloadButtonClicked(); });
}

void VersionErrorUI::OnDisable()
{
    if (DownloadButton) DownloadButton->onClick.Remove(downloadListener_);
}
