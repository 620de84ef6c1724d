#pragma once

#include "platform/engine/Engine.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The headless world for a test: resets every piece of engine state, runs on the virtual clock
// and points the data folder ($ZORVEX_DATA_DIR) at a fresh temporary folder. Everything is
// reset and the folder removed again when the object goes away.
//
//     TEST(Car, Brakes) {
//         engine::TestWorld world;
//         auto& car = engine::GameObject::Create("Car").AddComponent<Car>();
//         world.RunFrames(10);
//         ...
//     }
class TestWorld {
public:
    explicit TestWorld(int targetFrameRate = 60)
    {
        Engine::Reset();
        Application::SetTargetFrameRate(targetFrameRate);
        if (const char* previous = std::getenv("ZORVEX_DATA_DIR")) previousDataDir_ = previous;
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dataFolder_ = pattern;
        ::setenv("ZORVEX_DATA_DIR", dataFolder_.c_str(), 1);
    }
    ~TestWorld()
    {
        Engine::Reset();
        if (previousDataDir_) {
            ::setenv("ZORVEX_DATA_DIR", previousDataDir_->c_str(), 1);
        } else {
            ::unsetenv("ZORVEX_DATA_DIR");
        }
        std::error_code ignored;
        if (!dataFolder_.empty()) std::filesystem::remove_all(dataFolder_, ignored);
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    const std::filesystem::path& dataFolder() const { return dataFolder_; }

    void RunFrame() { Engine::RunFrame(); }
    void RunFrames(int count) { Engine::RunFrames(count); }
    // Frames until at least seconds of unscaled (virtual) time have passed.
    void RunFor(float seconds) { Engine::RunFor(seconds); }
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 100000)
    {
        return Engine::RunUntil(condition, maxFrames);
    }

private:
    std::filesystem::path dataFolder_;
    std::optional<std::string> previousDataDir_;
};

} // namespace engine
