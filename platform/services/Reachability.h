#pragma once

// The internet-reachability verifier: the connection counts as verified while the backend
// client's own health check answers. It checks once at creation and then every interval of
// unscaled time (so headless runs check on the same frames every time), and raises its event
// when the status changes. Switched off (--offline or the setting), it never checks and never
// reports a connection, so the game's offline paths run.

#include "platform/engine/Engine.h"

#include <functional>

namespace services {

enum class ReachabilityStatus { NotChecked, Verified, NotReachable, Disabled };

class Reachability {
public:
    // Runs one health check; calls its argument once with the outcome, in a later frame.
    using HealthCheck = std::function<void(std::function<void(bool reachable)>)>;
    static constexpr float CHECK_INTERVAL_SECONDS = 10.0f;

    // An empty check, or offline, gives a verifier that stays Disabled.
    Reachability(HealthCheck check, bool offline, float intervalSeconds = CHECK_INTERVAL_SECONDS);
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    ReachabilityStatus Status() const { return status_; }
    bool HasVerifiedInternet() const { return status_ == ReachabilityStatus::Verified; }
    engine::Event<ReachabilityStatus>& StatusChanged() { return statusChanged_; }

    // Starts a check now unless one is running (the frame system also calls it when due).
    void CheckNow();
    // Reports no connection now (a tester's switch); the next check reports what it finds.
    void ForceNotReachable();

private:
    void Tick();
    void SetStatus(ReachabilityStatus status);

    HealthCheck check_;
    float interval_;
    float nextCheck_ = 0.0f;
    bool checking_ = false;
    ReachabilityStatus status_ = ReachabilityStatus::NotChecked;
    engine::Event<ReachabilityStatus> statusChanged_;
    engine::SystemHandle system_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace services
