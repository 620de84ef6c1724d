#include "platform/physics/StaticBoundsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace physics {

namespace {

// The broadphase's stage lists, linked through links[0] (previous) and links[1] (next).
void ListRemove(btDbvtProxy* item, btDbvtProxy*& list)
{
    if (item->links[0] != nullptr) {
        item->links[0]->links[1] = item->links[1];
    } else {
        list = item->links[1];
    }
    if (item->links[1] != nullptr) item->links[1]->links[0] = item->links[0];
}

void ListAppend(btDbvtProxy* item, btDbvtProxy*& list)
{
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list != nullptr) list->links[0] = item;
    list = item;
}

} // namespace

StaticBoundsWorld::StaticBoundsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                                     btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), broadphase_(*broadphase)
{
}

void StaticBoundsWorld::updateAabbs()
{
    kept_ = 0;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
        if (object->isStaticObject() && KeepStaticBounds(*object)) {
            ++kept_;
            continue;
        }
        updateSingleAabb(object);
    }
}

bool StaticBoundsWorld::KeepStaticBounds(btCollisionObject& object)
{
    auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
    // A proxy in the fixed set moves back to the dynamic one on an update: Bullet's work.
    if (proxy == nullptr || proxy->stage == btDbvtBroadphase::STAGECOUNT) return false;
    btVector3 low;
    btVector3 high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    // As Bullet's own update: the bounds grow by the contact threshold.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    low -= threshold;
    high += threshold;
    if (!(low == proxy->m_aabbMin && high == proxy->m_aabbMax)) return false;
    // Same bounds: the broadphase's leaf already holds them, so its update would find nothing
    // new and only count the call and move the proxy to the current stage.
    ++broadphase_.m_updates_call;
    ListRemove(proxy, broadphase_.m_stageRoots[proxy->stage]);
    proxy->stage = broadphase_.m_stageCurrent;
    ListAppend(proxy, broadphase_.m_stageRoots[broadphase_.m_stageCurrent]);
    return true;
}

} // namespace physics
