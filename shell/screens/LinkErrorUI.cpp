/*
 * Offers two ways out of a failed account link and hands the online work to the callbacks in
 * neighbours. Both buttons follow the same path: report the choice, start the request if its
 * callback is set, then go home without waiting for the answer.
 */
#include "shell/screens/LinkErrorUI.h"

#include "foundation/MonobehaviourHelpers.h"
#include "foundation/PlayerStatistics.h"
#include "foundation/PlayerStatisticsManager.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"

namespace {

constexpr const char* FORCE_LINK_STATE = "ForceLink";
constexpr const char* LOGIN_PREVIOUS_ACCOUNT_STATE = "LoginPreviousAccount";

} // namespace

void LinkErrorUI::Awake()
{
    KVD::Util::Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, ForceLinkButton.get());
    KVD::Util::Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, LoginWithOldAccountButton.get());
}

// Both buttons are used without a null check, unlike in OnDisable, so they must be assigned before
// the component is enabled.
void LinkErrorUI::OnEnable()
{
    forceListener_ = ForceLinkButton->onClick.Add([this] { OnForceLinkClicked(); });
    oldAccountListener_ = LoginWithOldAccountButton->onClick.Add([this] { LoginWithOldFacebookAccount(); });
}

void LinkErrorUI::OnDisable()
{
    if (ForceLinkButton) ForceLinkButton->onClick.Remove(forceListener_);
    if (LoginWithOldAccountButton) LoginWithOldAccountButton->onClick.Remove(oldAccountListener_);
}

// The first-time flow part runs only when ApplyShow returns true. The last sibling is drawn over
// the others.
void LinkErrorUI::Show(bool state)
{
    if (!ApplyShow(state)) return;
    UIManager* screens = UIManager::Instance();
    if (!screens || !screens->IsInFTUE()) return;
    if (state) {
        transform().SetAsLastSibling();
    } else if (neighbours.enableFirstTimeFlowSkip) {
        neighbours.enableFirstTimeFlowSkip();
    }
}

// The success sound comes later, from the callback. It captures nothing, so it does not depend on
// this popup still existing.
void LinkErrorUI::OnForceLinkClicked()
{
    if (neighbours.sendLinkEvent) neighbours.sendLinkEvent(FORCE_LINK_STATE);
    if (neighbours.forceLinkWithFacebook) neighbours.forceLinkWithFacebook([] { shell::PlaySound(SoundNames::success); });
    GoHome();
}

// The statistics are emptied before the login is requested; the other way round, a login that
// answered at once would have its values wiped.
void LinkErrorUI::LoginWithOldFacebookAccount()
{
    if (neighbours.sendLinkEvent) neighbours.sendLinkEvent(LOGIN_PREVIOUS_ACCOUNT_STATE);
    // The other account's statistics come with its login.
    if (PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance()) statistics->Statistics = PlayerStatistics{};
    if (neighbours.loginWithOldFacebookAccount) neighbours.loginWithOldFacebookAccount();
    GoHome();
}

void LinkErrorUI::GoHome()
{
    if (UIManager* screens = UIManager::Instance()) {
        screens->ClearNavigationHistory();
        screens->ShowUI(UIManager::UIScreen::HomeScreen);
    }
    shell::PlaySound(SoundNames::click);
}
