// The trackside advertising, the comeback notifications and the review prompt, on the boot scene
// with its online managers (and a real zorvex-backend where a login is needed).

#include "online/AdvertyManager.h"
#include "online/AnzuManager.h"
#include "online/BidstackManager.h"
#include "online/ConsolePlatform.h"
#include "online/LocalNotificationManager.h"
#include "online/RateAppManager.h"
#include "foundation/SwitchUserManager.h"
#include "platform/render/Camera.h"
#include "platform/storage/JsonRecord.h"
#include "shell/Localisation.h"
#include "shell/screens/Popups.h"
#include "tests/online/OnlineGameSupport.h"

#include <fmt/ranges.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace onlinetest;

// The same constant is the setting handed to the game and the text searched for afterwards, so the
// log and preference checks look for exactly the key in use.
constexpr const char* BIDSTACK_KEY = "0f8c2a1e-5b7d-4c3a-9e21-7d6b5a4c3b2a";

// A boot scene without a backend.
OnlineSettings Offline()
{
    OnlineSettings settings;
    settings.offline = true;
    return settings;
}

// Keeps the recorded order. Only a match at position 0 counts, so "EndSession" finds "EndSession
// CarName=..." but not a call that mentions the word later on. An empty prefix would keep the
// whole list.
std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        if (call.rfind(prefix, 0) == 0) found.push_back(call);
    }
    return found;
}

// Each case is checked twice: directly through the static conversion for the second service, then
// through a whole game for the metrics of the third. The ages sit on the edges of the segments: 0
// is unspecified, 1 and 17 are teen, 18 and 70 are adult.
TEST(TracksideAdvertising, AgeAndGenderReachTheSecondAndThirdServicesBySegmentAndMetric)
{
    // One row holds the input and what both services should receive. The dob metric is the age in
    // seconds, with years of 365 days: 1 gives 31536000 and 18 gives 18 * 31536000 = 567648000.
    struct Case {
        int age;
        GameConstants::Gender gender;
        services::AdAgeSegment segment;
        services::AdGender adGender;
        const char* dob;
        const char* genderMetric;
    } const cases[] = {
        {0, GameConstants::Gender::Male, services::AdAgeSegment::Unspecified, services::AdGender::Male, "0", "m"},
        {1, GameConstants::Gender::Female, services::AdAgeSegment::Teen, services::AdGender::Female, "31536000", "f"},
        {17, GameConstants::Gender::Other, services::AdAgeSegment::Teen, services::AdGender::Unspecified, "536112000", "o"},
        {18, GameConstants::Gender::Male, services::AdAgeSegment::Adult, services::AdGender::Male, "567648000", "m"},
        // Past 68 years the seconds no longer fit 32 bits; the metric stays right.
        {70, GameConstants::Gender::Female, services::AdAgeSegment::Adult, services::AdGender::Female, "2207520000", "f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        const services::CameraAdUserData user = AdvertyManager::UserData(c.age, c.gender);
        EXPECT_EQ(user.AgeSegment, c.segment);
        EXPECT_EQ(user.Gender, c.adGender);

        // A new game for each case keeps the metrics of the previous row out of the comparison.
        OnlineGame game("", Offline());
        // Age and gender have to be in the preferences before the delay runs out, as the metrics
        // are made from them.
        game.prefs().Prefs.Settings.PlayerAge = c.age;
        game.prefs().Prefs.Settings.PlayerGender = c.gender;
        // The third service's object is switched on by the backend's ad-network choice; its
        // metrics follow 5 s after the manager was created.
        game.application().SetFirstAdManagerStatus(true);
        AnzuManager& anzu = *AnzuManager::Instance();
        // The extra 0.1 s carries the world past the delay, so the check does not depend on which
        // frame lands exactly on it.
        game.world.RunFor(AnzuManager::AGE_AND_GENDER_DELAY + 0.1f);
        // The whole map is compared, so an additional metric would fail the case just as a wrong
        // value would.
        EXPECT_EQ(anzu._anzuUnityRef->Metrics(), (std::map<std::string, std::string>{{"dob", c.dob}, {"gender", c.genderMetric}}));
    }
}

// Follows one call record through three stages: the early initialisation, the switch-on with key
// and player data, and the camera handover. The record only grows, so the last comparison covers
// the entire history.
TEST(TracksideAdvertising, TheSecondServiceStartsWithItsKeyAndIsHandedTheRaceCamera)
{
    OnlineSettings settings = Offline();
    // A made-up key of 100 characters. The call record shows it merely as "key=set", and the log
    // must not contain it at all.
    settings.advertyKey = std::string(100, 'A');
    OnlineGame game("", settings);
    // Age 30 has to come out as Adult in the second Init. The gender is left alone, so the Male
    // expected there is the value the preferences start with.
    game.prefs().Prefs.Settings.PlayerAge = 30;
    game.RunFrames(2);
    // Before its object is switched on, only the early initialisation ran, with nothing told.
    EXPECT_EQ(game.services->cameraAds.Calls(), (std::vector<std::string>{"Init age=Unspecified gender=Unspecified"}));
    game.application().SetSecondAdManagerStatus(true);
    game.RunFrames(2);
    // The camera is created after the service was switched on, so its SetMainCamera call comes
    // behind the Init that carries the key. The object's name is what identifies it in the record.
    engine::GameObject& cameraObject = engine::GameObject::Create("ChaseCamera");
    auto& camera = cameraObject.AddComponent<render::Camera>();
    engine::FindObjectOfType<RaceAdvertisingCamera>()->SetCamera(camera);
    // Order matters as much as content here: logging is set before the second Init, and the camera
    // comes last.
    EXPECT_EQ(game.services->cameraAds.Calls(),
              (std::vector<std::string>{"Init age=Unspecified gender=Unspecified", "SetLogging false",
                                        "Init key=set mode=Mobile restrict=false age=Adult gender=Male", "SetMainCamera ChaseCamera"}));
    EXPECT_TRUE(game.log.Contains("Adverty: advertising activated."));
    EXPECT_FALSE(game.log.Contains(settings.advertyKey));
}

// Adds nothing to the suite but a name of its own for the test that needs a login; the other tests
// in these groups run on offline games.
class BackendDeviceServicesTest : public BackendSuite {};

// Walks one game through two logins and one race period, reading the service's calls after each
// step. Since the calls are never cleared, later checks count or filter them instead of comparing
// the full list again.
TEST_F(BackendDeviceServicesTest, EveryLoginStartsTheRaceAdvertisingAgainAndARacePeriodCarriesTheRaceAsNumbers)
{
    OnlineSettings settings;
    settings.bidstackKey = BIDSTACK_KEY;
    OnlineGame game(server().url(), settings);
    game.prefs().Prefs.Settings.PlayerAge = 25;
    game.prefs().Prefs.Settings.PlayerGender = GameConstants::Gender::Female;
    BidstackManager& ads = *BidstackManager::Instance();
    // Const, because the test only observes the service: what it records has to come from the
    // manager.
    const services::SessionAdManager& service = *ads.BidstackAdManagerRef;

    // Without a period, ending one does nothing.
    ads.SetEndSession();
    EXPECT_TRUE(Matching(service.Calls(), "EndSession").empty());

    ASSERT_TRUE(game.RunUntilLoggedIn());
    // The login returns before the advertising has finished its start, so these frames let the
    // calls and the fetched creatives arrive before they are compared.
    game.RunFrames(30);
    // The player's id is known only after the login, so the expected text cannot be built earlier.
    // The year is the clock's year minus the age: 2020 - 25 = 1995. Month, day and location are
    // expected as none.
    const std::string user = "SetUser ids=[Publisher:" + game.backend().PFID() +
                             ",SocialNetwork:] gender=Female year=1995 month=none day=none location=none";
    // An exact list: the user is set before the listener is registered, and the creatives are
    // fetched last.
    EXPECT_EQ(service.Calls(), (std::vector<std::string>{"SetLanguage en-US", user, "RegisterListener", "FetchCreatives"}));
    EXPECT_TRUE(ads.HasAdsToServe());

    // A second login runs it all again.
    LoginManager::Instance()->LoginWithPreferedMethod();
    game.RunFrames(60);
    // Two in total means one from each login. A count of 1 would show that the second login was
    // skipped, and 3 that a login ran the start twice.
    EXPECT_EQ(Matching(service.Calls(), "SetUser").size(), 2u);
    EXPECT_EQ(Matching(service.Calls(), "RegisterListener").size(), 2u);
    EXPECT_EQ(Matching(service.Calls(), "FetchCreatives").size(), 2u);

    // The race's period: laps, time of day, class and track as their numbers.
    game.application().SetTavroProperties(7, GameConstants::Tracks::TheClip, GameConstants::CarTypes::BMod);
    game.application().CurrentTimeOfDay = GameConstants::DayNight::Night;
    ads.SetStartSession();
    game.RunFrames(2);
    // Class and track are cast from their enums, so renumbering those enums does not break the
    // test. The 7 laps and the 1 for night are fixed text and would have to be changed by hand.
    const std::string data = fmt::format("CarName={0} LapCount=7 TimeOfDay=1 TrackName={1}", static_cast<int>(GameConstants::CarTypes::BMod),
                                         static_cast<int>(GameConstants::Tracks::TheClip));
    // The list has exactly one entry, so a second start for the same race would fail here.
    EXPECT_EQ(Matching(service.Calls(), "StartSession"), (std::vector<std::string>{"StartSession " + data}));
    EXPECT_TRUE(service.IsInSession());
    ads.SetEndSession();
    // The second call finds no open period and must add nothing: one EndSession is expected below,
    // carrying the same data as the start.
    ads.SetEndSession();
    game.RunFrames(2);
    EXPECT_EQ(Matching(service.Calls(), "EndSession"), (std::vector<std::string>{"EndSession " + data}));
    // The log has to show the start before the end, which the separate lists of calls cannot
    // prove.
    EXPECT_TRUE(LinesInOrder(game.log, {"Bidstack: session started with 1 creatives placed.", "Bidstack: session ended."}));

    // The key is the build's own: never logged, never in the player's preferences.
    EXPECT_FALSE(game.log.Contains(BIDSTACK_KEY));
    // The preferences are written out first, so the file searched on the next line holds their
    // current state.
    game.prefs().SavePlayerPrefChanges();
    EXPECT_EQ(storagetest::ReadAll(game.data / "PlayerPrefs.json").find(BIDSTACK_KEY), std::string::npos);
}

// The time zone belongs to the whole process, so the fixture changes it for one test and puts it
// back afterwards. Without that, the expected fire times would depend on the machine, and later
// tests would inherit UTC.
class NotificationsTest : public ::testing::Test {
protected:
    // Fire times in UTC, whatever the machine's zone.
    void SetUp() override
    {
        // The pointer from getenv may stop being valid once setenv changes the variable, so the
        // text is copied before that happens.
        const char* zone = std::getenv("TZ");
        oldZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override
    {
        // A variable that did not exist is removed again and not set to an empty text. In both
        // cases tzset must follow, since the C library's time conversions otherwise keep the zone
        // they had.
        if (oldZone_) {
            ::setenv("TZ", oldZone_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    // No value means TZ was not set before the test; an empty string means it was set but empty.
    // TearDown treats the two differently.
    std::optional<std::string> oldZone_;
};

// Checks the channel first, then every field of the five notifications, and last that returning to
// the foreground empties the schedule.
TEST_F(NotificationsTest, TheBackgroundSchedulesFiveComebacksInOrderAndTheForegroundCancelsThem)
{
    OnlineGame game("", Offline());
    game.RunFrames(1);
    const services::LocalNotifications& device = game.services->notifications;
    ASSERT_EQ(device.Channels().size(), 1u);
    // Comparing the written record covers all of the channel's fields at once, including their
    // order.
    EXPECT_EQ(storage::JsonWriter::Write(device.Channels()[0]),
              R"({"Id":"Zorvex2_id","Name":"Zorvex 2","Description":"Zorvex 2 Notifications","Importance":"High"})");

    engine::Engine::SetApplicationPaused(true);
    // Taken as a copy, so the entries can still be read while the device's own list changes.
    const std::vector<services::ScheduledNotification> scheduled = device.Scheduled();
    // An assertion, because the loop below indexes five entries.
    ASSERT_EQ(scheduled.size(), 5u);
    // Passing through time_t leaves whole seconds, the precision the expected fire time is built
    // with.
    const std::time_t now = std::chrono::system_clock::to_time_t(PlayerStatisticsManager::Now());
    const int days[] = {5, 10, 15, 20, 30};
    // The index starts at 0 but the text keys at 1: n = 0 belongs to ComebackNotification1TitleKey
    // and to 5 days, n = 4 to number 5 and 30 days.
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n + 1);
        const services::ScheduledNotification& notification = scheduled[static_cast<std::size_t>(n)];
        EXPECT_EQ(notification.Title, LocalisationManager::Translate(fmt::format("ComebackNotification{0}TitleKey", n + 1)));
        EXPECT_EQ(notification.Text, LocalisationManager::Translate(fmt::format("ComebackNotification{0}TextKey", n + 1)));
        EXPECT_NE(notification.Title.find("Key"), 0u);
        EXPECT_EQ(notification.Channel, "Zorvex2_id");
        EXPECT_EQ(notification.SmallIcon + " " + notification.LargeIcon, "smallicon largeicon");
        // A day counts as 24 hours. In UTC no clock change can shift the hour, so each
        // notification fires at the time of day at which the game was left.
        const auto fire = std::chrono::system_clock::from_time_t(now) + std::chrono::hours(24 * days[n]);
        EXPECT_EQ(notification.FireTime, services::LocalNotifications::LocalTimeText(fire));
        EXPECT_TRUE(game.log.Contains(fmt::format("Scheduled Android Notification - ID: {0} Title: {1} Text: {2} Fire Time: {3}",
                                                  notification.Id, notification.Title, notification.Text, notification.FireTime)));
    }
    // A fixed date guards against both sides of the loop's comparison being wrong together: with
    // the world's clock at 2020-01-01, five days later is 2020-01-06.
    EXPECT_EQ(scheduled[0].FireTime.substr(0, 10), "2020-01-06");

    engine::Engine::SetApplicationPaused(false);
    EXPECT_TRUE(device.Scheduled().empty());
    EXPECT_EQ(device.Cancelled().size(), 5u);
}

// Runs the pause and resume round with the switch on, then off. The order of the rounds matters,
// because the empty schedule at the end proves something only if the same steps filled it earlier.
TEST_F(NotificationsTest, SwitchedOffNothingIsScheduledWhileTheForegroundStillCancelsAll)
{
    OnlineGame game("", Offline());
    game.RunFrames(1);
    const services::LocalNotifications& device = game.services->notifications;
    LocalNotificationManager& manager = *LocalNotificationManager::Instance();
    // Shows that this game does schedule while the switch is on.
    engine::Engine::SetApplicationPaused(true);
    ASSERT_EQ(device.Scheduled().size(), 5u);
    engine::Engine::SetApplicationPaused(false);

    // Switching off in the settings cancels at once; the switch is the player's preference.
    engine::Engine::SetApplicationPaused(true);
    // Called while the five notifications are waiting, so the empty list on the next line comes
    // from the switch and not from a return to the foreground.
    manager.SetLocalNotificationsEnabled(false);
    EXPECT_TRUE(device.Scheduled().empty());
    EXPECT_FALSE(game.prefs().Prefs.Settings.AreNotificationsEnabled);
    engine::Engine::SetApplicationPaused(false);

    // Earlier rounds have already logged this line, so the count so far is the base for the
    // comparison at the end.
    const std::size_t cancels = std::count_if(game.log.lines.begin(), game.log.lines.end(),
                                              [](const auto& line) { return line.text == "Cancelling all notifications"; });
    engine::Engine::SetApplicationPaused(true);
    EXPECT_TRUE(device.Scheduled().empty());
    EXPECT_TRUE(game.log.Contains("Notifications are Disabled"));
    engine::Engine::SetApplicationPaused(false);
    // One more than the base: a whole round with the switch off, background and foreground
    // together, logs a single cancellation.
    EXPECT_EQ(std::count_if(game.log.lines.begin(), game.log.lines.end(),
                            [](const auto& line) { return line.text == "Cancelling all notifications"; }),
              static_cast<std::ptrdiff_t>(cancels + 1));
}

// Wins as the statistics count them: first places of single-player races.
void SetWins(PlayerStatisticsManager& statistics, int wins)
{
    // Clears the earlier wins before putting the new number on the first entry, so repeated calls
    // replace and do not add up: 15 and then 16 gives 16, not 31. The list needs at least one
    // entry for front() to be valid.
    for (auto& entry : statistics.Statistics.PlayedGames) entry.SinglePlayer.FirstPlacements = 0;
    statistics.Statistics.PlayedGames.front().SinglePlayer.FirstPlacements = wins;
}

// Each case ends a race on a given screen and checks two outcomes, shown or pending. Pending cases
// then go on to the home screen, where the periodic check takes over.
TEST(ReviewPrompt, ARaceEndOffersItOnEveryFifteenthWinAndItShowsOnlyOnTheHomeScreen)
{
    // Zero wins count as due, because 0 is a multiple of 15 too. With 16 wins neither flag is set:
    // the offer is dropped, not kept for later. The last two rows are due, but on other screens.
    struct Case {
        int wins;
        UIManager::UIScreen screen; // current when the race ends
        bool pending;               // due, waiting for the home screen
        bool shownAtOnce;
    } const cases[] = {
        {0, UIManager::UIScreen::HomeScreen, false, true},
        {15, UIManager::UIScreen::HomeScreen, false, true},
        {16, UIManager::UIScreen::HomeScreen, false, false},
        {15, UIManager::UIScreen::EndOfRace, true, false},
        {30, UIManager::UIScreen::RaceSetup, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{0} wins on {1}", c.wins, zorvex::EnumName(c.screen)));
        OnlineGame game("", Offline());
        game.RunFrames(2);
        // Wins and screen must both be set before the race end is signalled, since that call
        // decides on them at once.
        SetWins(game.statistics(), c.wins);
        UIManager::Instance()->ShowUI(c.screen);
        RateAppManager& review = *RateAppManager::Instance();
        engine::FindObjectOfType<StoreRatingPrompt>()->ShowRateApp(false);
        // The two results exclude each other: a prompt already shown is no longer pending.
        EXPECT_EQ(review.IsPromptPending(), c.pending);
        EXPECT_EQ(game.services->review.WasAsked(), c.shownAtOnce);
        if (c.shownAtOnce) {
            EXPECT_TRUE(game.log.Contains(fmt::format("Showing review on Android. Wins: {0}", c.wins)));
            // The game's own popup carries the prompt.
            const GenericWarningUI& popup = *UIManager::Instance()->GenericWarningUIInstance;
            EXPECT_TRUE(popup.IsShowing());
            EXPECT_EQ(popup.TitleText->text, RateAppManager::REVIEW_TITLE);
            EXPECT_EQ(popup.CentreText->text, RateAppManager::REVIEW_MESSAGE);
        }
        // Cases that were shown at once or not due end here; the rest is about waiting.
        if (!c.pending) continue;
        // The check every 5 s shows it once the home screen is up, unless the wins moved off a
        // multiple of 15.
        UIManager::Instance()->ShowUI(UIManager::UIScreen::HomeScreen);
        // One win more makes 16 or 31, neither a multiple of 15. The check runs on the home screen
        // yet leaves the prompt pending, so a mismatch postpones it and does not cancel it.
        SetWins(game.statistics(), c.wins + 1);
        // The extra half second makes sure that at least one periodic check falls within the wait.
        game.world.RunFor(RateAppManager::TIME_TO_CHECK_RATE_APP + 0.5f);
        EXPECT_TRUE(review.IsPromptPending());
        EXPECT_FALSE(game.services->review.WasAsked());
        // Back on 15 or 30, the next check shows the prompt and clears the pending mark.
        SetWins(game.statistics(), c.wins);
        game.world.RunFor(RateAppManager::TIME_TO_CHECK_RATE_APP + 0.5f);
        EXPECT_FALSE(review.IsPromptPending());
        EXPECT_TRUE(game.services->review.WasAsked());
    }
}

// Starts the game twice on one data folder. The first start finds an older version in its
// preferences, the second finds what the first one saved.
TEST(ReviewPrompt, ANewVersionResetsTheAskedStateOnceOnItsFirstStart)
{
    // Used for its data folder, which is passed to both games so that the second start continues
    // from the first.
    engine::TestWorld first;
    const std::filesystem::path data = first.dataFolder();
    // Handed over at start 0 only. Giving it to the second start as well would put the old version
    // back and cause another reset.
    const std::string prefs = R"({"Settings":{"LatestVersionInstalled":"0.9.0"}})";
    std::vector<std::string> calls;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        OnlineGame game("", Offline(), data, start == 0 ? prefs : "");
        // The earlier prompt is recorded before any frame runs, so the reset has something to
        // clear when the game starts up.
        if (start == 0) {
            // The store remembers an earlier prompt.
            game.services->review.RequestReview("earlier", "");
            ASSERT_TRUE(game.services->review.WasAsked());
        }
        game.RunFrames(2);
        EXPECT_EQ(game.prefs().Prefs.Settings.LatestVersionInstalled, ApplicationManager::APPLICATION_VERSION);
        // The message must appear on the first start and be absent on the second; comparing with
        // start == 0 checks both.
        EXPECT_EQ(game.log.Contains("New app version. So resetting review state. Last known version: 0.9.0. New version: 1.0.0."),
                  start == 0);
        EXPECT_FALSE(game.services->review.WasAsked());
        // The calls are kept per start, because each game has a service of its own. The list at
        // the end expects the request and its reset for the first start, and no call at all for
        // the second.
        calls.push_back(fmt::format("{}", fmt::join(game.services->review.Calls(), ", ")));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"RequestReview earlier, ResetAskedState", ""}));
    // The stored version was saved with the reset.
    EXPECT_NE(storagetest::ReadAll(data / "PlayerPrefs.json").find(R"("LatestVersionInstalled":"1.0.0")"), std::string::npos);
}

// The console network wrapper, told apart by what the console's service answers.
class FakeConsoleNetwork : public ConsoleNetworkInterface {
public:
    bool available = false;
    // Counts questions, not real frames: each call of IsNetworkRequestOnHold uses one up. It is
    // mutable because that method is const.
    mutable int framesOnHold = 0;
    int submitted = 0;
    int cancelled = 0;
    bool IsNetworkAvailable() const override { return available; }
    void SubmitNetworkRequest() override { ++submitted; }
    // Compares before it subtracts, so a value of 3 answers true three times and false from the
    // fourth question on.
    bool IsNetworkRequestOnHold() const override { return framesOnHold-- > 0; }
    void CancelNetworkRequest() override { ++cancelled; }
};

// Runs the same steps with and without a network. With one, nothing is submitted, waited for or
// cancelled; without one, a single request is submitted, held for a while and cancelled at the
// end.
TEST(ConsoleStubs, TheNetworkWrapperWaitsOnlyForARequestAndCancelsOnlyWhatItLeftPending)
{
    engine::TestWorld world;
    auto& owner = engine::GameObject::Create("Owner").AddComponent<PCTLController>();
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available);
        // New for each pass, so both counters start at 0.
        FakeConsoleNetwork network;
        network.available = available;
        network.framesOnHold = 3;
        {
            // Lives in a block of its own, because the counters are read after its destruction.
            // Moving those checks inside would miss a cancellation made by the destructor.
            NifmNetworkConnector connector(owner, network);
            world.RunFrames(2);
            // After two frames a hold of 3 is not used up, so the connector still waits, but only
            // if the network was unavailable.
            EXPECT_EQ(connector.IsWaiting(), !available);
            // Five frames in total outlast the hold.
            world.RunFrames(3);
            EXPECT_FALSE(connector.IsWaiting());
        }
        EXPECT_EQ(network.submitted, available ? 0 : 1);
        // The cancellation is expected although the waiting was over by then: it goes with the
        // submitted request, not with the hold.
        EXPECT_EQ(network.cancelled, available ? 0 : 1);
    }
}

// The user starts unrestricted; the test then sets the restriction by hand to see which name
// replaces the player's.
TEST(ConsoleStubs, TheConsoleUserIsNeverAgeRestrictedHereAndARestrictionWouldHideTheName)
{
    OnlineGame game("", Offline());
    game.RunFrames(1);
    SwitchUserManager& user = *SwitchUserManager::Instance();
    EXPECT_FALSE(SwitchUserManager::AgeRestricted());
    EXPECT_TRUE(user.HasNintendoSwitchOnlineMembership());
    user.SetIsAgeRestricted(true);
    // A name that was never set becomes an empty text, which fails the length check below in place
    // of an exception.
    const std::string hidden = game.prefs().Prefs.Settings.HiddenPlayerName.value_or("");
    // Eleven characters: "Racer " with its space takes 6 and the number 5. This has to hold before
    // substr(6) and stoi, which throw on text that is too short or has no digits.
    ASSERT_EQ(hidden.size(), std::string("Racer 12345").size()) << hidden;
    EXPECT_EQ(hidden.substr(0, 6), "Racer ");
    const int number = std::stoi(hidden.substr(6));
    // Five digits in every case, with 99998 as the highest number accepted.
    EXPECT_TRUE(number >= 10000 && number <= 99998) << number;
}

} // namespace
