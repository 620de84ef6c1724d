/*
 * Drives the manager that holds the AI driver settings and time trial times through its two
 * sources: table files on disk, then newer tables fetched through a backend after login. The fake
 * backend is shared between test and manager, so a test changes its fields and then runs the world
 * to let the manager notice. What the manager did is read from its log lines, the keys it asked
 * for and the table values it returns.
 */
#include "foundation/ImportSpreadSheetDataManager.h"

#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using GameConstants::AIDifficulty;
using GameConstants::CarTypes;
using GameConstants::Tracks;

// A backend that answers as the test tells it to.
class FakeBackend : public BalanceTableBackend {
public:
    bool loggedIn = false;
    std::string urlError;
    std::map<std::string, std::shared_ptr<ContentDownload>> downloads; // by url
    // Filled before success or failure is decided, so a refused request is recorded too, in the
    // order of asking.
    std::vector<std::string> askedKeys;

    bool IsLoggedIn() const override { return loggedIn; }
    std::string ApplicationVersion() const override { return "1.2.3"; }
    void GetContentDownloadUrl(const std::string& key, std::function<void(const std::string&)> onSuccess,
                               std::function<void(const std::string&)> onError) override
    {
        askedKeys.push_back(key);
        // The callback runs before this method returns, so the caller must cope with an answer
        // that arrives during its own call. An empty urlError means success.
        urlError.empty() ? onSuccess("https://content/" + key) : onError(urlError);
    }
    std::shared_ptr<const ContentDownload> Get(const std::string& url) override
    {
        // operator[] adds a null entry for a new url, which is then filled with an unfinished
        // download. Later calls return the same object, so what a test writes into it through the
        // map reaches the manager.
        auto& download = downloads[url];
        if (!download) {
            download = std::make_shared<ContentDownload>();
        }
        return download;
    }
};

class ImportManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Log::SetHandler([this](engine::LogType, const std::string& m) { log.push_back(m); });
    }
    // Members are destroyed in reverse order, so log goes before world. A handler left in place
    // could still write to the dead vector while the world is torn down.
    void TearDown() override { engine::Log::SetHandler({}); }

    // Matches a whole message, not a part of one.
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    ImportSpreadSheetDataManager& Create()
    {
        // The directory and backend are set inside the scene builder because Awake of a scene's
        // components runs after the builder has returned. Added outside a scene load, the
        // component would wake inside AddComponent, before these fields are set.
        engine::SceneManager::RegisterScene("Bootstrap", [this](engine::Scene&) {
            auto& manager = engine::GameObject::Create("Tables").AddComponent<ImportSpreadSheetDataManager>();
            manager.tablesDirectory = std::filesystem::path(ZORVEX_ASSETS_DIR) / "tables";
            manager.backend = backend;
        });
        engine::SceneManager::LoadScene("Bootstrap");
        return *ImportSpreadSheetDataManager::Instance();
    }

    engine::TestWorld world;
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::vector<std::string> log;
};

TEST_F(ImportManagerTest, ShippedTablesAreReadAtOnceAndKeptWhileNotLoggedIn)
{
    ImportSpreadSheetDataManager& manager = Create();
    EXPECT_TRUE(Logged("Parsed AI elements: 260."));
    EXPECT_TRUE(Logged("Parsed TimeTrial elements: 65."));
    world.RunFor(5.0f);
    // Five seconds is ten times the run that is enough for both requests once logged in, so an
    // empty list shows that login is what holds them back.
    EXPECT_TRUE(backend->askedKeys.empty());
    EXPECT_FLOAT_EQ(manager.GetDriverSettings(Tracks::ZVM, CarTypes::BMod, AIDifficulty::Insane).AggressivenessOnBrakeMax, 1.15f);
}

TEST_F(ImportManagerTest, DownloadedTablesReplaceTheShippedOnesAfterLogin)
{
    ImportSpreadSheetDataManager& manager = Create();
    backend->loggedIn = true;
    world.RunFor(0.5f);
    // This run also makes the manager call Get, which creates the map entries; without them the
    // at() calls below would throw.
    ASSERT_EQ(backend->askedKeys, (std::vector<std::string>{"1.2.3/AIDriverSettings.csv", "1.2.3/TimeTrialTimes.csv"}));
    EXPECT_TRUE(Logged("Download AI from https://content/1.2.3/AIDriverSettings.csv"));

    auto& ai = backend->downloads.at("https://content/1.2.3/AIDriverSettings.csv");
    // The file name in this header, without its extension, is what the loading message shows.
    ai->headers["Content-Disposition"] = "attachment; filename=AIDriverSettings_v7.csv";
    // A single value for a single field: it lands in the first slot, and the AI table still counts
    // 260 elements because the download is laid over the shipped values.
    ai->text = "Field\nLookAheadConst,12";
    ai->isDone = true;
    auto& trials = backend->downloads.at("https://content/1.2.3/TimeTrialTimes.csv");
    trials->text = "Car,Track\nAMod,ZVM,20,21";
    trials->isDone = true;
    world.RunFor(0.5f);

    EXPECT_TRUE(Logged("<color=#FF00FFFF>Loading AI Data from AIDriverSettings_v7</color>"));
    EXPECT_TRUE(Logged("Download AI complete. Parsed AI elements: 260."));
    EXPECT_TRUE(Logged("Download TimeTrial complete. Parsed TimeTrial elements: 1 elements."));
    const DriversSettings& slot0 = manager.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Easy);
    EXPECT_FLOAT_EQ(slot0.LookAheadConst, 12.0f);
    EXPECT_FLOAT_EQ(slot0.AggressivenessOnBrakeMin, 1.3f); // the shipped value stays
    // Unlike the AI table, the time trial table is replaced as a whole: 65 shipped entries give
    // way to the one downloaded.
    EXPECT_EQ(manager.Tables().CachedTimeTrialTimes().size(), 1u);

    manager.currentTimeTrialRace = [] {
        return ImportSpreadSheetDataManager::TimeTrialRace{CarTypes::AMod, Tracks::ZVM, AIDifficulty::Easy};
    };
    // Answering with the lower bound makes the pick predictable: the first time in the row, 20,
    // and not 21.
    manager.nextRandom = [](int low, int) { return low; };
    EXPECT_FLOAT_EQ(manager.GetNextRandomLapTime(), 20.0f);
}

TEST_F(ImportManagerTest, BackendFailuresKeepTheShippedTables)
{
    backend->urlError = "no content";
    // Set before the manager exists, so its first request already meets the failure.
    backend->loggedIn = true;
    ImportSpreadSheetDataManager& manager = Create();
    world.RunFor(1.0f);
    EXPECT_TRUE(Logged("Failed getting url for AIDriverSettings"));
    EXPECT_TRUE(Logged("Failed getting url for TimeTrialTimes"));
    EXPECT_EQ(manager.Tables().CachedTimeTrialTimes().size(), 65u);

    backend->urlError.clear();
    // Drops the first manager's lines, so that the check below cannot be met by an old message.
    log.clear();
    auto& other = engine::GameObject::Create("Tables2").AddComponent<ImportSpreadSheetDataManager>();
    other.tablesDirectory = "/nonexistent";
    other.backend = backend;
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const auto& l) { return l.find("AIDriverSettings") != std::string::npos; }));
    world.RunFor(0.5f);
    auto& ai = backend->downloads.at("https://content/1.2.3/AIDriverSettings.csv");
    // A download that is done but carries an error counts as failed, and the error text is passed
    // on in the log.
    ai->error = "HTTP 500";
    ai->isDone = true;
    world.RunFor(0.5f);
    EXPECT_TRUE(Logged("Failed downloading AI sheet. Error: HTTP 500"));
}

} // namespace
