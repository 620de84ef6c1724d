#pragma once

// The game's boot scene with its online managers, on the virtual clock, against a real
// zorvex-backend started for the test: title data and the balance tables as the game ships them.

#include "app/SceneList.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "online/AnalyticsManager.h"
#include "online/FacebookManager.h"
#include "online/LeaderboardManager.h"
#include "online/LoginManager.h"
#include "online/OnlineServices.h"
#include "online/PlayFabManager.h"
#include "platform/engine/TestWorld.h"
#include "shell/ApplicationManager.h"
#include "shell/BootScene.h"
#include "shell/UIManager.h"
#include "tests/server/ServiceTestSupport.h"
#include "tests/storage/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace onlinetest {

// A content folder like the one the game embeds: the title data and the two balance tables.
inline std::vector<std::string> ContentArguments(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder / "1.0.0");
    std::filesystem::copy_file(std::filesystem::path(ZORVEX_ASSETS_DIR) / "backend" / "TitleData.json", folder / "TitleData.json",
                               std::filesystem::copy_options::overwrite_existing);
    for (const char* table : {"AIDriverSettings.csv", "TimeTrialTimes.csv"}) {
        std::filesystem::copy_file(std::filesystem::path(ZORVEX_ASSETS_DIR) / "tables" / table, folder / "1.0.0" / table,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    return {"--content", folder.string()};
}

// A suite with one zorvex-backend of its own, started once for all its tests.
class BackendSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        content_ = std::filesystem::temp_directory_path() / ("zorvex-online-content-" + std::to_string(::getpid()));
        server_ = std::make_unique<testing_support::BackendProcess>(ContentArguments(content_));
    }
    static void TearDownTestSuite()
    {
        server_.reset();
        std::filesystem::remove_all(content_);
    }
    static testing_support::BackendProcess& server() { return *server_; }

    static inline std::unique_ptr<testing_support::BackendProcess> server_;
    static inline std::filesystem::path content_;
};

// The whole game (menus, race scenes) booted on an empty data folder against the suite's backend.
class WholeGameSuite : public BackendSuite {
protected:
    void SetUp() override
    {
        ::setenv("ZORVEX_DATA_DIR", world.dataFolder().c_str(), 1);
        OnlineSettings settings;
        settings.backendUrl = server().url();
        services = std::make_unique<OnlineServices>(std::move(settings), world.dataFolder());
        app::RegisterScenes(services.get());
        engine::SceneManager::LoadScene(app::FirstScene);
    }
    void TearDown() override
    {
        // The managers go first: they hold the services.
        engine::Engine::Reset();
        services.reset();
    }

    engine::TestWorld world;
    std::unique_ptr<OnlineServices> services;
};

class OnlineGame {
public:
    // Boots the game against the backend; settings may switch it offline or change the social
    // dialog; dataFolder, when given, is used instead of a fresh one (a second start).
    explicit OnlineGame(const std::string& backendUrl, OnlineSettings settings = {},
                        const std::filesystem::path& dataFolder = {}, const std::string& prefs = "")
        : data(dataFolder.empty() ? world.dataFolder() : dataFolder)
    {
        ::setenv("ZORVEX_DATA_DIR", data.c_str(), 1);
        if (!prefs.empty()) std::ofstream(data / "PlayerPrefs.json") << prefs;
        settings.backendUrl = backendUrl;
        services = std::make_unique<OnlineServices>(std::move(settings), data);
        RegisterShellScenes(ZORVEX_ASSETS_DIR, true, {}, [this](BootSceneParts& parts) { online::LinkBootScene(parts, *services); });
        engine::SceneManager::LoadScene("Bootstrap");
    }
    ~OnlineGame()
    {
        // The managers go first: they hold the services.
        engine::Engine::Reset();
        services.reset();
    }
    OnlineGame(const OnlineGame&) = delete;
    OnlineGame& operator=(const OnlineGame&) = delete;

    PlayFabManager& backend() { return *PlayFabManager::Instance(); }
    LeaderboardManager& boards() { return *LeaderboardManager::Instance(); }
    PlayerStatisticsManager& statistics() { return *PlayerStatisticsManager::Instance(); }
    PlayerPreferencesManager& prefs() { return *PlayerPreferencesManager::Instance(); }
    ApplicationManager& application() { return *ApplicationManager::Instance(); }
    UIManager::UIScreen screen() { return UIManager::Instance()->CurrentUIScreen(); }

    // Runs until the login chain reached the multiplayer token (or the frames ran out).
    bool RunUntilLoggedIn(int maxFrames = 600)
    {
        return world.RunUntil([this] { return PlayFabManager::Instance() && backend().MultiplayerToken().has_value(); }, maxFrames);
    }
    void RunFrames(int frames) { world.RunFrames(frames); }

    // The lines of the analytics file, event names only, in order.
    std::vector<std::string> AnalyticsEvents() const
    {
        std::vector<std::string> events;
        std::ifstream file(data / "Analytics.jsonl");
        for (std::string line; std::getline(file, line);) {
            events.push_back(nlohmann::json::parse(line).at("event").get<std::string>());
        }
        return events;
    }

    storagetest::LogCapture log; // before the world: every line of the boot is caught
    engine::TestWorld world;
    std::filesystem::path data;
    std::unique_ptr<OnlineServices> services;
};

// True when the texts occur in the log in this order (other lines between them).
inline ::testing::AssertionResult LinesInOrder(const storagetest::LogCapture& log, const std::vector<std::string>& wanted)
{
    std::size_t next = 0;
    for (const auto& line : log.lines) {
        if (next < wanted.size() && line.text.find(wanted[next]) != std::string::npos) ++next;
    }
    if (next == wanted.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing in order: '" << wanted[next] << "'\n" << log.All();
}

} // namespace onlinetest
