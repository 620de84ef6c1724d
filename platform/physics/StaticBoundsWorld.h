#pragma once

#include <btBulletDynamicsCommon.h>

namespace physics {

// The Bullet world with a cheaper bounds update for static objects. Every step Bullet works out
// each object's bounds and hands them to the broadphase; for a static object whose bounds come
// out exactly as the broadphase holds them, all that hand-over changes is which stage list the
// proxy sits in. This does only that, so the broadphase ends up in the same state and the pairs
// come out in the same order; any other object goes through Bullet's own update.
class StaticBoundsWorld final : public btDiscreteDynamicsWorld {
public:
    StaticBoundsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                      btCollisionConfiguration* configuration);

    void updateAabbs() override;

    // How many static objects the last bounds update left as they were (for tests).
    int KeptLastStep() const { return kept_; }

private:
    bool KeepStaticBounds(btCollisionObject& object);

    btDbvtBroadphase& broadphase_;
    int kept_ = 0;
};

} // namespace physics
