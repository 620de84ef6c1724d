#pragma once

// Runs a script given as text in this process (the game's scenes registered and loaded by the
// test), adding what it prints to out; the script runner's exit code.

#include "app/SceneList.h"
#include "app/ScriptRunner.h"
#include "shell/UIManager.h"
#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace apptest {

inline int RunScriptText(const engine::TestWorld& world, const std::string& name, const std::string& text, std::string& out)
{
    const std::filesystem::path path = world.dataFolder().parent_path() / (name + std::to_string(::getpid()) + ".script");
    std::ofstream(path) << text;
    std::ostringstream printed;
    const int code = app::RunScript(path.string(), printed);
    std::filesystem::remove(path);
    out += printed.str();
    return code;
}

// The game's scenes loaded from the first one and run to the home screen of a first start; the
// first-time flow, which takes its first race elsewhere, removed as its end does.
inline void BootPastFirstTimeFlow(engine::TestWorld& world)
{
    app::RegisterScenes();
    engine::SceneManager::LoadScene(app::FirstScene);
    std::string out;
    ASSERT_EQ(RunScriptText(world, "home", "wait-screen HomeScreen 20\n", out), 0) << out;
    UIManager& screens = *UIManager::Instance();
    ASSERT_TRUE(screens.IsInFTUE());
    engine::Destroy(screens.FtueUiInstance()->gameObject());
    world.RunFrame();
}

} // namespace apptest
