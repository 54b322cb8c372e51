/*
 * Stores each pose as local values and derives the world pose from them on demand. Local setters
 * mark the transform and everything below it dirty; the next matrix read climbs the parents,
 * rebuilds what is dirty and caches it. World setters convert their input into the parent's space
 * and pass it to the local setters, so there is one path for changes. Hierarchy changes edit both
 * the parent link and the parent's child list, which must agree.
 */
#include "engine/runtime/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/runtime/GameObject.h"

namespace engine {

// The early return relies on a clean transform having only clean ancestors. localToWorldMatrix
// keeps that rule by cleaning the parent before the child.
void Transform::MarkDirty() const {
    if (dirty_) return;  // children of a dirty transform are dirty already
    dirty_ = true;
    ++version_;
    inverseValid_ = false;
    rotationValid_ = false;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    dirty_ = false;  // force the walk even when already dirty
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
    // Held at unit length because the rotation products and inverses here expect pure rotations.
    localRotation_ = glm::normalize(q);
    dirty_ = false;
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    dirty_ = false;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Mat4 local = TRS(localPosition_, localRotation_, localScale_);
        // The parent goes on the left, so a point is placed by the local values first and by the
        // parent's after. The recursion leaves the whole chain above clean.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

std::uint64_t Transform::worldVersion() const {
    // Read clean: a change after this read then finds the transform clean,
    // turns it dirty and moves the count on. (While dirty, changes add no
    // count, but the one that made it dirty came after the last read.)
    localToWorldMatrix();
    return version_;
}

const Mat4& Transform::worldToLocalMatrix() const {
    if (dirty_ || !inverseValid_) {
        // This call also clears dirty_, so the inverse marked valid next belongs to the current
        // matrix.
        worldInverse_ = glm::inverse(localToWorldMatrix());
        inverseValid_ = true;
    }
    return worldInverse_;
}

Vec3 Transform::position() const {
    return Vec3(localToWorldMatrix()[3]);
}

Quat Transform::rotation() const {
    // Kept only while clean: a change above a dirty transform does not walk
    // down to it again.
    if (!dirty_ && rotationValid_) return worldRotation_;
    Quat q = localRotation_;
    // Multiplies local rotations up the chain instead of taking them from the matrix, which keeps
    // scale out. A 30 degree yaw under a parent turned 90 degrees about the same axis gives 120.
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    q = glm::normalize(q);
    if (!dirty_) worldRotation_ = q, rotationValid_ = true;
    return q;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

// With an unrotated, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) is stored as
// local (2, 0, 0).
void Transform::SetPosition(const Vec3& p) {
    if (parent_)
        SetLocalPosition(Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)));
    else
        SetLocalPosition(p);
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse on the left leaves the local
    // part.
    if (parent_)
        SetLocalRotation(glm::inverse(parent_->rotation()) * q);
    else
        SetLocalRotation(q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::forward() const {
    return rotation() * Vec3(0, 0, 1);
}
Vec3 Transform::right() const {
    return rotation() * Vec3(1, 0, 0);
}
Vec3 Transform::up() const {
    return rotation() * Vec3(0, 1, 0);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}
Vec3 Transform::TransformDirection(const Vec3& local) const {
    return rotation() * local;
}
Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
    Vec3 d = worldTarget - position();
    // Without a usable direction, the rotation stays as it was.
    if (Normalize(d) == Vec3(0.0f)) return;
    SetRotation(LookRotation(d, up));
}

// Starts at this transform itself, which is how SetParent also refuses a transform as its own
// parent. A null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Edits the list only, keeping the order of the rest; the caller must update the child's parent_.
void Transform::DetachChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        assert(!"Transform::SetParent: a transform cannot be parented to its own descendant");
        return;
    }
    // The active state and world pose are read before the links change, since they depend on the
    // old parent.
    bool wasActive = owner_.activeInHierarchy();
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) parent_->DetachChild(this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // Scale is kept per axis, exact for parents without shear.
        Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // A zero parent scale on an axis keeps the world scale there instead of dividing by zero.
        // Otherwise a world scale of 6 under a parent scale of 2 becomes a local 3.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ =
            Vec3(safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                 safeDiv(worldScale.z, parentScale.z));
        localRotation_ =
            parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRot) : worldRot;
        localPosition_ =
            parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(worldPos, 1.0f)) : worldPos;
    }
    dirty_ = false;
    // The local values were written directly, so this single walk covers all of them, and the new
    // parent too when they were kept.
    MarkDirty();
    // Called last, when links and local values already describe the new place.
    owner_.OnParentChanged(wasActive);
}

Transform* Transform::Find(const std::string& name) const {
    for (Transform* c : children_)
        if (c->owner_.name() == name) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts positions with this transform already taken out. Moving A to 2 in A, B, C
    // leaves B, C, so 2 is the end and the result is B, C, A; larger indexes end up there too.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace engine
