#pragma once

#include "platform/math/Mathf.h"

#include <cstdint>

namespace engine {

// The frame clock. During a fixed step, time and deltaTime read as fixedTime and fixedDeltaTime
// (as the engine does), so code written for either callback sees the right step.
// Headless runs and tests use a virtual clock: every frame advances unscaled time by exactly
// 1 / Application::targetFrameRate (1/60 s when no rate is set). In a window the clock is real.
class Time {
public:
    // Scaled game time at the start of this frame (or of this fixed step), in seconds.
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    // 0 pauses the game: scaled time, fixed steps and WaitForSeconds stop.
    static void SetTimeScale(float scale);
    // A frame's delta is capped at this (so at most a few fixed steps run per frame).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    // Frames begun since start-up (the first frame is 1).
    static int frameCount();
    // Seconds since start-up on the clock (virtual or real), independent of frames' caps.
    static float realtimeSinceStartup();
    // Scaled time since the last scene load: time() counted from the scene's start (inside a
    // fixed step the fixed time, as time() does). A scene's fixed steps start with it, so what a
    // scene does by this clock does not depend on when it was loaded.
    static float timeSinceLevelLoad();
    // True inside FixedUpdate and the fixed-step systems.
    static bool inFixedTimeStep();
    // Fixed steps begun since start-up (or the last Engine::Reset); inside a step, its number.
    static std::uint64_t fixedStepCount();
};

class Application {
public:
    // Frames per second the loop aims at; <= 0 means the default (60).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Asks the main loop to stop at the end of the frame (it then sends OnApplicationQuit).
    static void Quit();
    // Also true once a stop was requested.
    static bool quitRequested();
    // Asks every loop to stop as a Quit does; safe to call from a signal handler. `signal` is the
    // number of the signal that asked (never 0).
    static void RequestStop(int signal) noexcept;
    // The signal that asked for a stop, 0 while none did.
    static int stopSignal();
    // True when the run has no window (null renderer and audio); set by the entry point,
    // true in tests.
    static bool isHeadless();
    static void SetHeadless(bool headless);
    static bool isPaused();
};

namespace Mathf {
// SmoothDamp over the current frame's (or fixed step's) deltaTime.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed = Infinity);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed = Infinity);
} // namespace Mathf

} // namespace engine
