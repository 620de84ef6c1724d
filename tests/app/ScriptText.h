#pragma once

// Runs a script given as text in this process (the game's scenes registered and loaded by the
// test), adding what it prints to out; the script runner's exit code.

#include "app/ScriptRunner.h"
#include "platform/engine/TestWorld.h"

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

} // namespace apptest
