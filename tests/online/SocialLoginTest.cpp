// The social login flows against the service's own social network.

#include "tests/online/OnlineGameSupport.h"

namespace {

using namespace onlinetest;
using testing_support::BackendProcess;

// Every test gets its own backend and folder, so no account or kept session passes between tests.
// The data folder outlives a single OnlineGame, which lets a second one in the same test act as a
// restart.
class SocialLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-social-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        server_ = std::make_unique<BackendProcess>(ContentArguments(folder_ / "content"));
        std::filesystem::create_directories(folder_ / "data");
    }
    void TearDown() override
    {
        // The backend stops before its content folder is deleted.
        server_.reset();
        std::filesystem::remove_all(folder_);
    }
    const std::vector<std::string>& SdkCalls(OnlineGame& game)
    {
        // The cast is unchecked and holds only while OnlineServices puts a ProviderSocialLogin in
        // social. The returned list belongs to the game's services and must not be used after the
        // game is gone.
        return static_cast<services::ProviderSocialLogin&>(*game.services->social).Calls();
    }

    std::filesystem::path folder_;
    std::unique_ptr<BackendProcess> server_;
};

// OnlineGame writes this text to PlayerPrefs.json before booting, so the first login already
// follows the social preference.
constexpr const char* SOCIAL_PREFERENCE = R"({"Settings":{"LoginPreference":"Facebook","PlayerName":"player12345"}})";

TEST_F(SocialLoginTest, TheSocialPreferenceLogsInThroughTheDialogOnceAndWithTheKeptSessionAfter)
{
    // Kept outside the block because the first game must be destroyed, engine reset included,
    // before the second one boots on the same singletons.
    std::string account;
    {
        OnlineGame game(server_->url(), {}, folder_ / "data", SOCIAL_PREFERENCE);
        ASSERT_TRUE(game.RunUntilLoggedIn());
        game.RunFrames(20);
        EXPECT_EQ(SdkCalls(game), (std::vector<std::string>{"Init", "LogInWithReadPermissions public_profile", "Api me?fields=first_name"}));
        EXPECT_TRUE(LinesInOrder(game.log, {"Logging in with Facebook.", "New state is ContinueConnectionFlow", "New state is Init",
                                            "New state is Login", "Sending the social-token login.", "New state is GetData"}));
        // A default name gives way to the social profile's first name.
        EXPECT_EQ(game.prefs().Prefs.Settings.PlayerName, "Racer");
        EXPECT_EQ(FacebookManager::Instance()->State(), FacebookManager::FBState::Idle);
        // The log is captured from before the boot, so this covers the whole login.
        EXPECT_FALSE(game.log.Contains(game.services->social->CurrentAccessToken()->TokenString));
        account = game.backend().PFID();
    }
    // With no preferences text given, the constructor leaves PlayerPrefs.json as the first run
    // saved it.
    OnlineGame again(server_->url(), {}, folder_ / "data");
    ASSERT_TRUE(again.RunUntilLoggedIn());
    again.RunFrames(20);
    // No dialog: the social SDK kept its session.
    EXPECT_EQ(SdkCalls(again), (std::vector<std::string>{"Init", "Api me?fields=first_name"}));
    EXPECT_EQ(again.backend().PFID(), account);
    EXPECT_EQ(again.prefs().Prefs.Settings.PlayerName, "Racer");
}

TEST_F(SocialLoginTest, ACancelledDialogFallsBackToTheDeviceLogin)
{
    OnlineSettings settings;
    settings.socialDialogCancels = true;
    OnlineGame game(server_->url(), settings, folder_ / "data", SOCIAL_PREFERENCE);
    ASSERT_TRUE(game.RunUntilLoggedIn());
    EXPECT_TRUE(LinesInOrder(game.log, {"Logging in with Facebook.", "The social authentication failed.", "Error : FB_FailedLogin",
                                        "Sending the device-id login.", "Success logging in. New account: True"}));
    EXPECT_EQ(game.prefs().Prefs.Settings.LoginPreference, GameConstants::LogInMode::Guest);

    // While a flow runs, another is refused.
    FacebookManager& social = *FacebookManager::Instance();
    // No frame runs between the two calls, so the link flow is still under way when the login is
    // asked for.
    social.LinkPFWithFB({}, {});
    social.LoginToPFbWithFB({});
    EXPECT_TRUE(game.log.Contains("The social login is busy: Login"));
}

TEST_F(SocialLoginTest, WithoutInternetEveryStepEndsAtOnceAndNoDeviceLoginFollows)
{
    OnlineSettings settings;
    settings.offline = true;
    OnlineGame game(server_->url(), settings, folder_ / "data", SOCIAL_PREFERENCE);
    // A fixed number of frames, because offline there is no login to wait for.
    game.RunFrames(60);
    std::optional<KVDErrorCode> failure;
    FacebookManager::Instance()->LoginToPFbWithFB([&failure](KVDErrorCode code) { failure = code; });
    // No frame has run since the call, so the callback must have fired before LoginToPFbWithFB
    // returned.
    EXPECT_EQ(failure, KVDErrorCode::IRV_NoInternet);
    EXPECT_EQ(FacebookManager::Instance()->State(), FacebookManager::FBState::Idle);
    EXPECT_FALSE(game.log.Contains("Sending the device-id login."));
}

} // namespace
