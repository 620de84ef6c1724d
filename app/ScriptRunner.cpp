#include "app/ScriptRunner.h"

#include "platform/engine/Engine.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/TestDriver.h"

#include <SDL.h>
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

namespace app {

namespace {

struct Action {
    int line = 0;
    std::string verb;
    std::string argument; // the rest of the line
};

// The result of one action: empty when it held.
using Outcome = std::optional<std::string>;

std::string Trim(std::string text)
{
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::optional<float> Seconds(const std::string& text)
{
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0.0f) return std::nullopt;
    return value;
}

// "NAME [TIMEOUT]" of the waiting actions.
std::pair<std::string, float> NameAndTimeout(const std::string& argument)
{
    std::istringstream words(argument);
    std::string name, timeout;
    words >> name >> timeout;
    return {name, Seconds(timeout).value_or(60.0f)};
}

std::string CurrentScreenName()
{
    UIManager* screens = UIManager::Instance();
    if (!screens) return "None";
    return std::string(zorvex::EnumName(screens->CurrentUIScreen()));
}

class Runner {
public:
    explicit Runner(std::ostream& out) : out_(out) {}

    void RunFrame()
    {
        engine::Engine::RunFrame();
        Follow();
    }

    // Runs frames for the seconds, or until the condition holds. The unscaled clock keeps
    // running while the pause menu holds game time still.
    bool RunFor(float seconds, const std::function<bool()>& until = {})
    {
        float end = engine::Time::unscaledTime() + seconds;
        while (engine::Time::unscaledTime() < end) {
            if (until && until()) return true;
            RunFrame();
            if (engine::Application::quitRequested()) return false;
        }
        return until && until();
    }

    // Prints every screen the screen manager shows, from the moment it exists.
    void Follow()
    {
        UIManager* screens = UIManager::Instance();
        if (!screens || screens == followed_) return;
        followed_ = screens;
        screens->OnScreenShown.Add([this](UIManager::UIScreen screen) { out_ << "screen: " << zorvex::EnumName(screen) << "\n"; });
    }

    Outcome Do(const Action& a)
    {
        if (a.verb == "wait") {
            std::optional<float> seconds = Seconds(a.argument);
            if (!seconds) return "wait needs a number of seconds, not '" + a.argument + "'";
            RunFor(*seconds);
            return std::nullopt;
        }
        if (a.verb == "click") {
            std::string refusal = ui::TestDriver::Click(a.argument);
            if (!refusal.empty()) return refusal;
            RunFrame();
            return std::nullopt;
        }
        if (a.verb == "expect-screen") {
            if (CurrentScreenName() == a.argument) return std::nullopt;
            return "expected the screen " + a.argument + ", the screen is " + CurrentScreenName();
        }
        if (a.verb == "wait-screen") {
            auto [name, timeout] = NameAndTimeout(a.argument);
            if (RunFor(timeout, [&name] { return CurrentScreenName() == name; })) return std::nullopt;
            return "the screen " + name + " did not show within " + std::to_string(timeout) + " s; the screen is " +
                   CurrentScreenName();
        }
        if (a.verb == "key") {
            const SDL_Scancode key = SDL_GetScancodeFromName(a.argument.c_str());
            if (key == SDL_SCANCODE_UNKNOWN) return "no key is called '" + a.argument + "'";
            // Down for a frame, then up: what a player's short press gives.
            keys_.Tap(key);
            RunFrame();
            RunFrame();
            return std::nullopt;
        }
        if (a.verb == "expect-text") {
            size_t space = a.argument.find(' ');
            std::string path = a.argument.substr(0, space);
            std::string wanted = space == std::string::npos ? std::string() : Trim(a.argument.substr(space + 1));
            std::optional<std::string> text = ui::TestDriver::ReadText(path);
            if (!text) return "no text at '" + path + "'";
            if (*text == wanted) return std::nullopt;
            return "expected the text '" + wanted + "' at '" + path + "', it reads '" + *text + "'";
        }
        if (a.verb == "expect-shown" || a.verb == "expect-hidden") {
            const bool wanted = a.verb == "expect-shown";
            if (ui::TestDriver::IsShown(a.argument) == wanted) return std::nullopt;
            return "expected '" + a.argument + "' to be " + (wanted ? "shown" : "hidden");
        }
        if (a.verb == "expect-scene") {
            const std::string& active = engine::SceneManager::activeSceneName();
            if (active == a.argument) return std::nullopt;
            return "expected the scene " + a.argument + ", the active scene is " + active;
        }
        if (a.verb == "wait-scene") {
            auto [name, timeout] = NameAndTimeout(a.argument);
            if (RunFor(timeout, [&name] { return engine::SceneManager::activeSceneName() == name; })) return std::nullopt;
            return "the scene " + name + " did not become active within " + std::to_string(timeout) + " s";
        }
        ApplicationManager* application = ApplicationManager::Instance();
        if (!application) return "the application has not booted yet";
        if (a.verb == "launch") {
            application->LoadSceneToStartRace();
        } else if (a.verb == "pause") {
            // What the in-race pause button does.
            application->SetIsPaused(true);
            if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::PauseMenu);
        } else if (a.verb == "restart") {
            application->RestartGame();
        } else if (a.verb == "exit-race") {
            application->ExitRace(false, false, true, false);
        }
        RunFrame();
        return std::nullopt;
    }

private:
    std::ostream& out_;
    UIManager* followed_ = nullptr;
    input::ScriptedInput keys_;
};

bool KnownVerb(const std::string& verb)
{
    for (const char* known : {"wait", "click", "expect-screen", "wait-screen", "expect-text", "expect-shown",
                              "expect-hidden", "expect-scene", "wait-scene", "launch", "pause", "restart", "exit-race", "key"}) {
        if (verb == known) return true;
    }
    return false;
}

} // namespace

int RunScript(const std::string& path, std::ostream& out)
{
    std::ifstream file(path);
    if (!file) {
        out << "script " << path << ": cannot be read\n";
        return 2;
    }
    std::vector<Action> actions;
    std::string text;
    for (int line = 1; std::getline(file, text); ++line) {
        text = Trim(text);
        if (text.empty() || text.front() == '#') continue;
        size_t space = text.find_first_of(" \t");
        Action action{line, text.substr(0, space), space == std::string::npos ? std::string() : Trim(text.substr(space + 1))};
        if (!KnownVerb(action.verb)) {
            out << "script " << path << " line " << line << ": unknown action '" << action.verb << "'\n";
            return 2;
        }
        actions.push_back(std::move(action));
    }
    Runner runner(out);
    runner.Follow();
    for (const Action& action : actions) {
        if (Outcome failure = runner.Do(action)) {
            out << "script " << path << " line " << action.line << ": " << *failure << "\n";
            return 1;
        }
    }
    out << "script " << path << ": all " << actions.size() << " actions held\n";
    return 0;
}

} // namespace app
