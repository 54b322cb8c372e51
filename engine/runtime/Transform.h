#pragma once
// Position, rotation and scale of a scene object, local to its parent, with
// the world values derived (and cached until something above changes).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/BlockPool.h"
#include "engine/runtime/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    // Pooled, so that a template copy's lists take the storage of removed
    // objects' ones.
    using ChildList = std::vector<Transform*, BlockPool::Allocator<Transform*>>;

    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // Local values, relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    // World scale as the product of the local scales up the hierarchy.
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const;  // world +Z of this object
    Vec3 right() const;    // world +X
    Vec3 up() const;       // world +Y

    const Mat4& localToWorldMatrix() const;
    const Mat4& worldToLocalMatrix() const;
    // A count that moves on whenever the world pose may have changed (this
    // transform's or a parent's local values, or the parent itself): two
    // reads that give the same value saw the same world matrix, rotation and
    // scale, so a value derived from them can be kept in between.
    std::uint64_t worldVersion() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;  // rotation only
    Vec3 InverseTransformDirection(const Vec3& world) const;

    // Turns +Z towards a world point, with `up` as the up hint.
    void LookAt(const Vec3& worldTarget, const Vec3& up = Vec3(0, 1, 0));
    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents. With worldPositionStays the world pose is kept (the local
    // values are recomputed); otherwise the local values are kept.
    // Parenting to a descendant of this transform is refused.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_[static_cast<std::size_t>(index)]; }
    const ChildList& children() const { return children_; }
    // Room for `count` children without growing the list.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    // Direct child with this name, or nullptr.
    Transform* Find(const std::string& name) const;
    bool IsChildOf(const Transform* other) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* root();

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty() const;
    void DetachChild(Transform* child);

    GameObject& owner_;
    Transform* parent_ = nullptr;
    ChildList children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    // World values derived on first use after a change: the matrix, its
    // inverse and the world rotation (the last two kept while clean).
    mutable Mat4 world_{1.0f};
    mutable Mat4 worldInverse_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool dirty_ = true;
    // Moved on each time the transform turns dirty; see worldVersion.
    mutable std::uint64_t version_ = 0;
    mutable bool inverseValid_ = false;
    mutable bool rotationValid_ = false;
};

}  // namespace engine
