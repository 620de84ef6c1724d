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
    // frontEnd: the menus' part of the boot scene (without it their screens are empty frames).
    explicit ShellTest(bool keepFirstTimeFlow = false, LinkFrontEnd frontEnd = {})
        : keepFirstTimeFlow_(keepFirstTimeFlow), frontEnd_(std::move(frontEnd))
    {
    }

    void SetUp() override
    {
        engine::Log::SetHandler([this](engine::LogType type, const std::string& message) {
            log.push_back({type, message});
        });
        RegisterShellScenes(ZORVEX_ASSETS_DIR, true, {}, {}, frontEnd_);
        RegisterTemplates();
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

    // Templates registered after the shell's, before the boot scene loads.
    virtual void RegisterTemplates() {}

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

private:
    bool keepFirstTimeFlow_;
    LinkFrontEnd frontEnd_;
};
