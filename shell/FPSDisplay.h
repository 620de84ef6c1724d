#pragma once

// A frame-rate and ping read-out. It switches its own object off whenever it is enabled, so the
// shipped game never shows it; the read-out it would give is kept whole for a build that
// removes that switch.

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class FPSDisplay : public engine::MonoBehaviour {
public:
    static constexpr std::string_view wait = "<...>";
    static constexpr std::string_view red = "<color=#E57373><b>FPS: {0:.0f} - {1:.0f}ms</b></color>";
    static constexpr std::string_view orange = "<color=#FFB74D><b>FPS: {0:.0f} - {1:.0f}ms</b></color>";
    static constexpr std::string_view green = "<color=#81C784><b>FPS: {0:.0f} - {1:.0f}ms</b></color>";

    engine::Ref<ui::Text> FPS;
    float fps = 0.0f;
    float deltaTime = 0.0f;
    float elapsedTime = 0.0f;

    // The multiplayer manager's ping in ms; none (or unset) while there is no such manager.
    std::function<std::optional<float>()> currentPing;

    void OnEnable() override { gameObject().SetActive(false); }
    void Update() override;

    // One frame of the read-out: the frame time and the frame's number.
    void Tick(float frameTime, int frameCount);
};
