#include "app/ScriptRunner.h"

#include "platform/engine/Engine.h"
#include "platform/ui/TestDriver.h"
#include "foundation/PlayerPreferencesManager.h"
#include "platform/ui/EventSystem.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <chrono>
#include <thread>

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
    ~Runner()
    {
        if (UIManager* screens = UIManager::Instance(); screens && screens == followed_) screens->OnScreenShown.Remove(listener_);
    }
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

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

    // Runs frames at the game's frame rate in real time until the condition holds: other
    // players' processes run on their own clocks.
    bool RunPaced(float seconds, const std::function<bool()>& until)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
        const int rate = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
        while (std::chrono::steady_clock::now() < deadline) {
            if (until()) return true;
            RunFrame();
            if (engine::Application::quitRequested()) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(1000000 / rate));
        }
        return until();
    }

    // Prints every screen the screen manager shows, from the moment it exists.
    void Follow()
    {
        UIManager* screens = UIManager::Instance();
        if (!screens || screens == followed_) return;
        followed_ = screens;
        listener_ = screens->OnScreenShown.Add(
            [this](UIManager::UIScreen screen) { out_ << "screen: " << zorvex::EnumName(screen) << "\n"; });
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
        if (a.verb == "type") {
            size_t space = a.argument.find(' ');
            std::string path = a.argument.substr(0, space);
            std::string text = space == std::string::npos ? std::string() : a.argument.substr(space + 1);
            engine::GameObject* object = ui::FindByPath(path);
            ui::InputField* field = object ? object->GetComponent<ui::InputField>() : nullptr;
            if (!field || !object->activeInHierarchy()) return "no text field shown at '" + path + "'";
            field->ActivateInputField();
            field->AppendText(text);
            RunFrame();
            return std::nullopt;
        }
        if (a.verb == "wait-text" || a.verb == "wait-shown") {
            // "SECONDS PATH" or "SECONDS PATH = TEXT": paths and texts may hold spaces.
            const size_t space = a.argument.find(' ');
            const std::string seconds = a.argument.substr(0, space);
            std::string path = space == std::string::npos ? std::string() : Trim(a.argument.substr(space + 1));
            std::string wanted;
            const bool text = a.verb == "wait-text";
            if (text) {
                const size_t equals = path.find(" = ");
                if (equals == std::string::npos) return "wait-text needs 'SECONDS PATH = TEXT'";
                wanted = Trim(path.substr(equals + 3));
                path = Trim(path.substr(0, equals));
            }
            std::optional<float> limit = Seconds(seconds);
            if (!limit) return a.verb + " needs a number of seconds first, not '" + seconds + "'";
            if (RunPaced(*limit, [&] {
                    if (!text) return ui::TestDriver::IsShown(path);
                    std::optional<std::string> shown = ui::TestDriver::ReadText(path);
                    return shown && *shown == wanted;
                })) {
                return std::nullopt;
            }
            std::optional<std::string> shown = ui::TestDriver::ReadText(path);
            return text ? "the text '" + wanted + "' did not show at '" + path + "' within " + seconds + " s; it reads '" +
                              shown.value_or("(nothing)") + "'"
                        : "'" + path + "' did not show within " + seconds + " s";
        }
        ApplicationManager* application = ApplicationManager::Instance();
        if (!application) return "the application has not booted yet";
        if (a.verb == "create-race") {
            size_t space = a.argument.find(' ');
            const std::string password = a.argument.substr(0, space);
            const std::string name = space == std::string::npos ? std::string() : Trim(a.argument.substr(space + 1));
            PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
            if (!application->neighbours.createMultiplayerRoom || !prefs) return "there is no multiplayer manager";
            application->neighbours.createMultiplayerRoom({name, password == "-" ? std::string() : password, prefs->GetLastPlayedTrack(),
                                                           prefs->GetPreferredCar(), prefs->GetTimeOfDay(), prefs->GetNumberOfLaps(),
                                                           20});
            if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::MultiPlayerWaitingRoom);
            RunFrame();
            return std::nullopt;
        }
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
    engine::Event<UIManager::UIScreen>::ListenerId listener_ = 0;
};

bool KnownVerb(const std::string& verb)
{
    for (const char* known : {"wait", "click", "expect-screen", "wait-screen", "expect-text", "expect-shown",
                              "expect-hidden", "expect-scene", "wait-scene", "launch", "pause", "restart", "exit-race", "type",
                              "create-race", "wait-text", "wait-shown"}) {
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
