/*
 * Keeps each node's local pose as the source of truth and derives world position, rotation and
 * scale from it on demand. Writes in world space are first converted to local values through the
 * parent, then mark the subtree stale; reads refresh the ancestors and compute just the part asked
 * for, recorded as a bit in cached_. Hierarchy edits go through the same stale marking, and a
 * change of parent is reported to the owning object.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace rl {

namespace {
// An axis with zero scale cannot be inverted, so it yields 0 instead of infinity or NaN.
Vector3 SafeDivide(const Vector3& v, const Vector3& s) {
    return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}
}  // namespace

void Transform::MarkStale() {
    stale_ = true;
    for (Transform* c : children_)
        if (!c->stale_) c->MarkStale();
}

void Transform::Refresh() const {
    // Ancestors go first: a fresh node below a stale one would stop MarkStale too early, and later
    // changes would not reach it.
    if (parent_ && parent_->stale_) parent_->Refresh();
    stale_ = false;
    // Clears the bits only; the values are recomputed by the getters. Children stay stale until
    // they are read themselves.
    cached_ = 0;
}

Vector3 Transform::Position() const {
    if (stale_) Refresh();
    if (!(cached_ & kPosition)) {
        worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        cached_ |= kPosition;
    }
    return worldPosition_;
}

Quaternion Transform::Rotation() const {
    if (stale_) Refresh();
    if (!(cached_ & kRotation)) {
        worldRotation_ = parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
        cached_ |= kRotation;
    }
    return worldRotation_;
}

Vector3 Transform::LossyScale() const {
    if (stale_) Refresh();
    if (!(cached_ & kScale)) {
        // Scales multiply axis by axis and rotation plays no part: 2 under a parent of 3 gives 6.
        lossyScale_ = parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
        cached_ |= kScale;
    }
    return lossyScale_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to get local
    // back.
    localRotation_ = parent_ ? (parent_->Rotation().Inverse() * q).Normalized() : q;
    Touch();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // Scale, then rotate, then move, repeated up to the root from local values without the cache.
    // Unrotated, with position x = 1 and scale 2, a point at x = 3 lands at 7.
    Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::TransformVector(const Vector3& v) const { return Rotation() * Vector3::Scale(LossyScale(), v); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Undoes the outermost ancestor first, then each level in reverse order: move, rotate, scale.
    // The 7 from that example becomes (7 - 1) / 2 = 3.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    return SafeDivide(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return SafeDivide(Rotation().Inverse() * v, LossyScale());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - Position();
    if (d.SqrMagnitude() == 0.0f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::Rotate(const Vector3& e, bool local) {
    Quaternion r = Quaternion::Euler(e);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (local) SetLocalRotation((localRotation_ * r).Normalized());
    else SetRotation((r * Rotation()).Normalized());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    Vector3 p = Position();
    SetPosition(point + r * (p - point));
    SetRotation((r * Rotation()).Normalized());
}

void Transform::Translate(const Vector3& delta, bool local) {
    // A local delta is rotated but not scaled, so its length stays in world units.
    SetPosition(Position() + (local ? TransformDirection(delta) : delta));
}

void Transform::ForgetHierarchy() {
    // Children become roots and keep their local pose, so their world pose may change; their
    // change counts do not grow.
    for (Transform* c : children_) {
        c->parent_ = nullptr;
        c->MarkStale();
    }
    children_.clear();
    DetachFromParent();
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
    MarkStale();
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // IsChildOf walks upwards, so it catches a new parent anywhere below this node.
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
    // The world pose has to be read before the link is cut, since it depends on the old parent.
    Vector3 wp = Position();
    Quaternion wr = Rotation();
    Vector3 ws = LossyScale();
    bool wasActive = owner_.ActiveInHierarchy();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        SetPosition(wp);
        SetRotation(wr);
        // World scale 2 under a parent of scale 4 becomes local 0.5; an axis on which the parent's
        // scale is 0 becomes 0.
        localScale_ = parent_ ? SafeDivide(ws, parent_->LossyScale()) : ws;
    }
    // Needed even after the setters above: the scale is written directly, and without
    // keepWorldPose nothing else counts the change.
    Touch();
    owner_.OnParentChanged(wasActive);
}

Transform* Transform::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_.Name() == head) {
            if (slash == std::string::npos) return c;
            // When the rest of the path fails here, the search goes on, so a later sibling of the
            // same name can still match.
            if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

// A node counts as a child of itself, because the walk starts at this.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

size_t Transform::SiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return size_t(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index applies to the list without this node: in A, B, C, moving A to 1 gives B, A, C.
    // Larger indices put it last.
    sib.insert(sib.begin() + std::min(index, sib.size()), this);
}

}  // namespace rl
