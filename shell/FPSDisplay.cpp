/*
 * Smooths the frame time into a coloured frame-rate and ping line; nothing advances while there is
 * no ping.
 */
#include "shell/FPSDisplay.h"

#include <fmt/format.h>

void FPSDisplay::Update() { Tick(engine::Time::deltaTime(), engine::Time::frameCount()); }

void FPSDisplay::Tick(float frameTime, int frameCount)
{
    const std::optional<float> ping = currentPing ? currentPing() : std::nullopt;
    if (frameTime <= 0.0f || !ping) return;
    elapsedTime += frameTime;
    // Each frame moves the average a tenth of the way: from 0.020, a 0.030 frame gives 0.021.
    deltaTime += (frameTime - deltaTime) * 0.1f;
    if (!FPS) return;
    if (elapsedTime < 1.0f) {
        FPS->text = wait;
        return;
    }
    if (frameCount % 3 != 0) return;
    fps = 1.0f / deltaTime;
    const std::string_view format = fps < 15.0f ? red : fps < 29.0f ? orange : green;
    FPS->text = fmt::format(fmt::runtime(format), fps, *ping);
}
