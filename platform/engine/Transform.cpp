/*
 * Keeps the poses of a tree of game objects, with the local position, rotation and scale as the
 * source. World values are worked out from the parent chain on first read and kept in mutable
 * fields, so even const reads may write. Code that changes a local value must then call Changed(),
 * which drops the kept values here and below. World setters convert into the parent's space and
 * store a local value. PoseStamp and WorldToLocal walk the same chain, one to detect changes, the
 * other to convert many points from one snapshot.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/detail/World.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace engine {

namespace {

float SafeInverseScale(float v, float scale)
{
    // A zero scale flattens that axis; its inverse reads as 0 rather than infinity. Dividing
    // by 1 changes nothing, and most transforms are unscaled.
    if (scale == 1.0f) return v;
    return scale != 0.0f ? v / scale : 0.0f;
}

Vector3 SafeInverseScale(Vector3 v, Vector3 scale)
{
    return {SafeInverseScale(v.x, scale.x), SafeInverseScale(v.y, scale.y), SafeInverseScale(v.z, scale.z)};
}

} // namespace

Transform::~Transform() = default;

// Changed() is not called here: it already ran when the angles were set, and a mere read must not
// raise version_ or drop the world pose.
void Transform::TakeEulerAngles() const { PutRotation(Quaternion::Euler(pendingEuler_)); }

void Transform::KeepInverse() const
{
    // LocalRotation() may first take in pending Euler angles, which clears inverseKnown_, so the
    // flag has to be set after this line.
    inverse_ = Quaternion::Inverse(LocalRotation());
    inverseKnown_ = true;
}

void Transform::ForgetWorldPose(GameObject& below)
{
    Transform& t = below.transform();
    // Stopping here is sound only because each WorkOut step makes the parent keep the same value
    // first: a transform that knows nothing has nothing known below it. forwardKnown_ needs no
    // test, since below the root it implies rotationKnown_.
    if (!t.positionKnown_ && !t.rotationKnown_ && !t.matrixKnown_ && !t.aboveKnown_) return;
    t.positionKnown_ = t.rotationKnown_ = t.forwardKnown_ = t.matrixKnown_ = t.aboveKnown_ = false;
    for (const auto& child : t.children_) ForgetWorldPose(*child);
}

const Transform* Transform::WorkOutAbove() const
{
    const Transform* p = parent_;
    if (p != nullptr) {
        // Asked even when p itself acts and the answer goes unused. The parent must hold its own
        // result, or ForgetWorldPose would stop at it and leave a stale above_ here.
        const Transform* beyond = p->Above(); // the parent keeps its own first
        // With a moved root, an untouched group and a waypoint below it, the group does not act,
        // so the waypoint's above_ is the root.
        above_ = p->Acts() ? p : beyond;
    } else {
        above_ = nullptr;
    }
    aboveKnown_ = true;
    return above_;
}

// Undoes one level of TransformPoint in reverse order: position, rotation, then scale. With
// position 1 and scale 2 on an axis and no rotation, 7 becomes 6, then 3.
inline Vector3 Transform::FromParent(Vector3 p) const
{
    if (moved_) p = p - localPosition_;
    if (Turned()) p = InverseLocalRotation() * p;
    if (scaled_) p = SafeInverseScale(p, localScale_);
    return p;
}

Vector3 Transform::WorkOutPosition() const
{
    // The result is not used; the call only sets the parent's positionKnown_ so that forgetting
    // reaches this transform. A root parent keeps no position, and needs none, as its Changed()
    // goes straight to its children.
    if (parent_->parent_) parent_->position(); // the parent keeps its own first
    worldPosition_ = parent_->TransformPoint(localPosition_);
    positionKnown_ = true;
    return worldPosition_;
}

Quaternion Transform::WorkOutRotation() const
{
    const Quaternion above = parent_->rotation();
    const bool aboveTurned = !(above.x == 0.0f && above.y == 0.0f && above.z == 0.0f && above.w == 1.0f);
    // An identity above is skipped, as it would turn nothing. Normalizing at each level keeps
    // rounding errors from building up down a long chain.
    worldRotation_ = (aboveTurned ? above * LocalRotation() : LocalRotation()).normalized();
    rotationKnown_ = true;
    return worldRotation_;
}

Vector3 Transform::WorkOutForward() const
{
    // Kept for a root too, although a root's rotation is not; the root's own Changed() clears it.
    worldForward_ = rotation() * Vector3::forward;
    forwardKnown_ = true;
    return worldForward_;
}

Vector3 Transform::lossyScale() const
{
    // Multiplies axis by axis and ignores rotations between levels: 2 under 3 gives 6 on that axis
    // even if the child is turned.
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 worldPosition)
{
    // If the parent is flattened to scale 0 on an axis, the local coordinate there becomes 0 and
    // the requested world position cannot be reached.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    Changed();
}

void Transform::SetRotation(Quaternion worldRotation)
{
    // World rotation is parent times local, so the parent's inverse goes on the left. Under a
    // parent turned 30 degrees about an axis, a world turn of 90 about it is stored as 60.
    StoreRotation(parent_ ? (Quaternion::Inverse(parent_->rotation()) * worldRotation).normalized()
                          : worldRotation.normalized());
}

void Transform::SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation)
{
    // As SetPosition then SetRotation, with one change: both read only the parent's pose, which
    // neither moves. The physics writes every body back this way each step.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    PutRotation(parent_ ? (Quaternion::Inverse(parent_->rotation()) * worldRotation).normalized()
                        : worldRotation.normalized());
    // Runs once, after both local values are in place; PutRotation leaves this call to its caller.
    Changed();
}

Vector3 Transform::TransformPoint(Vector3 p) const
{
    for (const Transform* t = this; t; t = t->parent_) {
        const Vector3 scaled = Vector3::Scale(t->localScale_, p);
        // Scale, then rotation, then position: 3 with scale 2 and position 1 gives 7. FromParent
        // has to mirror this order.
        p = t->localPosition_ + (t->Turned() ? t->LocalRotation() * scaled : scaled);
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const
{
    // From the root down: the parent's space first. The chain is gathered rather than recursed
    // into (waypoints are converted to several times a step per car), and only the levels
    // that act on a point are in it; the steps are the same.
    const Transform* above = Above();
    // With no acting level above, the point is already in the parent's space as far as its numbers
    // go.
    if (above == nullptr) return FromParent(p);
    std::array<const Transform*, 8> chain;
    chain[0] = this;
    std::size_t count = 1;
    for (; above != nullptr && count < chain.size(); above = above->Above()) chain[count++] = above;
    // The array holds this transform and seven acting levels above it. If a ninth level remains,
    // it first brings the point from world space into its own, and the loop below continues from
    // there.
    if (above != nullptr) p = above->InverseTransformPoint(p);
    while (count > 0) p = chain[--count]->FromParent(p);
    return p;
}

PoseStamp::PoseStamp(const Transform& transform)
{
    std::size_t i = 0;
    for (const Transform* t = &transform; t; t = t->parent_) {
        // A ninth level does not fit, so complete_ stays false.
        if (i == kMaxLevels) return;
        levels_[i++] = {t, t->version_};
    }
    complete_ = true;
}

bool PoseStamp::Matches(const Transform& transform) const
{
    if (!complete_) return PoseStamp(transform) == *this;
    std::size_t i = 0;
    for (const Transform* t = &transform; t; t = t->parent_, ++i) {
        // The pointer catches a different parent, the version a changed pose. The test on i comes
        // first, because the chain may now be longer than the array.
        if (i == kMaxLevels || levels_[i].transform != t || levels_[i].version != t->version_) return false;
    }
    // A complete stamp's levels past its chain are empty.
    return i == kMaxLevels || levels_[i].transform == nullptr;
}

WorldToLocal::WorldToLocal(const Transform& transform)
{
    std::size_t depth = 0;
    for (const Transform* t = &transform; t; t = t->Above()) ++depth;
    if (depth > kMaxLevels) {
        // Only the address is kept, so the transform must outlive this object, and Point() reads
        // its poses at each call.
        deep_ = &transform;
        return;
    }
    count_ = depth;
    // Root first, as InverseTransformPoint applies them.
    std::size_t i = depth;
    for (const Transform* t = &transform; t; t = t->Above()) {
        const bool turned = t->Turned();
        // Filled from the back: with a depth of 3 the transform itself lands in index 2 and the
        // topmost acting level in index 0.
        levels_[--i] = {t->localPosition_, turned ? t->InverseLocalRotation() : Quaternion::identity, t->localScale_,
                        turned, t->moved_, t->scaled_};
    }
}

// Repeats the steps of Transform::FromParent for each level; a change to one has to be made in the
// other to keep the results equal.
Vector3 WorldToLocal::Point(Vector3 p) const
{
    if (deep_) return deep_->InverseTransformPoint(p);
    for (std::size_t i = 0; i < count_; ++i) {
        const Level& level = levels_[i];
        if (level.moved) p = p - level.position;
        if (level.turned) p = level.inverse * p;
        if (level.scaled) p = SafeInverseScale(p, level.scale);
    }
    return p;
}

Vector3 Transform::InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

Vector3 Transform::TransformVector(Vector3 v) const
{
    for (const Transform* t = this; t; t = t->parent_) v = t->LocalRotation() * Vector3::Scale(t->localScale_, v);
    return v;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const
{
    if (parent_) v = parent_->InverseTransformVector(v);
    // The parent's part is undone first, then this level's rotation, then its scale, the reverse
    // of TransformVector.
    return SafeInverseScale(InverseLocalRotation() * v, localScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const
{
    if (!matrixKnown_) {
        const Matrix4x4 local = Matrix4x4::TRS(localPosition_, LocalRotation(), localScale_);
        // Asking the parent also makes it keep its matrix, which ForgetWorldPose relies on to
        // reach this one.
        worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        matrixKnown_ = true;
    }
    return worldMatrix_;
}

void Transform::Translate(Vector3 translation, Space relativeTo)
{
    // TransformDirection leaves scale out, so a Self move of 2 covers 2 world units even on a
    // scaled object.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo)
{
    Quaternion delta = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        // On the right, the delta turns about the object's own axes; on the left, as in the other
        // branch, about the world's.
        StoreRotation((LocalRotation() * delta).normalized());
    } else {
        SetRotation(delta * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo)
{
    if (relativeTo == Space::Self) {
        StoreRotation((LocalRotation() * Quaternion::AngleAxis(angle, axis)).normalized());
    } else {
        SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle)
{
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Turns the offset from the point: at (1,0,0), half a turn about the y axis through the origin
    // leads to (-1,0,0). The next line turns the object itself by the same amount.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    Vector3 direction = worldPosition - position();
    // Compares a squared length, so targets closer than about 1e-6 units are ignored: they give no
    // usable direction.
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform& Transform::root()
{
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t; t = t->parent_) {
        // A transform counts as a child of itself, which SetParent relies on to refuse itself as
        // parent.
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    if (newParent == parent_) return;
    GameObject& go = gameObject();
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Cannot make '{0}' a child of itself or of one of its descendants", go.name);
        return;
    }
    // The world pose, active state and scene are read before detaching, while the old parent still
    // determines them.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    bool wasActive = go.activeInHierarchy();
    Scene& scene = go.scene();

    std::unique_ptr<GameObject> owned = HierarchyAccess::Detach(go);
    if (newParent) {
        parent_ = newParent;
        Changed();
        newParent->children_.push_back(std::move(owned));
    } else {
        HierarchyAccess::RootScene(go) = &scene;
        HierarchyAccess::Roots(scene).push_back(std::move(owned));
    }
    detail::HierarchyChanged();

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // Undoes the new parent's scale axis by axis: a world scale of 6 under a parent scale of 2
        // is stored as 3. Written directly, so Changed() must follow to refresh scaled_ and drop
        // the kept matrices.
        localScale_ = parent_ ? SafeInverseScale(worldScale, parent_->lossyScale()) : worldScale;
        Changed();
    }

    // Compared only now, so that activation or deactivation starts with the new parent and pose in
    // place.
    bool nowActive = go.activeInHierarchy();
    if (!wasActive && nowActive) detail::RequestActivate(go);
    if (wasActive && !nowActive) detail::Deactivate(go);
}

Transform& Transform::GetChild(int index) const
{
    if (index < 0 || index >= childCount()) throw std::out_of_range("Transform child out of bounds");
    return children_[static_cast<size_t>(index)]->transform();
}

std::vector<Transform*> Transform::children() const
{
    std::vector<Transform*> list;
    list.reserve(children_.size());
    for (const auto& child : children_) list.push_back(&child->transform());
    return list;
}

// Takes the first child with a matching name at each level and does not go back: if two are called
// "Body" and only the second has "Wheels", "Body/Wheels" gives nullptr. An empty path gives
// nullptr too.
Transform* Transform::Find(std::string_view path) const
{
    const Transform* t = this;
    Transform* found = nullptr;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        found = nullptr;
        for (const auto& child : t->children_) {
            if (child->name == part) {
                found = &child->transform();
                break;
            }
        }
        if (!found) return nullptr;
        t = found;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return found;
}

int Transform::GetSiblingIndex() const
{
    auto& list = HierarchyAccess::Container(gameObject());
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &gameObject()) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index)
{
    auto& list = HierarchyAccess::Container(gameObject());
    int from = GetSiblingIndex();
    // Out-of-range indices go to the nearest end: in a list of 4, 9 becomes 3 and -2 becomes 0.
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    std::unique_ptr<GameObject> owned = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    // The index is the final place, counted after removal: moving A to 2 in A B C D gives B C A D.
    list.insert(list.begin() + to, std::move(owned));
    detail::HierarchyChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(HierarchyAccess::Container(gameObject()).size()) - 1); }

void Transform::DetachChildren()
{
    // Goes through the copy from children(), because each SetParent takes an entry out of
    // children_.
    for (Transform* child : children()) child->SetParent(nullptr, true);
}

} // namespace engine
