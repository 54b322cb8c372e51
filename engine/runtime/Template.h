#pragma once
// Templates (prefabs): a named recipe that builds a hierarchy of scene
// objects with its components and authored values. Copying a template into
// the scene runs the recipe on a fresh root object, places the root, and then
// wakes every component of the copy in the order they were added.
//
// A template is a cheap shared value; copies of one template compare equal,
// which is what object pools key on.

#include <functional>
#include <memory>
#include <string>

#include "engine/runtime/Math.h"

namespace engine {

class GameObject;
class Transform;

class Template {
public:
    using Recipe = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Recipe recipe)
        : data_(std::make_shared<Data>(Data{std::move(name), std::move(recipe)})) {}

    // An empty template (not assigned) converts to false.
    explicit operator bool() const { return data_ != nullptr; }
    const std::string& name() const;
    const Recipe& recipe() const { return data_->recipe; }
    bool operator==(const Template& o) const { return data_ == o.data_; }
    // Stable identity of this template for hashing.
    const void* id() const { return data_.get(); }

private:
    struct Data {
        std::string name;
        Recipe recipe;
    };
    std::shared_ptr<const Data> data_;
};

// Copies a template into the current scene at a world position and rotation,
// under `parent` (keeping that world pose). Returns the root of the copy, or
// nullptr (logged) for an empty template.
GameObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// Copies a template under `parent` keeping the template's own local pose.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);

// The same, returning the first T on the copy's root (nullptr when missing).
template <class T>
T* InstantiateAs(const Template& tmpl, const Vec3& position, const Quat& rotation,
                 Transform* parent = nullptr);

}  // namespace engine
