#pragma once

#include "platform/math/Math.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

// Bullet's rigid-body maths has no handedness of its own: the same numbers rotate the same
// way, so the engine's left-handed values pass through unchanged.
inline btVector3 ToBullet(Vector3 v)
{
    return {v.x, v.y, v.z};
}
inline Vector3 FromBullet(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(Quaternion q)
{
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBullet(const btQuaternion& q)
{
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBullet(Vector3 position, Quaternion rotation)
{
    return btTransform(ToBullet(rotation.normalized()), ToBullet(position));
}

} // namespace engine
