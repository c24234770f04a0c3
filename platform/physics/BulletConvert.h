#pragma once
// Conversions between the engine's math types and Bullet's. Only the physics
// sources include this (it pulls in Bullet's headers).
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace eng::bullet {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Both use the same (x, y, z, w) Hamilton convention, so the components copy over.
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace eng::bullet
