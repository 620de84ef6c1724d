#pragma once

// The boot scene of the game, headless, with stand-in track scenes of one object each.

#include "foundation/GameConstants.h"
#include "foundation/PlayerPreferencesManager.h"
#include "platform/engine/TestWorld.h"
#include "shell/ApplicationManager.h"
#include "shell/BootScene.h"
#include "shell/UIManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

class ShellTest : public ::testing::Test {
protected:
    explicit ShellTest(bool keepFirstTimeFlow = false) : keepFirstTimeFlow_(keepFirstTimeFlow) {}

    void SetUp() override
    {
        engine::Log::SetHandler([this](engine::LogType type, const std::string& message) {
            log.push_back({type, message});
        });
        RegisterShellScenes(ZORVEX_ASSETS_DIR, true, {}, {}, screenBuilders);
        for (const auto& track : zorvex::EnumMembers<GameConstants::Tracks>()) {
            engine::SceneManager::RegisterScene(std::string(track.name),
                                                [](engine::Scene&) { engine::GameObject::Create("TrackStandIn"); });
        }
        if (!prefsFile.empty()) {
            std::ofstream(world.dataFolder() / "PlayerPrefs.json") << prefsFile;
        }
        engine::SceneManager::LoadScene("Bootstrap");
        world.RunFrame();
        if (!keepFirstTimeFlow_ && screens().IsInFTUE()) {
            engine::Destroy(screens().FtueUiInstance()->gameObject());
            world.RunFrame();
        }
    }

    void TearDown() override { engine::Log::SetHandler({}); }

    ApplicationManager& app() { return *ApplicationManager::Instance(); }
    UIManager& screens() { return *UIManager::Instance(); }
    PlayerPreferencesManager& prefs() { return *PlayerPreferencesManager::Instance(); }
    TavroLevelLoadVariables& loader() { return *app().TavroLoader; }

    bool Logged(engine::LogType type, const std::string& text) const
    {
        for (const auto& [t, message] : log) {
            if (t == type && message == text) return true;
        }
        return false;
    }

    engine::TestWorld world{30};
    std::vector<std::pair<engine::LogType, std::string>> log;
    std::string prefsFile; // written as the preferences file before the boot when set
    ScreenBuilders screenBuilders; // the screens of the folders above the shell, when set

private:
    bool keepFirstTimeFlow_;
};
