#pragma once
// Short operations to show, hide and place scene objects.
//
// Form: every operation is a static function taking its receiver first. The
// receiver is a scene object (engine::GameObject&) or a component
// (engine::Component& or any derived class), which acts on the scene object
// that carries the component. Axis arguments are std::optional<float>; an
// absent axis keeps the current value, so
//   TransformExtensions::SetScale(go, std::nullopt, 2.0f);  // only y
// reads the current scale once and writes the merged vector back in one
// assignment (also when no axis is given). Euler angles are in degrees, in
// the engine's convention (engine::Euler / engine::EulerAngles).

#include <concepts>
#include <optional>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Transform.h"

// A scene object or a component.
template <class R>
concept SceneReceiver =
    std::derived_from<R, engine::GameObject> || std::derived_from<R, engine::Component>;

class TransformExtensions {
public:
    TransformExtensions() = delete;
    using OptionalFloat = std::optional<float>;

    // The scene object a receiver stands for.
    static engine::GameObject& ObjectOf(engine::GameObject& go) { return go; }
    static engine::GameObject& ObjectOf(engine::Component& cp) { return cp.gameObject(); }

    // Sets the object's own active flag; parents and children are untouched,
    // and so is the receiving component's enabled flag.
    template <SceneReceiver R>
    static void Show(R& receiver) {
        ObjectOf(receiver).SetActive(true);
    }
    template <SceneReceiver R>
    static void Hide(R& receiver) {
        ObjectOf(receiver).SetActive(false);
    }

    // Local position.
    template <SceneReceiver R>
    static void SetLocalPosition(R& receiver, const engine::Vec3& newLocalPosition) {
        ObjectOf(receiver).transform().SetLocalPosition(newLocalPosition);
    }
    template <SceneReceiver R>
    static void SetLocalPosition(R& receiver, OptionalFloat x = {}, OptionalFloat y = {},
                                 OptionalFloat z = {}) {
        engine::Transform& t = ObjectOf(receiver).transform();
        t.SetLocalPosition(Merge(t.localPosition(), x, y, z));
    }

    // World position.
    template <SceneReceiver R>
    static void SetPosition(R& receiver, const engine::Vec3& newPosition) {
        ObjectOf(receiver).transform().SetPosition(newPosition);
    }
    template <SceneReceiver R>
    static void SetPosition(R& receiver, OptionalFloat x = {}, OptionalFloat y = {},
                            OptionalFloat z = {}) {
        engine::Transform& t = ObjectOf(receiver).transform();
        t.SetPosition(Merge(t.position(), x, y, z));
    }

    // Local rotation, as a rotation or as Euler angles in degrees.
    template <SceneReceiver R>
    static void SetLocalRotation(R& receiver, const engine::Quat& newLocalRotation) {
        ObjectOf(receiver).transform().SetLocalRotation(newLocalRotation);
    }
    template <SceneReceiver R>
    static void SetLocalRotation(R& receiver, const engine::Vec3& newLocalRotation) {
        ObjectOf(receiver).transform().SetLocalRotation(engine::Euler(newLocalRotation));
    }

    // World rotation, as a rotation or as Euler angles in degrees (the
    // argument keeps its historical name although it is a world value).
    template <SceneReceiver R>
    static void SetRotation(R& receiver, const engine::Quat& newLocalRotation) {
        ObjectOf(receiver).transform().SetRotation(newLocalRotation);
    }
    template <SceneReceiver R>
    static void SetRotation(R& receiver, const engine::Vec3& newLocalRotation) {
        ObjectOf(receiver).transform().SetRotation(engine::Euler(newLocalRotation));
    }

    // World Euler angles in degrees; the merge form reads the angles the
    // engine reports for the current rotation.
    template <SceneReceiver R>
    static void SetEulerAngles(R& receiver, const engine::Vec3& eulerAngles) {
        ObjectOf(receiver).transform().SetEulerAngles(eulerAngles);
    }
    template <SceneReceiver R>
    static void SetEulerAngles(R& receiver, OptionalFloat x = {}, OptionalFloat y = {},
                               OptionalFloat z = {}) {
        engine::Transform& t = ObjectOf(receiver).transform();
        t.SetEulerAngles(Merge(t.eulerAngles(), x, y, z));
    }

    // Local Euler angles in degrees.
    template <SceneReceiver R>
    static void SetLocalEulerAngles(R& receiver, const engine::Vec3& eulerAngles) {
        ObjectOf(receiver).transform().SetLocalEulerAngles(eulerAngles);
    }
    template <SceneReceiver R>
    static void SetLocalEulerAngles(R& receiver, OptionalFloat x = {}, OptionalFloat y = {},
                                    OptionalFloat z = {}) {
        engine::Transform& t = ObjectOf(receiver).transform();
        t.SetLocalEulerAngles(Merge(t.localEulerAngles(), x, y, z));
    }

    // Local scale (there is no world-scale form).
    template <SceneReceiver R>
    static void SetScale(R& receiver, const engine::Vec3& scale) {
        ObjectOf(receiver).transform().SetLocalScale(scale);
    }
    template <SceneReceiver R>
    static void SetScale(R& receiver, OptionalFloat x = {}, OptionalFloat y = {},
                         OptionalFloat z = {}) {
        engine::Transform& t = ObjectOf(receiver).transform();
        t.SetLocalScale(Merge(t.localScale(), x, y, z));
    }

private:
    static engine::Vec3 Merge(const engine::Vec3& current, OptionalFloat x, OptionalFloat y,
                              OptionalFloat z) {
        return engine::Vec3(x.value_or(current.x), y.value_or(current.y), z.value_or(current.z));
    }
};
