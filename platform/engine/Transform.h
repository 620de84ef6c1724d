#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Math.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale of a game object, relative to its parent, and the ordered list
// of its children. Every game object has exactly one, created with it. A Transform owns its
// children's game objects; a root object is owned by its scene.
class Transform final : public Component {
public:
    ~Transform() override;

    // Local pose (relative to the parent).
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return LocalRotation(); }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return LocalRotation().eulerAngles(); }
    void SetLocalPosition(Vector3 p)
    {
        localPosition_ = p;
        Changed();
    }
    void SetLocalRotation(Quaternion q) { StoreRotation(q.normalized()); }
    void SetLocalScale(Vector3 s)
    {
        localScale_ = s;
        Changed();
    }
    // The rotation is worked out from the angles when first read: the physics sets every wheel's
    // spin and steer each step, and a race without a window never looks at them.
    void SetLocalEulerAngles(Vector3 e)
    {
        pendingEuler_ = e;
        eulerPending_ = true;
        inverseKnown_ = false;
        Changed();
    }

    // World pose (kept between changes, so the common read is inline).
    Vector3 position() const { return !parent_ ? localPosition_ : positionKnown_ ? worldPosition_ : WorkOutPosition(); }
    Quaternion rotation() const { return !parent_ ? LocalRotation() : rotationKnown_ ? worldRotation_ : WorkOutRotation(); }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    // Scale in world space, approximated as the product of the scales up the chain.
    Vector3 lossyScale() const;
    void SetPosition(Vector3 worldPosition);
    void SetRotation(Quaternion worldRotation);
    void SetEulerAngles(Vector3 worldEuler) { SetRotation(Quaternion::Euler(worldEuler)); }
    void SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation);

    // Unit axes of the world rotation; setting one turns the transform so that axis points there.
    Vector3 forward() const { return forwardKnown_ ? worldForward_ : WorkOutForward(); }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }
    void SetRight(Vector3 direction) { SetRotation(Quaternion::FromToRotation(Vector3::right, direction)); }
    void SetUp(Vector3 direction) { SetRotation(Quaternion::FromToRotation(Vector3::up, direction)); }

    // Local <-> world conversions: points take position, rotation and scale; directions only
    // rotation; vectors rotation and scale.
    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    Vector3 TransformDirection(Vector3 localDirection) const { return rotation() * localDirection; }
    Vector3 InverseTransformDirection(Vector3 worldDirection) const;
    Vector3 TransformVector(Vector3 localVector) const;
    Vector3 InverseTransformVector(Vector3 worldVector) const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    // Turns forward towards the target; up as close to worldUp as possible. A target at the
    // transform's own position leaves the rotation as it is.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up);
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up) { LookAt(target.position(), worldUp); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    // Moves this object under parent (nullptr: to the root of its scene), as the last child.
    // With worldPositionStays the world pose is kept, otherwise the local pose. A parent that is
    // this transform or one of its descendants is refused with a logged error.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range for an index outside 0..childCount-1.
    Transform& GetChild(int index) const;
    // The children in order (a copy: safe to reparent while iterating).
    std::vector<Transform*> children() const;
    // A direct child by name, or a path of names ("Body/Wheels/FL"); inactive ones included.
    Transform* Find(std::string_view nameOrPath) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

private:
    friend class GameObject;
    friend class WorldToLocal;
    friend class PoseStamp;
    friend struct HierarchyAccess;
    Transform() = default;

    void StoreRotation(Quaternion q)
    {
        PutRotation(q);
        Changed();
    }
    // The local rotation without Changed(), for a caller that changes more first.
    void PutRotation(Quaternion q) const
    {
        localRotation_ = q;
        eulerPending_ = false;
        inverseKnown_ = false;
        turned_ = !(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f);
    }
    // The local rotation and whether it turns anything, with Euler angles set since taken in.
    const Quaternion& LocalRotation() const
    {
        if (eulerPending_) TakeEulerAngles();
        return localRotation_;
    }
    bool Turned() const
    {
        if (eulerPending_) TakeEulerAngles();
        return turned_;
    }
    void TakeEulerAngles() const;

    // The local pose or the parent changed: the world pose of this transform and of everything
    // below it has to be worked out again.
    void Changed()
    {
        ++version_;
        // A position of +0 (not -0) on every axis subtracts to the same bits; a scale of 1
        // divides to them: point conversions skip those steps.
        moved_ = !(std::bit_cast<std::uint32_t>(localPosition_.x) == 0 && std::bit_cast<std::uint32_t>(localPosition_.y) == 0 &&
                   std::bit_cast<std::uint32_t>(localPosition_.z) == 0);
        scaled_ = !(localScale_.x == 1.0f && localScale_.y == 1.0f && localScale_.z == 1.0f);
        positionKnown_ = rotationKnown_ = forwardKnown_ = matrixKnown_ = aboveKnown_ = false;
        for (const auto& child : children_) ForgetWorldPose(*child);
    }
    static void ForgetWorldPose(GameObject& below);
    // The world pose worked out from the parent chain and kept.
    Vector3 WorkOutPosition() const;
    Quaternion WorkOutRotation() const;
    Vector3 WorkOutForward() const;

    // Inverse(localRotation_), kept until the rotation is stored again: inverse transforms of
    // points run every frame on transforms that rarely turn.
    Quaternion InverseLocalRotation() const
    {
        if (!inverseKnown_) KeepInverse();
        return inverse_;
    }
    void KeepInverse() const;
    // The nearest transform above that does something to a point (moved, turned or scaled), or
    // nullptr: the levels in between leave a point's bits as they are, so point conversions go
    // straight to it. Waypoints sit under groups that never move.
    const Transform* Above() const { return aboveKnown_ ? above_ : WorkOutAbove(); }
    const Transform* WorkOutAbove() const;
    bool Acts() const { return moved_ || scaled_ || Turned(); }
    // This level's own steps of a conversion from the parent's space.
    Vector3 FromParent(Vector3 p) const;

    Vector3 localPosition_;
    // Read through LocalRotation() and Turned(): Euler angles may be waiting (pendingEuler_).
    mutable Quaternion localRotation_;
    mutable bool eulerPending_ = false;
    Vector3 pendingEuler_;
    mutable Quaternion inverse_;
    mutable bool inverseKnown_ = false;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    // Most transforms in a scene (groups, line holders, a car's parts) do not turn: point
    // conversions skip their rotation, which gives the same numbers for less work.
    mutable bool turned_ = false;
    bool moved_ = false;
    bool scaled_ = false;
    // Counts the changes of the local pose and of the parent, for PoseStamp.
    std::uint32_t version_ = 0;
    // The world pose as last worked out, exactly as position() and rotation() compute it: many
    // callers ask for the same still transforms (a car's centre, by every other car) each step.
    // A transform below the root keeps one only while its parent keeps one too, so forgetting
    // can stop at the first transform that knows neither.
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable bool positionKnown_ = false;
    mutable bool rotationKnown_ = false;
    // forward() too: every computer driver asks for every other car's, each step. Known only
    // while the rotation is (below the root), so it is forgotten with it.
    mutable Vector3 worldForward_;
    mutable bool forwardKnown_ = false;
    // The same for localToWorldMatrix(): the renderers ask for it every frame.
    mutable Matrix4x4 worldMatrix_;
    mutable bool matrixKnown_ = false;
    // Above(), kept like the world pose (worked out for the parent first, forgotten with it).
    mutable const Transform* above_ = nullptr;
    mutable bool aboveKnown_ = false;
    std::vector<std::unique_ptr<GameObject>> children_;
};

// What a transform's world pose was worked out from: each transform up the chain with the
// count of its changes. Equal stamps mean the world pose cannot have moved, so a caller that
// follows many still transforms (static colliders) can skip working it out again.
class PoseStamp {
public:
    PoseStamp() = default;
    explicit PoseStamp(const Transform& transform);
    friend bool operator==(const PoseStamp&, const PoseStamp&) = default;
    // PoseStamp(transform) == *this, without taking a stamp.
    bool Matches(const Transform& transform) const;

private:
    static constexpr std::size_t kMaxLevels = 8;
    struct Level {
        const Transform* transform = nullptr;
        std::uint32_t version = 0;
        friend bool operator==(const Level&, const Level&) = default;
    };
    std::array<Level, kMaxLevels> levels_{};
    // A deeper chain never matches, so its pose is always worked out.
    bool complete_ = false;
};

// A transform's world-to-local conversion of points, taken once for many points: the very
// steps of InverseTransformPoint, without walking the parents again for each point. It holds
// the poses as they were when taken, so take it afresh once anything in the chain moves.
class WorldToLocal {
public:
    explicit WorldToLocal(const Transform& transform);
    Vector3 Point(Vector3 worldPoint) const;

private:
    struct Level {
        Vector3 position;
        Quaternion inverse;
        Vector3 scale;
        bool turned;
        bool moved;
        bool scaled;
    };
    static constexpr std::size_t kMaxLevels = 8;
    std::array<Level, kMaxLevels> levels_{};
    std::size_t count_ = 0;
    const Transform* deep_ = nullptr; // a chain deeper than kMaxLevels converts itself
};

} // namespace engine
