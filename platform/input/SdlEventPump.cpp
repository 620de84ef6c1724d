/*
 * Drains SDL's event queue once per frame and turns what the game cares about into queued device
 * events. Pump shows each event to the sink first and then passes it to Translate with the sink's
 * answer, which holds back key presses, left clicks, wheel and text. Pointer positions go through
 * FromBottomLeft, which also keeps the input system's screen size current. Open and the removal
 * case keep controllers_ in step with the Added and Removed events, and the rumble handler looks
 * its target up in that same map.
 */
#include "platform/input/SdlEventPump.h"

#include <algorithm>
#include <cmath>

namespace input {

// A type without a case here reads "Unknown". The names are string literals, so the caller never
// frees them.
const char* ControllerFamilyName(SDL_GameControllerType type)
{
    switch (type) {
    case SDL_CONTROLLER_TYPE_XBOX360: return "Xbox360";
    case SDL_CONTROLLER_TYPE_XBOXONE: return "XboxOne";
    case SDL_CONTROLLER_TYPE_PS3: return "PS3";
    case SDL_CONTROLLER_TYPE_PS4: return "PS4";
    case SDL_CONTROLLER_TYPE_PS5: return "PS5";
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO: return "SwitchPro";
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT: return "SwitchJoyConLeft";
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT: return "SwitchJoyConRight";
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return "SwitchJoyConPair";
    case SDL_CONTROLLER_TYPE_VIRTUAL: return "Virtual";
    case SDL_CONTROLLER_TYPE_AMAZON_LUNA: return "AmazonLuna";
    case SDL_CONTROLLER_TYPE_GOOGLE_STADIA: return "GoogleStadia";
    case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD: return "NvidiaShield";
    default: return "Unknown";
    }
}

SdlEventPump::SdlEventPump(EventSink sink) : sink_(std::move(sink))
{
    // A failure is only logged: the pump still registers itself and keeps draining events. The
    // flag makes the destructor quit the subsystems only if this call brought them up, since SDL
    // counts each successful init.
    subsystemUp_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) == 0;
    if (!subsystemUp_) {
        engine::Log::Warning("Game controllers are not available: {0}", SDL_GetError());
    }
    InputSystem& system = InputSystem::Current();
    system.rumbleHandler = [this](const RumbleRequest& request) {
        // A controller may have gone by the time a request arrives, so an id that is not open is
        // ignored.
        auto it = controllers_.find(request.controllerId);
        if (it == controllers_.end()) {
            return;
        }
        // Scales 0..1 to SDL's 16-bit motor range: 0.5 becomes 32768 and 1 becomes 65535. Values
        // must stay within 0..1 to fit a Uint16.
        const auto strength = [](float v) { return static_cast<Uint16>(std::lround(v * 0xFFFF)); };
        // SDL takes the duration in milliseconds, so 0.25 seconds is sent as 250.
        SDL_GameControllerRumble(it->second.get(), strength(request.lowFrequency), strength(request.highFrequency),
                                 static_cast<Uint32>(std::lround(request.seconds * 1000.0f)));
    };
    system_ = engine::Engine::AddSystem(engine::FramePhase::BeginFrame, [this] { Pump(); }, InputSystem::SourceOrder);
}

SdlEventPump::~SdlEventPump()
{
    InputSystem::Current().rumbleHandler = nullptr;
    // The handles have to be closed while the controller subsystem is still up, hence before the
    // quit below.
    controllers_.clear();
    if (subsystemUp_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
}

void SdlEventPump::Pump()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // An empty sink takes nothing.
        const bool taken = sink_ ? sink_(event) : false;
        Translate(event, taken);
    }
}

// Scales to drawable pixels and flips y, as SDL counts it down from the top. With an 800x600
// window drawn at 1600x1200, the point (100, 150) doubles to (200, 300) and comes back as (200,
// 900).
engine::Vector2 SdlEventPump::FromBottomLeft(Uint32 windowId, int x, int y)
{
    // Events come in window coordinates; the screen is measured in drawable pixels, which a
    // high-density display has more of.
    int width = 0, height = 0, drawableWidth = 0, drawableHeight = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        SDL_GetWindowSize(window, &width, &height);
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    }
    // Without a window or a usable size there is no scale to divide out, and screenSize keeps its
    // last value.
    if (width <= 0 || height <= 0 || drawableWidth <= 0 || drawableHeight <= 0) {
        return {static_cast<float>(x), static_cast<float>(height - y)};
    }
    // Refreshed with each converted position, so that pixels and the size they are later divided
    // by belong together.
    InputSystem::Current().screenSize = {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)};
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(width);
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(height);
    return {static_cast<float>(x) * sx, static_cast<float>(drawableHeight) - static_cast<float>(y) * sy};
}

// Takes SDL's device index, which is only good for opening; from here on the controller is known
// by its instance id, the key of controllers_ and the id in its events.
void SdlEventPump::Open(int deviceIndex)
{
    SDL_GameController* opened = SDL_GameControllerOpen(deviceIndex);
    if (opened == nullptr) {
        engine::Log::Warning("Could not open game controller {0}: {1}", deviceIndex, SDL_GetError());
        return;
    }
    // Owned from here on, so the early return below closes it too. SDL counts opens of one device,
    // so that close drops the extra reference and leaves the stored handle working.
    std::unique_ptr<SDL_GameController, ControllerCloser> controller(opened);
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(opened);
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    if (controllers_.contains(id)) {
        return; // already open: SDL reports a device once per open handle
    }
    // SDL may return null for either name, which must not reach a string constructor.
    const char* name = SDL_GameControllerName(opened);
    const char* hardwareName = SDL_JoystickName(joystick);
    ControllerInfo info{id, name ? name : "", hardwareName ? hardwareName : "",
                        ControllerFamilyName(SDL_GameControllerGetType(opened))};
    controllers_.emplace(id, std::move(controller));
    InputSystem::Current().Queue(DeviceEvent::Added(std::move(info)));
}

void SdlEventPump::Translate(const SDL_Event& event, bool takenBySink)
{
    InputSystem& system = InputSystem::Current();
    switch (event.type) {
    case SDL_QUIT:
        engine::Application::Quit();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Ends the drag here: a button-up that arrives later is dropped, and the next press
            // starts a new touch.
            mouseDown_ = false;
            system.Queue(DeviceEvent::Make(DeviceEvent::Kind::FocusLost));
        }
        // A minimised window is the desktop's form of an application sent to the background.
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) engine::Engine::SetApplicationPaused(true);
        if (event.window.event == SDL_WINDOWEVENT_RESTORED) engine::Engine::SetApplicationPaused(false);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        engine::Engine::SetApplicationPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        engine::Engine::SetApplicationPaused(false);
        break;
    case SDL_KEYDOWN:
        // SDL repeats key-down while a key is held; only the first one counts as a press.
        if (!takenBySink && event.key.repeat == 0) {
            system.Queue(DeviceEvent::KeyDown(event.key.keysym.scancode));
        }
        break;
    case SDL_KEYUP:
        system.Queue(DeviceEvent::KeyUp(event.key.keysym.scancode));
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Only the left button acts as finger 0, and it cannot go down twice without a release
        // between.
        if (!takenBySink && event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
            mouseDown_ = true;
            system.Queue(DeviceEvent::Pointer(DeviceEvent::Kind::PointerDown, 0,
                                              FromBottomLeft(event.button.windowID, event.button.x, event.button.y)));
        }
        break;
    case SDL_MOUSEMOTION: {
        const engine::Vector2 at = FromBottomLeft(event.motion.windowID, event.motion.x, event.motion.y);
        // While a press was kept by the sink, mouseDown_ stays false, so its motion arrives as
        // hovering rather than as a drag.
        system.Queue(mouseDown_ ? DeviceEvent::Pointer(DeviceEvent::Kind::PointerMove, 0, at) : DeviceEvent::Hover(at));
        break;
    }
    case SDL_MOUSEWHEEL:
        if (!takenBySink) {
            // A flipped wheel reports its values with the opposite sign; multiplying by -1
            // restores the usual direction, so a y of -1 becomes 1.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            system.Queue(DeviceEvent::Scroll({static_cast<float>(event.wheel.x) * flip, static_cast<float>(event.wheel.y) * flip}));
        }
        break;
    case SDL_TEXTINPUT:
        if (!takenBySink) system.Queue(DeviceEvent::Text(event.text.text));
        break;
    case SDL_MOUSEBUTTONUP:
        // Not held back by the sink, but sent only when the matching press got through, so each
        // PointerUp has a PointerDown before it.
        if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            system.Queue(DeviceEvent::Pointer(DeviceEvent::Kind::PointerUp, 0,
                                              FromBottomLeft(event.button.windowID, event.button.x, event.button.y)));
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device `which` is a device index, whereas in the removal event below it is
        // the instance id.
        Open(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Erasing closes the handle. A device that never opened erases nothing, so no Removed goes
        // out without an earlier Added.
        if (controllers_.erase(event.cdevice.which) > 0) {
            system.Queue(DeviceEvent::Removed(event.cdevice.which));
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const auto button = static_cast<Button>(event.cbutton.button);
        system.Queue(event.type == SDL_CONTROLLERBUTTONDOWN ? DeviceEvent::ButtonDown(event.cbutton.which, button)
                                                            : DeviceEvent::ButtonUp(event.cbutton.which, button));
        break;
    }
    // Dividing by 32767 makes full positive travel exactly 1; -32768 would land slightly below -1,
    // so it is cut off there.
    case SDL_CONTROLLERAXISMOTION: {
        // SDL's -32768..32767, read as -1..1 (triggers 0..1).
        const float value = std::max(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f);
        system.Queue(DeviceEvent::AxisMotion(event.caxis.which, static_cast<Axis>(event.caxis.axis), value));
        break;
    }
    default:
        break;
    }
}

} // namespace input
