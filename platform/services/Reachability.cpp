/*
 * Runs a health check at intervals from a begin-frame system and turns its answers into a status.
 * The checking_ flag allows one check at a time, and the interval counts from a check's start, not
 * its answer.
 */
#include "platform/services/Reachability.h"

namespace services {

Reachability::Reachability(HealthCheck check, bool offline, float intervalSeconds)
    : check_(std::move(check)), interval_(intervalSeconds)
{
    if (offline || !check_) {
        status_ = ReachabilityStatus::Disabled;
        return;
    }
    system_ = engine::Engine::AddSystem(engine::FramePhase::BeginFrame, [this] { Tick(); });
    CheckNow();
}

void Reachability::Tick()
{
    if (!checking_ && engine::Time::unscaledTime() >= nextCheck_) CheckNow();
}

void Reachability::CheckNow()
{
    if (checking_ || status_ == ReachabilityStatus::Disabled) return;
    checking_ = true;
    nextCheck_ = engine::Time::unscaledTime() + interval_;
    // An answer may arrive after this object is destroyed; alive_ expires with it, which stops the
    // callback before it touches a member.
    std::weak_ptr<bool> alive = alive_;
    check_([this, alive](bool reachable) {
        if (alive.expired()) return;
        checking_ = false;
        SetStatus(reachable ? ReachabilityStatus::Verified : ReachabilityStatus::NotReachable);
    });
}

void Reachability::SetStatus(ReachabilityStatus status)
{
    if (status == status_) return;
    status_ = status;
    statusChanged_.Invoke(status);
}

void Reachability::ForceNotReachable()
{
    if (status_ != ReachabilityStatus::Disabled) SetStatus(ReachabilityStatus::NotReachable);
}

} // namespace services
