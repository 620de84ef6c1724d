/*
 * Reads a text script of one action per line and plays it against the running game through the
 * test driver, the input queue and a controller. ParseScript checks the whole text first, so a
 * mistake on the last line stops the run before the first action. The Runner then carries out the
 * actions in order, advancing the game by whole frames, and the first failure ends the run. Runner
 * dereferences parsed arguments without testing them, because CheckArgument has already accepted
 * them, so a change to an argument's form belongs in both.
 */
#include "app/ScriptRunner.h"

#include "foundation/EnumReflection.h"
#include "online/LeaderboardManager.h"
#include "online/PlayFabManager.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "foundation/PlayerPreferencesManager.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TouchKeyboard.h"
#include "race/TavroCarCamera.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <SDL.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

namespace app {

namespace {

using Action = ScriptAction;

// The result of one action: empty when it held.
using Outcome = std::optional<std::string>;

// Strips the carriage return too, since getline leaves it on lines that end in CR LF: "  wait 2\r"
// becomes "wait 2". Text that is all blanks becomes empty.
std::string Trim(std::string text)
{
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// The whole text must be a number: "2s" stops at the "s" and is refused, and so is empty text.
// from_chars also reads "inf" and "nan", which the last test turns away, and it ignores the
// locale, so the decimal sign is a point everywhere.
std::optional<float> Number(const std::string& text)
{
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A number of seconds a script may wait: finite, not negative, at most the maximum.
std::optional<float> Seconds(const std::string& text)
{
    const std::optional<float> value = Number(text);
    if (!value || *value < 0.0f || *value > MaximumScriptWait) return std::nullopt;
    return value;
}

// "NAME [TIMEOUT]" of the waiting actions.
std::pair<std::string, std::string> NameAndRest(const std::string& argument)
{
    // Takes the first two words and ignores what follows; a missing word stays empty, which
    // callers read as "not given".
    std::istringstream words(argument);
    std::string name, timeout;
    words >> name >> timeout;
    return {name, timeout};
}

std::pair<std::string, float> NameAndTimeout(const std::string& argument)
{
    auto [name, timeout] = NameAndRest(argument);
    // 60 seconds stand in for a timeout that is missing or cannot be read. The waits for a screen
    // or a scene have a bad timeout refused at parsing; wait-login has no such check and gets the
    // 60.
    return {name, timeout.empty() ? 60.0f : Seconds(timeout).value_or(60.0f)};
}

// "PATH [SECONDS]" where the path may hold spaces (a list row named by its text): a last word
// that reads as seconds is the timeout.
std::pair<std::string, float> PathAndTimeout(const std::string& argument)
{
    const std::string path = Trim(argument);
    const size_t space = path.find_last_of(' ');
    if (space != std::string::npos) {
        // "List/Row 5 10" gives the path "List/Row 5" and 10 seconds, but "List/Row 5" alone gives
        // "List/Row" and 5 seconds. A path whose last word is a number therefore needs its timeout
        // written out. A last word above the maximum wait is not taken as seconds and stays in the
        // path.
        if (std::optional<float> seconds = Seconds(path.substr(space + 1))) return {Trim(path.substr(0, space)), *seconds};
    }
    return {path, 60.0f};
}

// "PATH rest of the line".
std::pair<std::string, std::string> PathAndRest(const std::string& argument)
{
    // The first space ends the path, so verbs that split their argument here take paths without
    // spaces; the rest may hold them.
    const size_t space = argument.find(' ');
    if (space == std::string::npos) return {argument, {}};
    return {argument.substr(0, space), Trim(argument.substr(space + 1))};
}

std::optional<int> PadButton(const std::string& name)
{
    // Turns SDL's name of a button into SDL's number for it. ScriptedPad casts that number
    // straight to the input layer's button type, so the two numberings have to agree; the same
    // goes for the axes below.
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
    return static_cast<int>(button);
}

std::optional<int> PadAxis(const std::string& name)
{
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) return std::nullopt;
    return static_cast<int>(axis);
}

std::optional<ui::MoveDirection> Direction(const std::string& word)
{
    if (word == "up") return ui::MoveDirection::Up;
    if (word == "down") return ui::MoveDirection::Down;
    if (word == "left") return ui::MoveDirection::Left;
    if (word == "right") return ui::MoveDirection::Right;
    return std::nullopt;
}

// "SECONDS PATH = TEXT" of wait-text (paths and texts may hold
// spaces); no seconds when the argument does not fit.
struct WaitFor {
    std::optional<float> seconds;
    std::string path;
    std::optional<std::string> text;
};

WaitFor ParseWaitFor(const std::string& verb, const std::string& argument)
{
    auto [seconds, rest] = PathAndRest(argument);
    WaitFor wait{Seconds(seconds), rest, std::nullopt};
    if (verb == "wait-text") {
        // The first " = " splits, so the text may contain another one but the path may not: "10
        // Panel/Title = A = B" waits for "A = B" at "Panel/Title". An empty text cannot be asked
        // for, because trimming takes the space after a final "=" and the separator is no longer
        // found.
        const size_t equals = rest.find(" = ");
        if (equals == std::string::npos) return {};
        wait.path = Trim(rest.substr(0, equals));
        wait.text = Trim(rest.substr(equals + 3));
    }
    // An empty WaitFor has no seconds, and that is the sign CheckArgument tests for.
    if (wait.path.empty()) return {};
    return wait;
}

// What is wrong with an action's argument before anything runs, or nothing.
std::optional<std::string> CheckArgument(const std::string& verb, const std::string& argument)
{
    // Verbs without a test below are accepted with whatever argument they have. A new verb whose
    // argument is dereferenced in Runner needs its test here, or a bad script would read an empty
    // optional.
    const std::string bound = std::to_string(static_cast<int>(MaximumScriptWait));
    if (verb == "wait" && !Seconds(argument)) {
        return "wait needs a number of seconds from 0 to " + bound + ", not '" + argument + "'";
    }
    if ((verb == "wait-shown" || verb == "wait-hidden" || verb == "wait-interactable") && PathAndTimeout(argument).first.empty()) {
        return verb + " needs a name";
    }
    if (verb == "wait-screen" || verb == "wait-scene") {
        auto [name, timeout] = NameAndRest(argument);
        if (name.empty()) return verb + " needs a name";
        // Tested here because NameAndTimeout would quietly turn an unreadable timeout into 60
        // seconds.
        if (!timeout.empty() && !Seconds(timeout)) {
            return verb + " waits at most a number of seconds from 0 to " + bound + ", not '" + timeout + "'";
        }
    }
    if (verb == "wait-text" && !ParseWaitFor(verb, argument).seconds) {
        return "wait-text needs 'SECONDS PATH = TEXT' (at most " + bound + " s)";
    }
    if (verb == "navigate") {
        auto [direction, count] = NameAndRest(argument);
        if (!Direction(direction)) return "navigate goes up, down, left or right, not '" + direction + "'";
        // The count may have a fraction, which is cut off when the action runs: 2.5 moves twice.
        if (!count.empty() && (!Number(count) || *Number(count) < 1.0f || *Number(count) > 100.0f)) {
            return "navigate takes a count from 1 to 100, not '" + count + "'";
        }
    }
    if (verb == "slider" || verb == "expect-value") {
        // The number must be all that follows the path, so "slider Panel/Volume 0.5" passes, while
        // "slider 0.5" is refused for having nothing after its first word.
        if (!Number(PathAndRest(argument).second)) return verb + " needs a path and a number";
    }
    // The whole argument is the name, since SDL's key names may hold spaces, as "Left Shift" does.
    if (verb == "key" && SDL_GetScancodeFromName(argument.c_str()) == SDL_SCANCODE_UNKNOWN) {
        return "key needs a key's name (F12, Escape, A, ...), not '" + argument + "'";
    }
    if (verb == "hold" && !Seconds(PathAndRest(argument).second)) {
        return "hold needs a path and a number of seconds from 0 to " + bound;
    }
    if (verb == "pad" && !PadButton(argument)) return "pad needs a button (a, b, x, y, back, start, dpup, ...), not '" + argument + "'";
    if (verb == "pad-axis") {
        auto [axis, value] = NameAndRest(argument);
        if (!PadAxis(axis) || !Number(value) || std::abs(*Number(value)) > 1.0f) {
            return "pad-axis needs an axis (leftx, lefty, rightx, righty, lefttrigger, righttrigger) and a value from -1 to 1";
        }
    }
    if (verb == "drag") {
        std::istringstream words(PathAndRest(argument).second);
        std::string x, y;
        words >> x >> y;
        // Negative distances are accepted, and words after the second distance are ignored.
        if (!Number(x) || !Number(y)) return "drag needs a path and two distances";
    }
    return std::nullopt;
}

std::string CurrentScreenName()
{
    UIManager* screens = UIManager::Instance();
    // Before the screen manager exists the name reads "None", so a wait for a screen can start
    // before the game has booted and simply goes on comparing.
    if (!screens) return "None";
    return std::string(zorvex::EnumName(screens->CurrentUIScreen()));
}

// The input layer's scripted controller, for runs without a window.
ScriptPad ScriptedPad(input::ScriptedInput& scripted)
{
    // The four callbacks must name the same controller. They hold a reference to the scripted
    // input, which therefore has to outlive the returned pad.
    constexpr int Id = 1000;
    ScriptPad pad;
    pad.connect = [&scripted](const std::string& name) {
        scripted.ConnectController({Id, name, name, "XboxOne"});
        // Empty text means the controller was accepted; a pad given by the caller can return a
        // reason for refusing instead.
        return std::string();
    };
    pad.disconnect = [&scripted] { scripted.DisconnectController(Id); };
    pad.button = [&scripted](int button, bool down) {
        if (down) {
            scripted.PressButton(Id, static_cast<input::Button>(button));
        } else {
            scripted.ReleaseButton(Id, static_cast<input::Button>(button));
        }
    };
    pad.axis = [&scripted](int axis, float value) { scripted.SetAxis(Id, static_cast<input::Axis>(axis), value); };
    return pad;
}

// Plays actions one at a time and keeps what has to last between them: whether a controller is
// plugged in, and which screen manager it listens to.
class Runner {
public:
    // A pad without a connect function counts as no pad, and the scripted one takes its place.
    Runner(std::ostream& out, const ScriptScreenshots& screenshots, const ScriptPad& pad)
        : out_(out), screenshots_(screenshots), pad_(pad.connect ? pad : ScriptedPad(scripted_))
    {
    }
    ~Runner()
    {
        // The listener captures this Runner, so it must go before the Runner does. It is removed
        // only from the manager it was added to: if that one is gone or another has taken its
        // place, the id means nothing there.
        if (UIManager* screens = UIManager::Instance(); screens && screens == followed_) screens->OnScreenShown.Remove(listener_);
    }
    // A copy would carry the same listener id, and its destructor would take away the listener of
    // the original.
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    void RunFrame()
    {
        engine::Engine::RunFrame();
        // The screen manager comes into being during some frame, so this looks for it after each
        // one; once it is followed, the call returns at once.
        Follow();
    }

    // Runs frames for the seconds, or until the condition holds. The unscaled clock keeps
    // running while the pause menu holds game time still.
    bool RunFor(float seconds, const std::function<bool()>& until = {})
    {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the time is up, so the last frame counts. With 0 seconds no frame runs.
        // Without a condition the result is false even when the time has passed, and callers that
        // just wait ignore it.
        float end = engine::Time::unscaledTime() + seconds;
        while (engine::Time::unscaledTime() < end) {
            if (until && until()) return true;
            RunFrame();
            // A quit ends the wait early as a failure, even if this last frame made the condition
            // true.
            if (engine::Application::quitRequested()) return false;
        }
        return until && until();
    }

    // Runs frames at the game's frame rate in real time until the condition holds: other
    // players' processes run on their own clocks.
    bool RunPaced(float seconds, const std::function<bool()>& until)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
        // A frame rate of zero or less stands for no limit given, and 60 is used, which also keeps
        // the division below from dividing by zero. At 60 the sleep is 16666 microseconds on top
        // of the frame's own time, so frames come a little slower than the rate. Unlike in RunFor,
        // the condition must be set, as it is called untested.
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
        // Screens shown before the listener is added are not printed. If the manager is replaced
        // by another object, the new one gets a listener of its own.
        if (!screens || screens == followed_) return;
        followed_ = screens;
        // Flushed, so that whoever follows the run (a test sending it keys) sees each at once.
        listener_ = screens->OnScreenShown.Add(
            [this](UIManager::UIScreen screen) { out_ << "screen: " << zorvex::EnumName(screen) << "\n" << std::flush; });
    }

    // Returns nothing when the action held and the reason when it did not. Verbs that can be used
    // before the game has booted come first; those after the test for the application need it to
    // exist.
    Outcome Do(const Action& a)
    {
        if (a.verb == "wait") {
            RunFor(*Seconds(a.argument));
            return std::nullopt;
        }
        // Two optionals deep: the outer one is empty when the verb is no widget action and the
        // search goes on, the inner one is the action's result.
        if (std::optional<Outcome> widget = DoWidget(a)) return *widget;
        if (a.verb == "expect-screen") {
            if (CurrentScreenName() == a.argument) return std::nullopt;
            return "expected the screen " + a.argument + ", the screen is " + CurrentScreenName();
        }
        if (a.verb == "wait-screen") {
            auto [name, timeout] = NameAndTimeout(a.argument);
            if (RunFor(timeout, [name = name] { return CurrentScreenName() == name; })) return std::nullopt;
            return "the screen " + name + " did not show within " + std::to_string(timeout) + " s; the screen is " +
                   CurrentScreenName();
        }
        if (a.verb == "expect-text") {
            // A path with nothing after it expects the text to be empty. A path where no text is
            // found fails with a message of its own, so a wrong path is not taken for a wrong
            // text.
            size_t space = a.argument.find(' ');
            std::string path = a.argument.substr(0, space);
            std::string wanted = space == std::string::npos ? std::string() : Trim(a.argument.substr(space + 1));
            std::optional<std::string> text = ui::TestDriver::ReadText(path);
            if (!text) return "no text at '" + path + "'";
            if (*text == wanted) return std::nullopt;
            return "expected the text '" + wanted + "' at '" + path + "', it reads '" + *text + "'";
        }
        if (a.verb == "wait-shown" || a.verb == "wait-hidden") {
            auto [path, timeout] = PathAndTimeout(a.argument);
            const bool wanted = a.verb == "wait-shown";
            // Paced in real time: what is awaited may come from another player's process.
            if (RunPaced(timeout, [path = path, wanted] { return ui::TestDriver::IsShown(path) == wanted; })) return std::nullopt;
            return "'" + path + "' was not " + (wanted ? "shown" : "hidden") + " within " + std::to_string(timeout) + " s";
        }
        if (a.verb == "wait-interactable") {
            auto [path, timeout] = PathAndTimeout(a.argument);
            // Paced like wait-shown: a button may wait on other players (every finisher in).
            if (RunPaced(timeout, [path = path] { return ui::TestDriver::IsInteractable(path).value_or(false); })) return std::nullopt;
            return "'" + path + "' did not become interactable within " + std::to_string(timeout) + " s";
        }
        if (a.verb == "show-screen") {
            const auto screen = zorvex::EnumFromName<UIManager::UIScreen>(a.argument);
            UIManager* screens = UIManager::Instance();
            if (!screen) return "no screen is called '" + a.argument + "'";
            if (!screens) return "the screens do not exist yet";
            // Asks the screen manager directly, without a button; the frame after it lets the
            // change take effect before the next action looks.
            screens->ShowUI(*screen);
            RunFrame();
            return std::nullopt;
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
            if (RunFor(timeout, [name = name] { return engine::SceneManager::activeSceneName() == name; })) return std::nullopt;
            return "the scene " + name + " did not become active within " + std::to_string(timeout) + " s";
        }
        if (a.verb == "wait-login") {
            // NameAndTimeout expects a name first and this verb has none, so a word is put in
            // front: "wait-login 30" is read as "login 30" and gives 30 seconds.
            auto [unused, timeout] = NameAndTimeout("login " + a.argument);
            const auto loggedIn = [] {
                PlayFabManager* backend = PlayFabManager::Instance();
                // The login flag alone is not enough; the player's id must have arrived as well.
                return backend && backend->IsLoggedIn() && !backend->PFID().empty();
            };
            if (RunFor(timeout, loggedIn)) return std::nullopt;
            return "no backend login within " + std::to_string(timeout) + " s";
        }
        if (a.verb == "expect-board") return ExpectBoard(a.argument);
        // Catches every verb that begins with "pad". One without a branch in DoPad would count as
        // held as long as a controller is plugged in.
        if (a.verb.starts_with("pad")) return DoPad(a);
        if (a.verb == "wait-text") {
            const WaitFor wait = ParseWaitFor(a.verb, a.argument);
            if (RunPaced(*wait.seconds, [&wait] {
                    std::optional<std::string> shown = ui::TestDriver::ReadText(wait.path);
                    // The text must match exactly, capitals included. No text at the path counts
                    // as not yet, and the wait goes on.
                    return shown && *shown == *wait.text;
                })) {
                return std::nullopt;
            }
            const std::string limit = std::to_string(*wait.seconds);
            return "the text '" + *wait.text + "' did not show at '" + wait.path + "' within " + limit + " s; it reads '" +
                   ui::TestDriver::ReadText(wait.path).value_or("(nothing)") + "'";
        }
        ApplicationManager* application = ApplicationManager::Instance();
        // Fails at once instead of waiting, so a script that launches a race has to wait for the
        // boot scene or a screen first.
        if (!application) return "the application has not booted yet";
        if (a.verb == "computer-drives") {
            // Stands in for a player at the wheel: the computer drives the player's car in the races that follow.
            if (application->TavroLoader) application->TavroLoader->AIcarDemo = true;
            // A player at the wheel holds the throttle: a long race is not an idle one, and the
            // fly-by before the start ends at once, as it does when the player touches the controls.
            application->neighbours.anyInputHeld = [] { return true; };
            TavroCarCamera::SetAnyKeySource([] { return true; });
        } else if (a.verb == "launch") {
            application->LoadSceneToStartRace();
        } else if (a.verb == "pause") {
            // What the in-race pause button does.
            application->SetIsPaused(true);
            if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::PauseMenu);
        } else if (a.verb == "restart") {
            application->RestartGame();
        } else if (a.verb == "exit-race") {
            application->ExitRace(false, false, true, false);
        } else if (a.verb == "background" || a.verb == "foreground") {
            // What the window being minimised and restored does.
            engine::Engine::SetApplicationPaused(a.verb == "background");
        }
        // Lets the request take effect before the next action. A verb that is listed in KnownVerb
        // but has no branch ends here too and counts as held, so a new verb needs both.
        RunFrame();
        return std::nullopt;
    }

private:
    // The actions of a player's hands on the widgets; none when the verb is not one of them.
    std::optional<Outcome> DoWidget(const Action& a)
    {
        // What happened takes effect in a frame, as it would for a player.
        const auto acted = [this](std::string refusal) -> Outcome {
            // The test driver answers with the reason it could not act, or with empty text when it
            // did. A refused action runs no frame.
            if (!refusal.empty()) return refusal;
            RunFrame();
            return std::nullopt;
        };
        // Split for the verbs that take a second value. Those with a path alone, such as click and
        // select, use the whole argument, so their paths may hold spaces.
        auto [path, rest] = PathAndRest(a.argument);
        if (a.verb == "click") return acted(ui::TestDriver::Click(a.argument));
        if (a.verb == "select") return acted(ui::TestDriver::Select(a.argument));
        if (a.verb == "type") return acted(ui::TestDriver::Type(path, rest));
        if (a.verb == "clear") return acted(ui::TestDriver::Clear(a.argument));
        if (a.verb == "slider") return acted(ui::TestDriver::SetSlider(path, *Number(rest)));
        if (a.verb == "drag") {
            std::istringstream words(rest);
            std::string x, y;
            words >> x >> y;
            return acted(ui::TestDriver::Drag(path, {*Number(x), *Number(y)}));
        }
        if (a.verb == "hold") {
            // Nothing is held if the press is refused, so this returns before the wait and the
            // release.
            if (std::string refusal = ui::TestDriver::Press(path); !refusal.empty()) return Outcome(refusal);
            RunFor(*Seconds(rest));
            // Reached even when a quit cuts the wait short, so the press does not stay down.
            ui::TestDriver::Release(path);
            return acted({});
        }
        // A finger put down on a widget, slid onto others and lifted, each in its own frame.
        if (a.verb == "pointer-down") return acted(ui::TestDriver::Press(a.argument));
        if (a.verb == "drag-enter") return acted(ui::TestDriver::SlideTo(a.argument));
        if (a.verb == "pointer-up") return acted(ui::TestDriver::ReleaseHere());
        if (a.verb == "navigate") {
            auto [direction, count] = NameAndRest(a.argument);
            const int times = count.empty() ? 1 : static_cast<int>(*Number(count));
            for (int i = 0; i < times; ++i) {
                // Each step gets its own frame, so the next one starts from the widget the last
                // one selected. The first refusal ends the row of steps.
                if (Outcome failure = acted(ui::TestDriver::Navigate(*Direction(direction)))) return failure;
            }
            // Not nullopt, which would empty the outer optional and tell Do that the verb is no
            // widget action. The same holds for the other checks below that succeed.
            return Outcome{};
        }
        if (a.verb == "key") {
            // Pressed for one frame and released, as a player taps it.
            const input::Key key = SDL_GetScancodeFromName(a.argument.c_str());
            // The frame between the two events keeps press and release apart; queued together,
            // both would reach the game in the same frame.
            input::InputSystem::Current().Queue(input::DeviceEvent::KeyDown(key));
            RunFrame();
            input::InputSystem::Current().Queue(input::DeviceEvent::KeyUp(key));
            return acted({});
        }
        if (a.verb == "submit") {
            ui::TestDriver::Submit();
            return acted({});
        }
        if (a.verb == "back") {
            ui::TestDriver::Cancel();
            return acted({});
        }
        if (a.verb.starts_with("keyboard-")) {
            std::shared_ptr<ui::TouchKeyboard> keyboard = ui::TouchKeyboard::Shown();
            // Applies to all the keyboard verbs: typing into a closed keyboard is a failure, not
            // something to skip.
            if (!keyboard) return Outcome("the on-screen keyboard is not open");
            if (a.verb == "keyboard-type") keyboard->Type(a.argument);
            if (a.verb == "keyboard-done") keyboard->Done();
            if (a.verb == "keyboard-cancel") keyboard->Cancel();
            return acted({});
        }
        if (a.verb == "expect-value") {
            const std::optional<float> value = ui::TestDriver::SliderValue(path);
            if (!value) return Outcome("no slider at '" + path + "'");
            // The tolerance is 0.001 for values up to 1 and grows with larger ones: at 200.15 it
            // is about 0.2, so an expected 200 still matches. An exact comparison would fail on
            // the rounding of floats.
            if (std::abs(*value - *Number(rest)) <= 1e-3f * std::max(1.0f, std::abs(*value))) return Outcome{};
            return Outcome("expected the value " + rest + " at '" + path + "', it is " + std::to_string(*value));
        }
        if (a.verb == "expect-selected") {
            const std::string selected = ui::TestDriver::SelectedPath();
            // "none" stands for the empty path, which is what the driver gives when nothing is
            // selected.
            const std::string wanted = a.argument == "none" ? std::string() : a.argument;
            if (selected == wanted) return Outcome{};
            return Outcome("expected " + (wanted.empty() ? std::string("nothing") : "'" + wanted + "'") + " to be selected, " +
                           (selected.empty() ? std::string("nothing") : "'" + selected + "'") + " is");
        }
        if (a.verb == "expect-interactable" || a.verb == "expect-disabled") {
            const std::optional<bool> interactable = ui::TestDriver::IsInteractable(a.argument);
            if (!interactable) return Outcome("no widget at '" + a.argument + "'");
            const bool wanted = a.verb == "expect-interactable";
            if (*interactable == wanted) return Outcome{};
            return Outcome("expected '" + a.argument + "' to be " + (wanted ? "interactable" : "disabled"));
        }
        if (a.verb == "expect-keyboard" || a.verb == "expect-no-keyboard") {
            const bool wanted = a.verb == "expect-keyboard";
            if (ui::TouchKeyboard::visible() == wanted) return Outcome{};
            return Outcome(std::string("expected the on-screen keyboard to be ") + (wanted ? "open" : "closed"));
        }
        if (a.verb == "screenshot") {
            if (!screenshots_.request) return Outcome("a screenshot needs a window");
            screenshots_.request(a.argument);
            // The request is made before the frame and asked about after it, so the picture has
            // this one frame to be written.
            RunFrame();
            if (!screenshots_.written || !screenshots_.written()) return Outcome("the screenshot " + a.argument + " was not written");
            out_ << "screenshot: " << a.argument << "\n" << std::flush;
            return Outcome{};
        }
        return std::nullopt;
    }

    // A game controller plugged in, pressed and moved; each takes effect in the frames after it.
    Outcome DoPad(const Action& a)
    {
        if (a.verb == "pad-connect") {
            // One controller at a time: the flag keeps the pad's calls in pairs and makes presses
            // without a controller fail with a clear reason.
            if (padConnected_) return Outcome("a controller is plugged in already");
            const std::string refusal = pad_.connect(a.argument.empty() ? std::string("Xbox Controller") : a.argument);
            if (!refusal.empty()) return refusal;
            padConnected_ = true;
            // A tenth of a second of frames, so the game has noticed the controller before the
            // next action uses it.
            RunFor(0.1f);
            return std::nullopt;
        }
        if (!padConnected_) return Outcome("no controller is plugged in (pad-connect first)");
        if (a.verb == "pad-disconnect") {
            pad_.disconnect();
            padConnected_ = false;
            RunFor(0.1f);
        } else if (a.verb == "pad") {
            // Down for a frame, then up: a player's short press.
            pad_.button(*PadButton(a.argument), true);
            // Two frames pass with the button down and two with it up, so two presses in a row
            // stay two separate ones.
            RunFrame();
            RunFrame();
            pad_.button(*PadButton(a.argument), false);
            RunFrame();
            RunFrame();
        } else if (a.verb == "pad-axis") {
            auto [axis, value] = NameAndRest(a.argument);
            // No branch here brings the axis back to rest: after "pad-axis leftx 1" the script
            // lets go with "pad-axis leftx 0".
            pad_.axis(*PadAxis(axis), *Number(value));
            RunFrame();
            RunFrame();
        }
        return std::nullopt;
    }

    // "CAR TRACK ROWS": the best-lap board from the top holds at least ROWS rows; prints them.
    Outcome ExpectBoard(const std::string& argument)
    {
        std::istringstream words(argument);
        std::string carName, trackName;
        // Stays 0 when the script gives no count, and then any board that arrives is enough, even
        // an empty one.
        std::size_t rows = 0;
        words >> carName >> trackName >> rows;
        const auto car = zorvex::EnumFromName<GameConstants::CarTypes>(carName);
        const auto track = zorvex::EnumFromName<GameConstants::Tracks>(trackName);
        LeaderboardManager* boards = LeaderboardManager::Instance();
        if (!car || !track) return "expect-board needs a car class and a track, not '" + argument + "'";
        if (!boards) return "there is no leaderboard manager";
        // Shared with the callback, because the answer may come after the 10 seconds, when this
        // method has already returned; the callback's own share keeps the target alive. The
        // optional inside tells a board that has not arrived from one that arrived empty.
        auto board = std::make_shared<std::optional<std::vector<LeaderboardManager::LeaderboardBestLapTimeData>>>();
        boards->GetLeaderboardsData(*car, *track, [board](const auto& data) { *board = data; }, false,
                                    LeaderboardManager::RESULTS_TO_RETURN);
        if (!RunFor(10.0f, [board] { return board->has_value(); })) return "the board did not arrive within 10 s";
        // Printed before the count is judged, so a failed run shows which rows there were.
        for (const auto& row : **board) out_ << "board: " << row.ToString() << "\n";
        if ((*board)->size() >= rows) return std::nullopt;
        return "the board holds " + std::to_string((*board)->size()) + " rows, not " + std::to_string(rows);
    }

    std::ostream& out_;
    // A reference, as is the stream above: both belong to the caller and must outlive the Runner.
    const ScriptScreenshots& screenshots_;
    // Must stay declared before pad_: the default pad is built from it in the constructor and
    // keeps a reference to it, and members are built in this order and destroyed in reverse.
    input::ScriptedInput scripted_;
    ScriptPad pad_;
    bool padConnected_ = false;
    UIManager* followed_ = nullptr;
    // Has a meaning only while followed_ is set.
    engine::Event<UIManager::UIScreen>::ListenerId listener_ = 0;
};

// Decides at parsing which verbs exist, so a misspelled one is reported with its line and does not
// reach Runner. The comparison is exact, capitals included.
bool KnownVerb(const std::string& verb)
{
    for (const char* known :
         {"wait", "click", "hold", "select", "navigate", "submit", "back", "type", "clear", "slider", "drag", "keyboard-type",
          "keyboard-done", "keyboard-cancel", "expect-screen", "wait-screen", "expect-text", "expect-value",
          "expect-shown", "expect-hidden", "expect-selected", "expect-interactable", "expect-disabled",
          "expect-keyboard", "expect-no-keyboard", "expect-scene", "wait-scene", "screenshot", "launch", "pause",
          "restart", "exit-race", "computer-drives", "wait-login", "expect-board", "key", "background",
          "foreground", "pad-connect", "pad-disconnect", "pad", "pad-axis", "wait-shown", "wait-hidden",
          "show-screen", "wait-text", "pointer-down", "drag-enter", "pointer-up", "wait-interactable"}) {
        if (verb == known) return true;
    }
    return false;
}

} // namespace

ParsedScript ParseScript(std::string_view text)
{
    ParsedScript script;
    std::istringstream lines{std::string(text)};
    std::string line;
    // The number goes up for blank lines and comments too, so messages name the line as an editor
    // shows it. A "#" starts a comment only at the front of a line; further on it belongs to the
    // argument.
    for (int number = 1; std::getline(lines, line); ++number) {
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        size_t space = line.find_first_of(" \t");
        Action action{number, line.substr(0, space), space == std::string::npos ? std::string() : Trim(line.substr(space + 1))};
        if (!KnownVerb(action.verb)) {
            script.error = "line " + std::to_string(number) + ": unknown action '" + action.verb + "'";
            // A script with an error carries no actions, so a caller cannot run the part before
            // the mistake.
            script.actions.clear();
            return script;
        }
        if (std::optional<std::string> problem = CheckArgument(action.verb, action.argument)) {
            script.error = "line " + std::to_string(number) + ": " + *problem;
            script.actions.clear();
            return script;
        }
        script.actions.push_back(std::move(action));
    }
    return script;
}

int RunScript(const std::string& path, std::ostream& out, const ScriptScreenshots& screenshots, const ScriptPad& pad)
{
    std::error_code error;
    // On some platforms a folder opens like a file and reads as nothing, which would pass as a
    // script whose 0 actions all held. With the error code the test does not throw, and a path
    // that does not exist goes on to the message below.
    if (std::filesystem::is_directory(path, error)) {
        out << "script " << path << ": is a folder, not a file of actions\n";
        // 2 means that nothing was run: the script could not be read or did not parse. 1 means
        // that an action failed on the way, and 0 that all of them held.
        return 2;
    }
    std::ifstream file(path);
    if (!file) {
        out << "script " << path << ": cannot be read\n";
        return 2;
    }
    std::ostringstream text;
    text << file.rdbuf();
    const ParsedScript script = ParseScript(text.str());
    if (!script.error.empty()) {
        out << "script " << path << " " << script.error << "\n";
        return 2;
    }
    const std::vector<Action>& actions = script.actions;
    Runner runner(out, screenshots, pad);
    // If the screen manager already exists, this catches screens shown during the very first
    // frame; otherwise the following starts in a later one.
    runner.Follow();
    for (const Action& action : actions) {
        Outcome failure = runner.Do(action);
        // Replaces the action's own result, even a good one. A plain wait reports success when it
        // is cut short, so without this a stopped run could go on to the next action.
        if (engine::Application::stopSignal() != 0) failure = "stopped by signal " + std::to_string(engine::Application::stopSignal());
        if (failure) {
            out << "script " << path << " line " << action.line << ": " << *failure << "\n";
            return 1;
        }
    }
    out << "script " << path << ": all " << actions.size() << " actions held\n";
    return 0;
}

} // namespace app
