// zorvex-backend as a client reaches it: a real process on a free loopback port.

#include "platform/backend/MultiplayerToken.h"
#include "tests/server/ServiceTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <memory>

using namespace testing_support;
namespace protocol = backend::protocol;
using protocol::ErrorNumber;

namespace {

// Replies carry the error as a plain integer, so each expected enumerator is converted before it
// is compared with Reply::errorCode().
int Code(ErrorNumber number) { return static_cast<int>(number); }

// One backend process serves the whole suite, so accounts, statistics, names and content set by
// one test are still there for the next. Each test therefore logs in with device numbers of its
// own (100, 110, 120 and so on), and a test that counts rows or positions on a board must use a
// statistic no other test pushes. A new test needs a free device number for the same reason.
class BackendServiceTest : public ::testing::Test {
protected:
    // Runs once, before the first test. The content is written before the process starts, and the
    // server is given only the inner folder "1.0.0".
    static void SetUpTestSuite()
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        content_ = std::filesystem::temp_directory_path() / ("zorvex-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(content_ / "1.0.0");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file, so it is complete on disk when the server starts.
        std::ofstream(content_ / "1.0.0" / "TimeTrialTimes.csv") << "Car,Track\nAMod,ZVM,1,2\n";
        // This file lies one level above the served folder, so the path tests aim at a file that
        // really exists, and a refusal there cannot be mistaken for a missing file.
        std::ofstream(content_ / "Outside.csv") << "secret";
        backend_ = std::make_unique<BackendProcess>(std::vector<std::string>{"--content", (content_ / "1.0.0").string()});
    }
    static void TearDownTestSuite()
    {
        // The process object goes before the folder, so the files are not deleted while it still
        // holds the server.
        backend_.reset();
        std::filesystem::remove_all(content_);
    }

    // GoogleTest builds a new fixture for each test after SetUpTestSuite has run, so backend_ is
    // already set here and every test gets its own HTTP client.
    Api api{backend_->url()};
    static inline std::unique_ptr<BackendProcess> backend_;
    static inline std::filesystem::path content_;
};

// The braces build an array of one object: Push("X", 5) gives
// {"statistics":[{"statisticName":"X","value":5}]}. Callers add further fields, such as a request
// id, beside "statistics" at the top level.
nlohmann::json Push(const std::string& name, std::int64_t value)
{
    return {{"statistics", {{{"statisticName", name}, {"value", value}}}}};
}

// Logs in three times with the same device identifier: the first login creates the account, the
// second finds it and gets a different ticket, and the third sends another secret and is refused.
TEST_F(BackendServiceTest, ADeviceLoginCreatesTheAccountOnceAndChecksTheDevicesSecret)
{
    // The status is asserted, not just expected, because the lines below read fields with at(),
    // which throws when they are absent.
    Reply first = api.Post(protocol::LOGIN_DEVICE, Api::DeviceLogin(100));
    ASSERT_EQ(first.status, 200);
    EXPECT_TRUE(first.data().at("newlyCreated").get<bool>());
    Reply again = api.Post(protocol::LOGIN_DEVICE, Api::DeviceLogin(100));
    EXPECT_FALSE(again.data().at("newlyCreated").get<bool>());
    EXPECT_EQ(again.data().at("playFabId"), first.data().at("playFabId"));
    EXPECT_NE(again.data().at("sessionTicket"), first.data().at("sessionTicket"));

    // The device identifier alone does not log in: the secret must match.
    Reply stolen = api.Post(protocol::LOGIN_DEVICE, Api::DeviceLogin(100, "ffeeddccbbaa99887766554433221100"));
    EXPECT_EQ(stolen.status, 401);
    EXPECT_EQ(stolen.errorCode(), Code(ErrorNumber::InvalidDeviceCredentials));
    EXPECT_FALSE(stolen.body.contains("data"));
}

// Sends a push with one account's ticket and the other account's id in the body, then reads the
// named account's own row to see that it did not change.
TEST_F(BackendServiceTest, TheAccountComesFromTheSessionTicketOnly)
{
    std::string victim;
    std::string attacker;
    const std::string victimTicket = api.Login(110, &victim);
    const std::string attackerTicket = api.Login(111, &attacker);

    // A request naming another account still acts on the ticket's account.
    nlohmann::json body = Push("ZVM_AMod_BestLapTime", 2000000000);
    // The id is added beside the statistics; the server accepts the request but must not let this
    // field choose the account.
    body["playFabId"] = victim;
    ASSERT_EQ(api.Post(protocol::UPDATE_STATISTICS, body, attackerTicket).status, 200);
    // With one result asked for, the board around the player is just the row of the ticket's
    // holder, so row 0 is the named account. It reads 0 because the 2000000000 went to the sender.
    Reply board = api.Post(protocol::LEADERBOARD_AROUND_PLAYER, {{"statisticName", "ZVM_AMod_BestLapTime"}, {"maxResultsCount", 1}},
                           victimTicket);
    EXPECT_EQ(board.data().at("leaderboard")[0].at("statValue"), 0);

    // Four tickets that must fail alike: none at all (Post leaves the header out for an empty
    // string), a short one, a long one that was not issued, and a real one with a character added,
    // which shows that a matching start is not enough.
    for (const std::string& ticket : {std::string(), std::string("0123"), std::string(64, 'a'), victimTicket + "x"}) {
        Reply refused = api.Post(protocol::ACCOUNT_INFO, nlohmann::json::object(), ticket);
        EXPECT_EQ(refused.status, 401) << ticket;
        EXPECT_EQ(refused.errorCode(), Code(ErrorNumber::NotAuthenticated));
    }
    // After the refusals the unchanged ticket still works and still leads to its own account.
    EXPECT_EQ(api.Post(protocol::ACCOUNT_INFO, nlohmann::json::object(), victimTicket).data().at("accountInfo").at("playFabId"),
              victim);
}

// Puts SQL text into each kind of field in turn. Checking the exact error code matters: it shows
// that the field's own check turned the text away, not that a database statement failed on it.
TEST_F(BackendServiceTest, HostileTextsAreRefusedOrStoredAsTextNeverRunAsSql)
{
    const std::string ticket = api.Login(120);
    const std::string drop = "x'); DROP TABLE accounts; --";
    struct Case {
        std::string_view path;
        nlohmann::json body;
        int errorCode;
    };
    // The last two rows differ in kind: a user data key is held to a format and gives
    // InvalidParams, while an account id is simply looked up and not found.
    const std::vector<Case> cases = {
        {protocol::LOGIN_DEVICE, {{"titleId", "ZV2"}, {"deviceId", drop}, {"deviceSecret", std::string(32, 'a')}}, Code(ErrorNumber::InvalidParams)},
        {protocol::UPDATE_STATISTICS, Push(drop, 5), Code(ErrorNumber::UnknownStatistic)},
        {protocol::UPDATE_STATISTICS, Push("ZVM_AMod_BestLapTime' OR '1'='1", 5), Code(ErrorNumber::UnknownStatistic)},
        {protocol::DISPLAY_NAME, {{"displayName", drop}}, Code(ErrorNumber::InvalidDisplayName)},
        {protocol::LEADERBOARD, {{"statisticName", drop}, {"maxResultsCount", 10}}, Code(ErrorNumber::UnknownStatistic)},
        {protocol::CONTENT_URL, {{"key", drop}}, Code(ErrorNumber::InvalidContentKey)},
        {protocol::UPDATE_USER_DATA, {{"data", {{drop, "v"}}}}, Code(ErrorNumber::InvalidParams)},
        {protocol::USER_DATA, {{"playFabId", drop}}, Code(ErrorNumber::AccountNotFound)},
    };
    // All cases use one valid ticket, so a missing login cannot be the cause of a refusal.
    for (const Case& c : cases) {
        Reply reply = api.Post(c.path, c.body, ticket);
        EXPECT_EQ(reply.errorCode(), c.errorCode) << c.path << " " << reply.body.dump();
    }
    // A value is stored as given, and the accounts are still there.
    ASSERT_EQ(api.Post(protocol::UPDATE_USER_DATA, {{"data", {{"Note", drop}}}}, ticket).status, 200);
    // The text must come back character for character, quote and semicolon included, since values,
    // unlike keys, are free text.
    EXPECT_EQ(api.Post(protocol::USER_DATA, nlohmann::json::object(), ticket).data().at("data").at("Note").at("value"), drop);
    // Logging in again has to look up the account, so it succeeds only if the accounts table
    // survived the requests above.
    EXPECT_EQ(api.Post(protocol::LOGIN_DEVICE, Api::DeviceLogin(120)).status, 200);
}

// A lap time is stored as 2147483647 minus the time in ten-millionths of a second, so a faster lap
// is a larger number. For 15.123 s that is 2147483647 - 151230000 = 1996253647. Rank points are
// sent as changes, accepted from -1 to 3.
TEST_F(BackendServiceTest, StatisticsTakeOnlyTheTitlesNamesAndValues)
{
    const std::string ticket = api.Login(130);
    // Kept in 64 bits like the pushed value, so the sums below are done in the type that is sent.
    const std::int64_t intMax = 2147483647;
    struct Case {
        const char* name;
        std::int64_t value;
        int errorCode; // 0: accepted
    };
    // The order of the rank rows matters because all cases share one account: 3 comes before -1,
    // so the total goes 0, 3, 2. With -1 first the total would fall below zero and be refused with
    // another error. For laps the smallest value accepted here is 2147483647 - 2146999999 =
    // 483648, and 483647 is refused.
    const std::vector<Case> cases = {
        {"ZVM_AMod_BestLapTime", 1996253647, 0},                  // 15.123 s
        {"ZVM_AMod_BestLapTime", intMax - 1, 0},                  // just above 0 s
        {"ZVM_AMod_BestLapTime", intMax - 2146999999, 0},         // just below 214.7 s
        {"ZVM_AMod_BestLapTime", intMax - 2147000000, Code(ErrorNumber::StatisticValueOutOfRange)}, // 214.7 s
        {"ZVM_AMod_BestLapTime", intMax, Code(ErrorNumber::StatisticValueOutOfRange)},              // 0 s
        {"ZVM_AMod_BestLapTime", -5, Code(ErrorNumber::StatisticValueOutOfRange)},
        {"ZVM_Tractor_BestLapTime", 1996253647, Code(ErrorNumber::UnknownStatistic)},
        {"MPRankLeaderboard", 1, Code(ErrorNumber::UnknownStatistic)},
        {"MPRankLeaderboard2", 3, 0},
        {"MPRankLeaderboard2", -1, 0},
        {"MPRankLeaderboard2", 4, Code(ErrorNumber::StatisticValueOutOfRange)},
        {"MPRankLeaderboard2", -2, Code(ErrorNumber::StatisticValueOutOfRange)},
    };
    for (const Case& c : cases) {
        Reply reply = api.Post(protocol::UPDATE_STATISTICS, Push(c.name, c.value), ticket);
        EXPECT_EQ(c.errorCode == 0 ? 200 : 400, reply.status) << c.name << " " << c.value;
        // A reply without an error code reads as 0, so the same comparison covers accepted and
        // refused cases.
        EXPECT_EQ(reply.errorCode(), c.errorCode) << c.name << " " << c.value;
    }
}

// The two kinds of statistic combine pushes differently: a lap board keeps the maximum, while rank
// points add up and may not end below zero.
TEST_F(BackendServiceTest, BestLapsKeepTheLargestValueAndRankPointsTheirSumAboveZero)
{
    std::string account;
    const std::string ticket = api.Login(140, &account);
    // Reads the stored value back through the public interface, as the single row of the board
    // around this ticket's account.
    auto stored = [&](const std::string& name) {
        Reply board = api.Post(protocol::LEADERBOARD_AROUND_PLAYER, {{"statisticName", name}, {"maxResultsCount", 1}}, ticket);
        return board.data().at("leaderboard")[0].at("statValue").get<std::int64_t>();
    };
    // The pushes go down, up and down again: 1900000000 must not replace 1996253647, 2000000000
    // must, and the later 1990000000 must not. Keeping the latest value would give 1990000000 and
    // fail.
    for (std::int64_t value : {1996253647, 1900000000, 2000000000, 1990000000}) {
        api.Post(protocol::UPDATE_STATISTICS, Push("Brownstown_BMod_BestLapTime", value), ticket);
    }
    EXPECT_EQ(stored("Brownstown_BMod_BestLapTime"), 2000000000);

    // The account has no points yet, so the total would be 0 - 1 = -1. The change itself is within
    // its range, which is why the error is about the total and not the value.
    Reply belowZero = api.Post(protocol::UPDATE_STATISTICS, Push("MPRankLeaderboard2", -1), ticket);
    EXPECT_EQ(belowZero.errorCode(), Code(ErrorNumber::StatisticTotalBelowZero));
    // A request id counts once however often it is sent; a new id counts again.
    nlohmann::json gain = Push("MPRankLeaderboard2", 2);
    gain["requestId"] = "retry-1";
    // The repeats are answered with 200 as well, so a client that lost the first reply can send
    // the same request again without seeing an error. The total is 2, not 6.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(api.Post(protocol::UPDATE_STATISTICS, gain, ticket).status, 200);
    EXPECT_EQ(stored("MPRankLeaderboard2"), 2);
    // The body is the same, only the id differs, so the points are added again: 2 + 2 = 4.
    gain["requestId"] = "retry-2";
    api.Post(protocol::UPDATE_STATISTICS, gain, ticket);
    EXPECT_EQ(stored("MPRankLeaderboard2"), 4);
    // A refused change does not use up its request id.
    nlohmann::json loss = Push("MPRankLeaderboard2", -1);
    loss["requestId"] = "retry-3";
    // The same change of -1 that was refused at a total of 0 is accepted at 4 and leaves 3.
    EXPECT_EQ(api.Post(protocol::UPDATE_STATISTICS, loss, ticket).status, 200);
    EXPECT_EQ(stored("MPRankLeaderboard2"), 3);
}

// Fills a board that no other test here pushes to, so the row counts and positions below are
// exact.
TEST_F(BackendServiceTest, BoardsListFromTheTopAndAroundThePlayerWithoutBannedAccounts)
{
    const std::string board = "SniperSpeedway_StreetStock_BestLapTime";
    // Sized up front because Login writes each account id through a pointer to an existing
    // element.
    std::vector<std::string> accounts(5);
    std::vector<std::string> tickets;
    // Player i pushes 1900000000 + 1000 * i, so player 4 leads and player i stands at position 4 -
    // i, counted from 0.
    for (int i = 0; i < 5; ++i) {
        tickets.push_back(api.Login(150 + i, &accounts[i]));
        api.Post(protocol::DISPLAY_NAME, {{"displayName", "Board Racer " + std::to_string(i)}}, tickets.back());
        api.Post(protocol::UPDATE_STATISTICS, Push(board, 1900000000 + 1000 * i), tickets.back());
    }
    Reply top = api.Post(protocol::LEADERBOARD, {{"statisticName", board}, {"maxResultsCount", 3}}, tickets[0]);
    ASSERT_EQ(top.data().at("leaderboard").size(), 3u);
    // Row 0 must be "Board Racer 4", row 1 "Board Racer 3" and row 2 "Board Racer 2".
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(top.data().at("leaderboard")[row].at("displayName"), "Board Racer " + std::to_string(4 - row));
        EXPECT_EQ(top.data().at("leaderboard")[row].at("position"), row);
    }
    // Player 2 stands at position 2, so a window of three holds positions 1 to 3 with the player
    // in the middle, at index 1.
    Reply around = api.Post(protocol::LEADERBOARD_AROUND_PLAYER, {{"statisticName", board}, {"maxResultsCount", 3}}, tickets[2]);
    ASSERT_EQ(around.data().at("leaderboard").size(), 3u);
    EXPECT_EQ(around.data().at("leaderboard")[1].at("playFabId"), accounts[2]);
    EXPECT_EQ(around.data().at("leaderboard")[1].at("position"), 2);

    // The ban is made by the admin command while the server keeps running, and the very next
    // requests must already respect it. Its result of 0 is asserted because all checks below
    // depend on the ban.
    ASSERT_EQ(backend_->Admin({"ban", accounts[4], "cheating"}), 0);
    Reply afterBan = api.Post(protocol::LEADERBOARD, {{"statisticName", board}, {"maxResultsCount", 1}}, tickets[0]);
    EXPECT_EQ(afterBan.data().at("leaderboard")[0].at("playFabId"), accounts[3]);
    // The banned account's session ended and it cannot log in again.
    EXPECT_EQ(api.Post(protocol::ACCOUNT_INFO, nlohmann::json::object(), tickets[4]).status, 401);
    // Device 154 is player 4's (150 + 4). The secret is right, so the answer is 403 with its own
    // error, unlike the 401 for a wrong secret.
    Reply login = api.Post(protocol::LOGIN_DEVICE, Api::DeviceLogin(154));
    EXPECT_EQ(login.status, 403);
    EXPECT_EQ(login.errorCode(), Code(ErrorNumber::AccountBanned));
}

// Two accounts are needed: one holds a name, the other tries to take it and then runs through the
// list of names.
TEST_F(BackendServiceTest, DisplayNamesAreUniqueWhateverTheirCaseAndCheckedForLengthAndCharacters)
{
    const std::string first = api.Login(160);
    const std::string second = api.Login(161);
    // Spaces at both ends are cut off, and the reply gives the name as it was stored, not as it
    // was sent.
    ASSERT_EQ(api.Post(protocol::DISPLAY_NAME, {{"displayName", "  Dirt Devil  "}}, first).data().at("displayName"), "Dirt Devil");
    // Only the letter case differs from the first account's name, and that is not enough to make
    // it another name.
    Reply taken = api.Post(protocol::DISPLAY_NAME, {{"displayName", "dirt DEVIL"}}, second);
    EXPECT_EQ(taken.errorCode(), Code(ErrorNumber::NameNotAvailable));
    // The owner may set its own name again.
    EXPECT_EQ(api.Post(protocol::DISPLAY_NAME, {{"displayName", "Dirt Devil"}}, first).status, 200);

    struct Case {
        std::string name;
        bool accepted;
    };
    // The length limits show as pairs: 2 characters refused and 3 accepted, 25 accepted and 26
    // refused. Accented letters are allowed, but a double space inside the name is refused
    // although outer spaces are merely cut. Spacing out a blocked word does not hide it, while a
    // longer word that happens to contain one passes.
    const std::vector<Case> cases = {{"Al", false},           {"Ali", true},           {std::string(26, 'a'), false},
                                     {std::string(25, 'b'), true}, {"Player 12345678 42 7", true}, {"José Núñez", true},
                                     {"Bad<b>tag", false},   {"Two  spaces", false},   {"Tab\there", false},
                                     {"Fast Fucker", false}, {"S H I T", false},       {"Scunthorpe Ace", true}};
    for (const Case& c : cases) {
        Reply reply = api.Post(protocol::DISPLAY_NAME, {{"displayName", c.name}}, second);
        EXPECT_EQ(reply.status == 200, c.accepted) << c.name << " " << reply.body.dump();
        // The error code is looked at only when the name was really refused, so a name accepted by
        // mistake is reported once, by the check above.
        if (!c.accepted && reply.status != 200) {
            EXPECT_EQ(reply.errorCode(), Code(ErrorNumber::InvalidDisplayName)) << c.name;
        }
    }
}

// Two social identities and two accounts cover each outcome of a link: new, repeated, a second
// identity for a linked account, an identity held by another account, and an unknown token.
TEST_F(BackendServiceTest, ASocialAccountLinksToOneAccountAndAForcedLinkMovesIt)
{
    // The backend itself plays the social network here: it hands out an access token for any
    // identity the test names.
    auto socialToken = [&](const std::string& identity) {
        return api.Post(protocol::SOCIAL_LOGIN, {{"identity", identity}, {"firstName", "Jo"}}).data().at("access_token").get<std::string>();
    };
    const std::string tokenA = socialToken(std::string(32, '1'));
    const std::string tokenB = socialToken(std::string(32, '2'));
    std::string holder;
    std::string other;
    const std::string holderTicket = api.Login(170, &holder);
    const std::string otherTicket = api.Login(171, &other);

    EXPECT_EQ(api.Post(protocol::LINK_SOCIAL, {{"accessToken", tokenA}}, holderTicket).status, 200);
    EXPECT_EQ(api.Post(protocol::LINK_SOCIAL, {{"accessToken", tokenA}}, holderTicket).status, 200); // again: no change
    // The two conflicts have different errors: here the account already has another identity,
    // while below the identity already belongs to another account.
    EXPECT_EQ(api.Post(protocol::LINK_SOCIAL, {{"accessToken", tokenB}}, holderTicket).errorCode(),
              Code(ErrorNumber::AccountAlreadyLinked));
    EXPECT_EQ(api.Post(protocol::LINK_SOCIAL, {{"accessToken", tokenA}}, otherTicket).errorCode(),
              Code(ErrorNumber::LinkedAccountAlreadyClaimed));
    EXPECT_EQ(api.Post(protocol::LINK_SOCIAL, {{"accessToken", "not-a-token"}}, otherTicket).errorCode(),
              Code(ErrorNumber::InvalidSocialToken));

    // Shows where a link leads. The checks compare the returned account id and not just the
    // status, since a login that reached the wrong account would also succeed.
    auto socialLogin = [&](const std::string& token) {
        return api.Post(protocol::LOGIN_SOCIAL, {{"titleId", "ZV2"}, {"accessToken", token}, {"createAccount", true}});
    };
    EXPECT_EQ(socialLogin(tokenA).data().at("playFabId"), holder);
    // The same token led to the first account one line earlier. After the forced link it must lead
    // to the second, so the link is moved and not copied.
    ASSERT_EQ(api.Post(protocol::LINK_SOCIAL, {{"accessToken", tokenA}, {"forceLink", true}}, otherTicket).status, 200);
    EXPECT_EQ(socialLogin(tokenA).data().at("playFabId"), other);
    EXPECT_EQ(socialLogin("forged").errorCode(), Code(ErrorNumber::InvalidSocialToken));

    // The social network's own profile query.
    auto me = api.Get("/social/me?fields=first_name", {{"Authorization", "Bearer " + tokenA}});
    // The result is empty when no response arrived, so this must hold before it is dereferenced.
    ASSERT_TRUE(me);
    EXPECT_EQ(nlohmann::json::parse(me->body).at("first_name"), "Jo");
    EXPECT_EQ(api.Get("/social/me?fields=first_name", {{"Authorization", "Bearer nope"}})->status, 401);
}

TEST_F(BackendServiceTest, TitleDataHoldsOnlyTheKeysSetAndContentStaysInsideItsFolder)
{
    const std::string ticket = api.Login(180);
    // Sets one of the two keys asked for below. The other is not set in this suite.
    ASSERT_EQ(backend_->Admin({"set-title", "LEDNews", "Race night!"}), 0);
    Reply title = api.Post(protocol::TITLE_DATA, {{"keys", {"ApplicationVersion_Android", "LEDNews"}}}, ticket);
    // The whole object is compared, so a key without a value must be left out of the reply, not
    // sent as null or as an empty text.
    EXPECT_EQ(title.data().at("data"), nlohmann::json({{"LEDNews", "Race night!"}}));

    Reply url = api.Post(protocol::CONTENT_URL, {{"key", "TimeTrialTimes.csv"}}, ticket);
    ASSERT_EQ(url.status, 200);
    const std::string address = url.data().at("url").get<std::string>();
    // The address given out points back at this same server, and the direct GET below fetches it
    // without a ticket.
    EXPECT_EQ(address, backend_->url() + "/content/TimeTrialTimes.csv");
    auto file = api.Get("/content/TimeTrialTimes.csv");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->body, "Car,Track\nAMod,ZVM,1,2\n");
    EXPECT_EQ(file->get_header_value("Content-Disposition"), "attachment; filename=TimeTrialTimes.csv");

    // The second key first steps into "a" and back, then out of the folder, so checking only the
    // start of a key would miss it. The last one stays inside but has an empty part, which is
    // refused too.
    for (const char* key : {"../Outside.csv", "a/../../Outside.csv", "/etc/passwd", "..", "x//y"}) {
        EXPECT_EQ(api.Post(protocol::CONTENT_URL, {{"key", key}}, ticket).errorCode(), Code(ErrorNumber::InvalidContentKey)) << key;
    }
    // The %2F is an encoded slash, so once decoded this names ../Outside.csv. It goes straight to
    // the download path and does not pass the key check above.
    EXPECT_EQ(api.Get("/content/..%2FOutside.csv")->status, 404);
    // A well-formed key without a file has an error of its own, so a client can tell a bad key
    // from absent content.
    EXPECT_EQ(api.Post(protocol::CONTENT_URL, {{"key", "Missing.csv"}}, ticket).errorCode(), Code(ErrorNumber::ContentNotFound));

    // An uploaded file takes the place of the folder's.
    const std::filesystem::path upload = backend_->folder() / "upload.csv";
    std::ofstream(upload) << "uploaded";
    // This step has to stay last: the upload hides the folder's file for the rest of the suite,
    // and the check of the original bytes above would fail after it.
    ASSERT_EQ(backend_->Admin({"upload-content", "TimeTrialTimes.csv", upload.string()}), 0);
    EXPECT_EQ(api.Get("/content/TimeTrialTimes.csv")->body, "uploaded");
}

// Writes two keys with different permissions in separate requests. The second request must leave
// the first key's permission as it was, or the other account would see nothing.
TEST_F(BackendServiceTest, PublicDataIsReadableByOthersAndPrivateDataIsNot)
{
    std::string owner;
    const std::string ownerTicket = api.Login(190, &owner);
    const std::string readerTicket = api.Login(191);
    api.Post(protocol::UPDATE_USER_DATA, {{"data", {{"PlayerStatisticsMinutesPlayed", "12"}}}, {"permission", "Public"}}, ownerTicket);
    api.Post(protocol::UPDATE_USER_DATA, {{"data", {{"Secret", "x"}}}, {"permission", "Private"}}, ownerTicket);
    Reply other = api.Post(protocol::USER_DATA, {{"playFabId", owner}}, readerTicket);
    EXPECT_EQ(other.data().at("data").size(), 1u);
    EXPECT_EQ(other.data().at("data").at("PlayerStatisticsMinutesPlayed").at("value"), "12");
    // Without an account id the request reads the ticket's own account, and the owner sees both
    // keys.
    EXPECT_EQ(api.Post(protocol::USER_DATA, nlohmann::json::object(), ownerTicket).data().at("data").size(), 2u);

    // One byte above the limit, the smallest size that must be refused.
    Reply tooLarge = api.Post(protocol::UPDATE_USER_DATA,
                              {{"data", {{"Big", std::string(protocol::MAX_USER_DATA_VALUE_BYTES + 1, 'x')}}}}, ownerTicket);
    EXPECT_EQ(tooLarge.errorCode(), Code(ErrorNumber::DataTooLarge));
}

// Checks a token issued by the server the way a relay would, using nothing but the shared secret
// file.
TEST_F(BackendServiceTest, MultiplayerTokensVerifyWithTheSecretFileForTheirAccountOnly)
{
    std::string account;
    const std::string ticket = api.Login(200, &account);
    Reply reply = api.Post(protocol::MULTIPLAYER_TOKEN, {{"appId", "zv2-relay"}}, ticket);
    ASSERT_EQ(reply.status, 200);
    const std::string token = reply.data().at("token").get<std::string>();
    std::string error;
    // The path is the server's own secret file. With a wrong path a newly created secret could be
    // returned instead, and the first check below would then report BadSignature.
    const std::optional<std::string> secret = backend::LoadOrCreateSecret(backend_->database().string() + ".secret", error);
    ASSERT_TRUE(secret) << error;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    using backend::TokenCheck;
    // Starts from a match and changes one thing at a time. Another account is reported as such,
    // while another app id gives the same BadSignature as another secret. Two hours ahead (7200 s)
    // is past the token's end.
    EXPECT_EQ(backend::VerifyMultiplayerToken(*secret, token, account, "zv2-relay", now), TokenCheck::Valid);
    EXPECT_EQ(backend::VerifyMultiplayerToken(*secret, token, "0000000000000000", "zv2-relay", now), TokenCheck::WrongAccount);
    EXPECT_EQ(backend::VerifyMultiplayerToken(*secret, token, account, "other-app", now), TokenCheck::BadSignature);
    EXPECT_EQ(backend::VerifyMultiplayerToken(*secret, token, account, "zv2-relay", now + 7200), TokenCheck::Expired);
    EXPECT_EQ(backend::VerifyMultiplayerToken(std::string(32, 'k'), token, account, "zv2-relay", now), TokenCheck::BadSignature);
}

// Uses a server of its own because it kills it, which would break every other test on the shared
// one.
TEST(BackendDurability, AConfirmedPushOutlivesAKillOfTheServer)
{
    BackendProcess server;
    Api api(server.url());
    const std::string ticket = api.Login(1);
    // The 200 is the server's confirmation, and the kill follows it directly, so the value must
    // already be kept by the time the reply is sent.
    ASSERT_EQ(api.Post(protocol::UPDATE_STATISTICS, Push("ZVM_BMod_BestLapTime", 1996253647), ticket).status, 200);
    server.Kill();
    server.Restart();
    // The address is read again after the restart and a new client is made for it.
    Api again(server.url());
    const std::string next = again.Login(1);
    Reply board = again.Post(protocol::LEADERBOARD, {{"statisticName", "ZVM_BMod_BestLapTime"}, {"maxResultsCount", 10}}, next);
    // Exactly one row: the push is neither lost nor entered twice.
    ASSERT_EQ(board.data().at("leaderboard").size(), 1u);
    EXPECT_EQ(board.data().at("leaderboard")[0].at("statValue"), 1996253647);
}

// Makes a database that holds nothing but a schema number far above the current one, then starts
// the real binary on it.
TEST(BackendSchema, ADatabaseOfANewerSchemaIsRefusedAtStart)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zorvex-schema-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string db = (folder / "future.db").string();
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    // SQLite keeps user_version in the database file itself, so the number is still there for the
    // process that opens the file next.
    ASSERT_EQ(sqlite3_exec(handle, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
    // RunProcess gives the exit code. The program must end by itself with 1 and not go on to serve
    // the database.
    EXPECT_EQ(RunProcess({ZORVEX_BACKEND_BINARY, "--db", db, "--port", "0"}), 1);
    std::filesystem::remove_all(folder);
}

} // namespace
