#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace rl {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return owner_; }

    // Local pose.
    const Vector3& LocalPosition() const { return localPosition_; }
    const Quaternion& LocalRotation() const { return localRotation_; }
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; Touch(); }
    void SetLocalRotation(const Quaternion& q) { localRotation_ = q; Touch(); }
    void SetLocalScale(const Vector3& s) { localScale_ = s; Touch(); }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    // World pose.
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 InverseTransformDirection(const Vector3& d) const { return Rotation().Inverse() * d; }
    Vector3 InverseTransformVector(const Vector3& v) const;

    // Rotation towards a world point, keeping the up side towards worldUp; unchanged when the point is
    // the object's own position.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::Up());
    // Turns about the object's own axes (local == true) or the world axes.
    void Rotate(const Vector3& eulerDegrees, bool local = true);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void Translate(const Vector3& delta, bool local = true);

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    Transform& Root();
    // Re-parents; with keepWorldPose the world pose stays, otherwise the local pose stays.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    size_t ChildCount() const { return children_.size(); }
    Transform* Child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& Children() const { return children_; }
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& other) const;
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);

    // Grows on every write to this transform's pose or parent; physics uses it to spot teleports.
    uint32_t ChangeCount() const { return changes_; }

private:
    friend class SceneObject;
    friend class World;
    void Touch() {
        ++changes_;
        if (!stale_) MarkStale();
    }
    // The world pose is worked out once per change and kept: a change marks this subtree stale
    // (a stale node's descendants are all stale, so marking stops at one), a read refreshes the
    // node and its ancestors and fills in what it asks for by the same arithmetic as before.
    void MarkStale();
    void Refresh() const;
    // Unlinks from parent and children without any notification (object teardown).
    void ForgetHierarchy();
    void DetachFromParent();

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    uint32_t changes_ = 0;
    enum : uint8_t { kPosition = 1, kRotation = 2, kScale = 4 };
    mutable bool stale_ = true;
    mutable uint8_t cached_ = 0;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 lossyScale_{};
};

}  // namespace rl
