/*
 * Answers a component's name, tag and active state from its owning game object, and turns a change
 * of a behaviour's enabled flag into OnEnable or OnDisable, once the component has been woken and
 * its object is active.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/detail/World.h"

namespace engine {

Component::~Component() = default;

const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view other) const { return gameObject_->tag == other; }

bool Component::isActiveAndEnabled() const
{
    return gameObject_ && EnabledFlag() && gameObject_->activeInHierarchy();
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!ComponentAccess::Awoken(*this) || !gameObject().activeInHierarchy()) return;
    bool& notified = ComponentAccess::EnableNotified(*this);
    if (enabled && !notified) {
        detail::World& world = detail::GetWorld();
        // While a hierarchy is being built the object is only queued for waking, so OnEnable does
        // not run among half-built objects.
        if (world.buildDepth > 0) {
            world.pendingWake.emplace_back(gameObject());
        } else {
            detail::WakeComponent(*this);
        }
    } else if (!enabled && notified) {
        notified = false;
        detail::SafeCall(*this, &Component::OnDisable);
    }
}

} // namespace engine
