// The start-up login and everything it sets off, against a real zorvex-backend.

#include "foundation/LapTimeEncoding.h"
#include "tests/online/OnlineGameSupport.h"

namespace {

using namespace onlinetest;
using testing_support::Api;
namespace protocol = backend::protocol;

// Tests that change the title data put the old values back before they end, so that a later test
// on the same server finds what it expects. Accounts made through Api use device numbers kept
// apart from test to test.
class LoginChainTest : public BackendSuite {};

TEST_F(LoginChainTest, TheFirstStartLogsInByDeviceAndRunsTheChainInOrder)
{
    OnlineGame game(server().url());
    ASSERT_TRUE(game.RunUntilLoggedIn());
    // The login is only the start of the chain; the further frames let the token, the statistics
    // and the display name follow.
    game.RunFrames(30);
    // Texts that end in a space or a colon are beginnings, because the rest differs from run to
    // run. The token is requested before the statistics are handled and arrives after them, since
    // its answer comes frames later.
    EXPECT_TRUE(LinesInOrder(game.log, {"Logging in with None.",
                                        "Storing Device ID: ",
                                        "Sending the device-id login.",
                                        "Success logging in. New account: True",
                                        "This is a new account!",
                                        "Success sending event: LoginSucess - Data: LoginPreference - 1",
                                        "Key: ApplicationVersion_Android, Local:1.0.0, Remote:1.0.0",
                                        "Application version is up-to-date",
                                        "Requesting the multiplayer token.",
                                        "PlayerStats: No leaderboards data.",
                                        "Player has no name. Setting name to Player ",
                                        "Received the multiplayer token.",
                                        "Success changing name to Player "}));
    // The preference was None at the start of the log above, so the login by device itself must
    // have stored Guest, together with the account's id.
    EXPECT_EQ(game.prefs().Prefs.Settings.LoginPreference, GameConstants::LogInMode::Guest);
    EXPECT_EQ(game.prefs().Prefs.Settings.PlayFabId, game.backend().PFID());
    // A result of 0 from rfind with start 0 means that the text begins with the phrase.
    EXPECT_EQ(game.backend().LEDNews().rfind("Welcome to Zorvex 2!", 0), 0u);

    // The start-up events come first, in their order; the login's follows.
    const std::vector<std::string> events = game.AnalyticsEvents();
    // The size is asserted first, because the range below would otherwise reach past the end of
    // the list.
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 5),
              (std::vector<std::string>{"DefaultLanguageOnStartup", "AppStartedAndroid", "AppStartedSource", "PlayerStats", "LoginSucess"}));

    // The device's credential is a secret of the credential store, never the identifier, and
    // neither reaches the log.
    const std::optional<std::string> secret = game.services->credentials.Get(PlayFabManager::DEVICE_SECRET_KEY);
    // The secret is asserted to exist before it is dereferenced. The checks that follow look for
    // it in the places where it must not appear: the device identifier, the log and the
    // preferences file.
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->size(), 32u);
    EXPECT_NE(*secret, game.prefs().Prefs.Settings.HardwareDeviceId.value_or(""));
    EXPECT_FALSE(game.log.Contains(*secret));
    const std::string prefsFile = storagetest::ReadAll(game.world.dataFolder() / "PlayerPrefs.json");
    EXPECT_EQ(prefsFile.find(*secret), std::string::npos);
}

TEST_F(LoginChainTest, TheVersionCheckRefusesOnlyANewerMinimumWithItsScreen)
{
    struct Case {
        const char* local;
        const char* remote; // nullptr: no title data cached
        std::optional<KVDErrorCode> failure;
    };
    // A version needs three parts, so 1.2 and 1.0 are invalid on either side. The parts are
    // compared as numbers: 1.10.0 passes against 1.9.9 because 10 is more than 9, while a
    // comparison as text would refuse it.
    const std::vector<Case> cases = {
        {"1.0.0", nullptr, KVDErrorCode::Versioning_MissingCachedTitleData},
        {"1.0.0", "1.2", KVDErrorCode::Versioning_InvalidRemoteApplicationVersion},
        {"1.0", "1.0.0", KVDErrorCode::Versioning_InvalidLocalApplicationVersion},
        {"1.2.3", "1.2.4", KVDErrorCode::Versioning_WrongApplicationVersion},
        {"1.2.3", "1.2.3", std::nullopt},
        {"1.10.0", "1.9.9", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.local) + " against " + (c.remote ? c.remote : "nothing"));
        // Each case gets a new game, so no title data cached by an earlier case can affect it, and
        // the local version is set before the first frame starts the login.
        OnlineGame game(server().url());
        game.backend().applicationVersion = c.local;
        std::optional<KVDErrorCode> failure;
        bool passed = false;
        if (c.remote) {
            ASSERT_EQ(server().Admin({"set-title", "ApplicationVersion_Android", c.remote}), 0);
            // A refused version can keep the login from finishing, so running out of frames is
            // accepted in the cases that expect a failure.
            ASSERT_TRUE(game.RunUntilLoggedIn(600) || c.failure);
            game.RunFrames(20);
            // Fetching the title data again ends in the version check, so its result arrives
            // through these callbacks, separately from the check made during login.
            game.backend().GetTitleData([&] { passed = true; }, [&](KVDErrorCode code) { failure = code; });
            game.RunFrames(5);
        } else {
            // No frame has run, so no title data is cached yet. The result is examined without
            // running a frame either, so the check has to answer within the call.
            game.backend().CheckApplicationVersion([&] { passed = true; }, [&](KVDErrorCode code) { failure = code; });
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(passed, !c.failure.has_value());
        // The login's own check shows the version error screen for a newer minimum only.
        EXPECT_EQ(game.screen() == UIManager::UIScreen::VersionError,
                  c.failure == KVDErrorCode::Versioning_WrongApplicationVersion);
    }
    // The last case leaves 1.9.9 as the minimum, which would refuse the 1.0.0 of the other tests'
    // games.
    ASSERT_EQ(server().Admin({"set-title", "ApplicationVersion_Android", "1.0.0"}), 0);
}

TEST_F(LoginChainTest, AMissingTitleKeyFailsAndKeepsTheCachedTitleData)
{
    OnlineGame game(server().url());
    ASSERT_TRUE(game.RunUntilLoggedIn());
    const std::string news = game.backend().LEDNews();
    ASSERT_EQ(server().Admin({"remove-title", "AdvertsNetwork_Android"}), 0);
    // One key is missing and another has changed in the same reply. If the reply were applied key
    // by key, the changed news would show; the old news below proves that an incomplete reply is
    // dropped as a whole.
    ASSERT_EQ(server().Admin({"set-title", "LEDNews", "Changed news"}), 0);
    std::optional<KVDErrorCode> failure;
    game.backend().GetTitleData({}, [&](KVDErrorCode code) { failure = code; });
    game.RunFrames(5);
    EXPECT_EQ(failure, KVDErrorCode::PF_MissingTitleDataKey);
    EXPECT_TRUE(game.log.Contains("Error obtaining title data. Key AdvertsNetwork_Android is missing"));
    EXPECT_EQ(game.backend().LEDNews(), news);
    ASSERT_EQ(server().Admin({"set-title", "AdvertsNetwork_Android", "None"}), 0);

    // Before any complete reply the news is the default.
    ASSERT_EQ(server().Admin({"remove-title", "LEDNews"}), 0);
    OnlineGame fresh(server().url());
    // A fixed number of frames is run instead of waiting for the login, because the chain is
    // expected to stop early here.
    fresh.RunFrames(60);
    EXPECT_EQ(fresh.backend().LEDNews(), "Zorvex 2!");
    EXPECT_FALSE(fresh.backend().MultiplayerToken()); // the chain stopped at the title data
    ASSERT_EQ(server().Admin({"set-title", "LEDNews", "Welcome to Zorvex 2!"}), 0);
}

TEST_F(LoginChainTest, ABestLapIsPushedAndReadBackInSinglePrecision)
{
    OnlineGame game(server().url());
    ASSERT_TRUE(game.RunUntilLoggedIn());
    // The push takes its board from the mode, track and car set here, so they come before it.
    game.application().CurrentRaceMode = GameConstants::RaceType::HotLaps;
    game.application().TavroLoader->trackToRace = "ZVM";
    game.application().TavroLoader->selectedCar = "StreetStock";
    float shown = 0.0f;
    game.boards().refreshPersonalBestTime = [&shown](float time) { shown = time; };
    game.boards().PushLeaderboardTime(15.123f);
    game.world.RunFor(1.0f);
    // The stored integer is 2147483647 minus the lap in ten-millionths of a second: 15.123 s is
    // 151230000, which leaves 1996253647. A faster lap thus gives a larger number.
    EXPECT_TRUE(game.log.Contains("int Time 1996253647"));
    // The comparison is exact on purpose: the lap must come back from the integer as the same
    // float, not just a near one.
    EXPECT_EQ(game.statistics().GetDetailsFor(GameConstants::CarTypes::StreetStock, GameConstants::Tracks::ZVM).BestTime, 15.123f);
    EXPECT_EQ(shown, 15.123f);

    // Laps the backend cannot store are not sent.
    const std::uint64_t sent = web::WebClient::RequestsSent();
    // Zero is no lap. 500 s would be 5000000000 ten-millionths, more than the integer can hold,
    // and 214.7 s is refused as well although it lies just under the 214.7483647 s at which the
    // encoding reaches zero.
    for (float lap : {0.0f, 214.7f, 500.0f}) game.boards().PushLeaderboardTime(lap);
    EXPECT_EQ(web::WebClient::RequestsSent(), sent);
}

TEST_F(LoginChainTest, RankPointsNeverGoBelowZeroAndARetriedChangeCountsOnce)
{
    OnlineGame game(server().url());
    ASSERT_TRUE(game.RunUntilLoggedIn());
    game.RunFrames(10);
    ASSERT_EQ(game.application().MultiPlayerXp, 0);
    const std::uint64_t sent = web::WebClient::RequestsSent();
    // Taking 1 from 0 would give -1, so the change is dropped before a request is made. The
    // sending flag must stay false too, as nothing would arrive to end the sending.
    game.boards().AddLeaderboardRankXP(-1);
    EXPECT_EQ(web::WebClient::RequestsSent(), sent);
    EXPECT_TRUE(game.log.Contains("Not pushing MP Rank. Current: 0. Delta: -1"));
    EXPECT_FALSE(game.boards().IsSendingMPRankValue());

    // Frames of more than 5 s each: the change is sent again before its answer arrives.
    game.boards().AddLeaderboardRankXP(3);
    engine::Time::SetTimeScale(400.0f);
    // The first frame sends the change and the second is already past the resend time, giving two
    // requests. The scale goes back to 1 before the next frames, so that no third one follows
    // while the answers arrive.
    game.RunFrames(2);
    engine::Time::SetTimeScale(1.0f);
    game.RunFrames(5);
    EXPECT_EQ(web::WebClient::RequestsSent(), sent + 2);
    // Both requests carry the same change, so the total is 3 and not 6. The rank is then read back
    // from the backend to show that it counted the change once as well, not only the local copy.
    EXPECT_EQ(game.application().MultiPlayerXp, 3);
    EXPECT_FALSE(game.boards().IsSendingMPRankValue());
    std::vector<LeaderboardManager::LeaderboardPlayerRankData> rows;
    game.boards().GetRankLeaderboardData([&rows](const auto& data) { rows = data; }, true, 1);
    game.RunFrames(5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].PlayerRank, 3);
}

TEST_F(LoginChainTest, BoardRowsWithoutAValueAreDropped)
{
    using Row = LeaderboardManager::BoardRow;
    // The middle row has the value 0, which stands for no entry. Decoded as a lap it would read as
    // about 214.7 s, so it has to be dropped before decoding; 1900000000 is a real lap of about
    // 24.75 s.
    const std::vector<Row> rows = {{"Fast", 0, 1996253647}, {"None", 1, 0}, {"Slow", 2, 1900000000}};
    const auto laps = LeaderboardManager::GetFormattedLeaderboardData(rows);
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0].PlayerName, "Fast");
    EXPECT_EQ(laps[0].BestLapTime, 15.123f);
    // The position is the one the backend gave and is not renumbered after a row is dropped, so
    // the second lap keeps position 2.
    EXPECT_EQ(laps[1].Position, 2);
    EXPECT_EQ(LeaderboardManager::GetFormattedPlayerRankData(rows).size(), 2u);

    // A player with no rank points reads an empty board around itself.
    OnlineGame game(server().url());
    ASSERT_TRUE(game.RunUntilLoggedIn());
    // The optional tells an empty answer from a callback that never ran; a plain vector would be
    // empty in both cases.
    std::optional<std::vector<LeaderboardManager::LeaderboardPlayerRankData>> around;
    game.boards().GetRankLeaderboardData([&around](const auto& data) { around = data; }, true, 1);
    game.RunFrames(5);
    ASSERT_TRUE(around);
    EXPECT_TRUE(around->empty());
}

TEST_F(LoginChainTest, TheBackendCopyIsMergedAfterTheLoginTheLargerCounterWinning)
{
    OnlineGame game(server().url());
    ASSERT_TRUE(game.RunUntilLoggedIn());
    game.RunFrames(10);
    // This is a reference to the game's live statistics, so the checks at the end see the merged
    // values without fetching them again.
    auto& local = game.statistics().Statistics;
    local.PlayedGames[3].AIGamesPlayed = 4;
    local.PlayedGames[3].BestTime = 33.0f;
    local.DriversUsed[0].TimesPlayed = 1;

    PlayerStatistics server;
    server.PlayedGames[3].AIGamesPlayed = 2;
    server.PlayedGames[3].LapsCompleted = 40;
    server.PlayedGames[3].BestTime = 20.0f;
    server.DriversUsed[0].TimesPlayed = 9;
    server.MinutesPlayed = 75;
    // This second manager only turns the statistics into the form the backend stores; it is not
    // the game's own.
    PlayerStatisticsManager copy;
    copy.Statistics = server;
    bool stored = false;
    // The copy goes straight through the client, so the game's local statistics stay as they are
    // until the career data is read.
    game.services->client.UpdateUserData(copy.BackendCopy(), "Public", [&stored] { stored = true; }, {});
    game.RunFrames(5);
    ASSERT_TRUE(stored);

    // Reading the career data runs the merge. Games played stay at the local 4 against 2, while
    // laps and minutes come from the copy because the local counters are lower. The best time
    // stays at 33.0 against 20.0, and the driver's local count of 1 stays although the copy holds
    // 9.
    game.backend().GetCareerData();
    game.RunFrames(5);
    EXPECT_EQ(local.PlayedGames[3].AIGamesPlayed, 4);
    EXPECT_EQ(local.PlayedGames[3].LapsCompleted, 40);
    EXPECT_EQ(local.PlayedGames[3].BestTime, 33.0f);
    EXPECT_EQ(local.DriversUsed[0].TimesPlayed, 1);
    EXPECT_EQ(local.MinutesPlayed, 75);
}

TEST_F(LoginChainTest, ATakenDisplayNameIsRetriedWithANumber)
{
    Api api(server().url());
    const std::string other = api.Login(900);
    ASSERT_EQ(api.Post(protocol::DISPLAY_NAME, {{"displayName", "Mud Slinger"}}, other).status, 200);

    OnlineGame game(server().url());
    ASSERT_TRUE(game.RunUntilLoggedIn());
    game.RunFrames(10);
    std::vector<std::string> results;
    // Every callback is recorded, so the single Success below also shows that the refused first
    // attempt was not reported to the caller.
    game.backend().SetPlayerDisplayName("Mud Slinger", [&results](const std::string& result) { results.push_back(result); });
    game.RunFrames(10);
    EXPECT_TRUE(game.log.Contains("Name not available. Trying again with Mud Slinger "));
    EXPECT_EQ(results, std::vector<std::string>{"Success"});
    const std::string stored = game.prefs().Prefs.Settings.PlayerName;
    EXPECT_EQ(stored.rfind("Mud Slinger ", 0), 0u) << stored;
    // The appended number runs from 0 to 98, since the upper bound of the range is excluded. The
    // longest possible name therefore ends in two digits, and a longer one would mean a second
    // retry.
    EXPECT_LE(stored.size(), std::string("Mud Slinger 98").size());

    // Any other refusal ends at once with the backend's message.
    results.clear();
    // This name is refused for its characters and not for being taken, so a number would not help
    // and no retry is made.
    game.backend().SetPlayerDisplayName("x<y>", [&results](const std::string& result) { results.push_back(result); });
    game.RunFrames(10);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0], "Success");
}

TEST_F(LoginChainTest, TheRetriesOfATakenNameEndAfterFive)
{
    OnlineGame game(server().url());
    ASSERT_TRUE(game.RunUntilLoggedIn());
    game.RunFrames(10);
    // The numbers the retries will append, and every name they will try, taken beforehand.
    engine::Random::InitState(77);
    // Each retry adds its number to the name tried last, not to the first one, so the names grow:
    // with draws of 5 and 40 they would be "Cap Test", "Cap Test 5" and "Cap Test 5 40". With five
    // retries there are six names to take.
    std::vector<std::string> names = {"Cap Test"};
    for (int retry = 0; retry < PlayFabManager::MAX_NAME_RETRIES; ++retry) {
        names.push_back(names.back() + " " + std::to_string(engine::Random::Range(0, 99)));
    }
    Api api(server().url());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string ticket = api.Login(950 + static_cast<int>(i));
        ASSERT_EQ(api.Post(protocol::DISPLAY_NAME, {{"displayName", names[i]}}, ticket).status, 200) << names[i];
    }
    // The same seed is set again so that the game draws the numbers used above. Without it the
    // first retry would most likely find a free name and succeed.
    engine::Random::InitState(77);
    std::vector<std::string> results;
    game.backend().SetPlayerDisplayName(names[0], [&results](const std::string& result) { results.push_back(result); });
    game.RunFrames(30);
    EXPECT_EQ(results, std::vector<std::string>{"Name not available."});
    // The last name appears in the log only if all the retries were used, while the caller hears
    // of the failure just once.
    EXPECT_TRUE(game.log.Contains("Name not available. Trying again with " + names.back()));
}

TEST_F(LoginChainTest, LinkRefusalsAreToldApartByTheirBackendError)
{
    OnlineGame game(server().url());
    ASSERT_TRUE(game.RunUntilLoggedIn());
    game.RunFrames(10);
    std::vector<std::string> outcomes;
    // Each call runs enough frames for the answer to arrive, so every link adds its outcome before
    // the next step changes the accounts.
    auto link = [&] {
        FacebookManager::Instance()->LinkPFWithFB([&] { outcomes.push_back("linked"); },
                                                  [&](KVDErrorCode code) { outcomes.push_back(std::string(zorvex::EnumName(code))); });
        game.RunFrames(20);
    };
    link(); // the device's social account joins the game's account
    ASSERT_EQ(outcomes, std::vector<std::string>{"linked"});
    EXPECT_EQ(game.prefs().Prefs.Settings.LoginPreference, GameConstants::LogInMode::Facebook);

    // Another account takes the social account over: linking it again is refused as claimed.
    Api api(server().url());
    const std::string token = game.services->social->CurrentAccessToken()->TokenString;
    const std::string other = api.Login(901);
    // The forced link moves the social account from the game's account to the other one. The game
    // still holds the same token, so its next attempt meets an account that belongs to someone
    // else.
    ASSERT_EQ(api.Post(protocol::LINK_SOCIAL, {{"accessToken", token}, {"forceLink", true}}, other).status, 200);
    link();
    // The game's account takes a second social account: the first is refused as already linked.
    const std::string secondToken =
        api.Post(protocol::SOCIAL_LOGIN, {{"identity", std::string(32, '7')}}).data().at("access_token").get<std::string>();
    // No force is needed: the game's account lost its social account in the step before and is
    // free to take another. After this the game's own token is refused because of the account's
    // existing link, not because of the claim.
    game.services->client.LinkSocial(secondToken, false, {}, {});
    game.RunFrames(5);
    link();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"linked", "PF_FBAccountAlreadyClaimed", "PF_PFAccountAlreadyLinked"}));
}

TEST(LinkRefusal, EveryOtherBackendErrorIsAFailedLink)
{
    engine::TestWorld world;
    auto& backend = engine::GameObject::Create("PlayFabManager").AddComponent<PlayFabManager>();
    std::optional<KVDErrorCode> code;
    // This call leaves the failure callback with the component. The loop then hands it backend
    // errors directly, so the mapping is tested without a server, and the one callback serves all
    // the cases.
    backend.LinkExsistingUserWithFacebook({}, [&code](KVDErrorCode failure) { code = failure; });
    const std::vector<std::pair<protocol::ErrorNumber, KVDErrorCode>> cases = {
        {protocol::ErrorNumber::AccountAlreadyLinked, KVDErrorCode::PF_PFAccountAlreadyLinked},
        {protocol::ErrorNumber::LinkedAccountAlreadyClaimed, KVDErrorCode::PF_FBAccountAlreadyClaimed},
        {protocol::ErrorNumber::InvalidSocialToken, KVDErrorCode::PF_FailedLinking},
        {protocol::ErrorNumber::ConnectionError, KVDErrorCode::PF_FailedLinking},
        {protocol::ErrorNumber::InternalServerError, KVDErrorCode::PF_FailedLinking},
    };
    for (const auto& [number, expected] : cases) {
        backend::Error error;
        error.number = static_cast<int>(number);
        backend.OnFailedFacebookLink(error);
        EXPECT_EQ(code, expected) << static_cast<int>(number);
    }
}

TEST_F(LoginChainTest, ABannedAccountSeesItsScreenAndOtherRefusalsTheGenericWarning)
{
    OnlineGame game(server().url());
    ASSERT_TRUE(game.RunUntilLoggedIn());
    // The ban comes after a successful login, so the account exists and its id is known; only the
    // next login meets the refusal.
    ASSERT_EQ(server().Admin({"ban", game.backend().PFID()}), 0);
    LoginManager::Instance()->LoginWithPreferedMethod();
    game.RunFrames(5);
    EXPECT_EQ(game.screen(), UIManager::UIScreen::BannedWarningScreen);
    EXPECT_TRUE(game.log.Contains("Success sending event: LoginFailed - Data: LoginFailErrorCode - AccountBanned"));

    // The device's secret lost: the identifier is bound to the old one, so the login is refused.
    game.services->credentials.Set(PlayFabManager::DEVICE_SECRET_KEY, std::string(32, 'f'));
    // The home screen replaces the banned screen, so the next check sees what the second login
    // shows. The account is still banned at this point, so the generic warning also shows that a
    // wrong secret is reported ahead of the ban.
    UIManager::Instance()->ShowUI(UIManager::UIScreen::HomeScreen);
    LoginManager::Instance()->LoginWithPreferedMethod();
    game.RunFrames(5);
    EXPECT_EQ(game.screen(), UIManager::UIScreen::GenericWarning);
}

TEST(OfflineGame, NoLoginIsTriedAndTheBackendPathsFallBack)
{
    OnlineSettings settings;
    settings.offline = true;
    OnlineGame game("", settings);
    game.RunFrames(120);
    EXPECT_FALSE(game.backend().IsLoggedIn());
    EXPECT_FALSE(game.log.Contains("Logging in with"));
    EXPECT_FALSE(game.application().HasInternet());
    // The optional tells a callback with no rows from no callback at all: offline, the caller must
    // still get an answer, an empty one.
    std::optional<std::size_t> rows;
    game.boards().GetLeaderboardsData(GameConstants::CarTypes::AMod, GameConstants::Tracks::ZVM,
                                      [&rows](const auto& data) { rows = data.size(); }, false, 10);
    game.RunFrames(3);
    EXPECT_EQ(rows, 0u);
    // Even a forced save has to notice that there is no login and leave a line in the log instead
    // of sending.
    game.statistics().SavePlayerStatsChangesForced();
    EXPECT_TRUE(game.log.Contains("Playfab not logged in"));
    // The analytics file is local and still written.
    EXPECT_EQ(game.AnalyticsEvents().front(), "DefaultLanguageOnStartup");
}

} // namespace
