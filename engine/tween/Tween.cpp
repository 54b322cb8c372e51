#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/runtime/BlockPool.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

// What one tween drives and how far it has got. Owned by the registry while
// running and by every Tween handle that refers to it.
class TweenState {
public:
    enum class Kind { Move, LocalMove, Scale, Punch, Jump, Float, Alpha };

    Kind kind = Kind::Float;
    // The life token of the target; a Transform's tweens hold its GameObject.
    Ref<Object> target;
    // Valid exactly while `target` is alive (it is the target's own member).
    Transform* transform = nullptr;

    Vec3 from{0.0f};
    Vec3 to{0.0f};
    Vec3 punch{0.0f};
    float power = 0.0f;
    int jumps = 1;
    int vibrato = 10;
    float elasticity = 1.0f;
    float fromValue = 0.0f;
    float toValue = 0.0f;
    std::function<float()> getter;
    std::function<void(float)> setter;

    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;
    Ease ease = Ease::Linear;
    bool useCurve = false;
    AnimationCurve curve;

    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    WaitHandle done = WaitHandle::Make();

    bool started = false;  // start values captured
    bool over = false;     // finished or killed; the registry drops it

    void Capture();
    void Write(float progress, bool last);
    void Advance(float dt);
    void Finish(bool runCallbacks);
    void Stop();
    // Drops the callbacks. Only done once nothing of this tween can be
    // running: a callback may stop its own tween while it executes.
    void Release();
};

namespace {

// The running tweens. Tweens made while an update walks `running` wait in
// `added` and join after the walk, so they first advance on the next update.
struct Registry {
    std::vector<std::shared_ptr<TweenState>> running;
    std::vector<std::shared_ptr<TweenState>> added;
    // The tweens a Kill stops, kept for reuse; a Kill from inside another
    // works above the outer one's part and leaves it as it found it.
    std::vector<std::shared_ptr<TweenState>> killing;
    bool updating = false;
    bool clearRequested = false;
};

Registry& Reg() {
    static Registry r;
    return r;
}

Vec3 Mix(const Vec3& a, const Vec3& b, float p) {
    // a * (1 - p) + b * p rather than a + (b - a) * p: exact at p = 0 and 1.
    return a * (1.0f - p) + b * p;
}
float Mix(float a, float b, float p) {
    return a * (1.0f - p) + b * p;
}

void ReleaseAll(Registry& r) {
    for (auto* list : {&r.running, &r.added}) {
        for (const auto& s : *list) s->Release();
        list->clear();
    }
}

std::shared_ptr<TweenState> Register(std::shared_ptr<TweenState> s) {
    TweenSystem::EnsureInCurrentScene();
    Registry& r = Reg();
    (r.updating ? r.added : r.running).push_back(s);
    // Room for a Kill of every tween the lists can hold, taken when they
    // have grown (in a call that allocated already), so that a Kill never
    // allocates.
    const std::size_t room = r.running.capacity() + r.added.capacity();
    if (r.killing.capacity() < room) r.killing.reserve(room);
    return s;
}

std::shared_ptr<TweenState> MakeTransformTween(TweenState::Kind kind, Transform& t,
                                               float duration) {
    auto s = std::allocate_shared<TweenState>(BlockPool::Allocator<TweenState>{});
    s->kind = kind;
    s->target = Ref<Object>(&t.gameObject());
    s->transform = &t;
    s->duration = duration;
    return s;
}

}  // namespace

void TweenState::Capture() {
    started = true;
    switch (kind) {
        case Kind::Move:
        case Kind::Jump:
            from = transform->position();
            break;
        case Kind::LocalMove:
            from = transform->localPosition();
            break;
        case Kind::Scale:
        case Kind::Punch:
            from = transform->localScale();
            break;
        case Kind::Alpha:
            fromValue = getter ? getter() : 0.0f;
            break;
        case Kind::Float:
            break;
    }
}

void TweenState::Write(float p, bool last) {
    switch (kind) {
        case Kind::Move:
            transform->SetPosition(Mix(from, to, p));
            break;
        case Kind::LocalMove:
            transform->SetLocalPosition(Mix(from, to, p));
            break;
        case Kind::Scale:
            transform->SetLocalScale(Mix(from, to, p));
            break;
        case Kind::Punch: {
            if (last) {
                transform->SetLocalScale(from);
                break;
            }
            // A sine of `vibrato` whole cycles under a linear decay: it
            // leaves towards from + punch, swings back past the start by
            // `elasticity` of each swing, and settles at the start.
            const float u = std::clamp(p, 0.0f, 1.0f);
            float wave =
                std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(vibrato) * u);
            if (wave < 0.0f) wave *= elasticity;
            transform->SetLocalScale(from + punch * (wave * (1.0f - u)));
            break;
        }
        case Kind::Jump: {
            if (last) {
                transform->SetPosition(to);
                break;
            }
            // Ground track from start to target, plus `jumps` parabolic hops
            // of height `power`, each touching down where the next begins.
            Vec3 pos = Mix(from, to, p);
            const float phase = p * static_cast<float>(jumps);
            const float f = phase - std::floor(phase);
            pos.y += power * 4.0f * f * (1.0f - f);
            transform->SetPosition(pos);
            break;
        }
        case Kind::Float:
        case Kind::Alpha:
            if (setter) setter(last ? toValue : Mix(fromValue, toValue, p));
            break;
    }
}

void TweenState::Advance(float dt) {
    if (!target) {
        // The target is gone: stop without touching it. A routine waiting
        // on the tween is released so it does not wait forever.
        Stop();
        return;
    }
    if (delay > 0.0f) {
        delay -= dt;
        if (delay > 0.0f) return;
        dt = -delay;
        delay = 0.0f;
    }
    if (!started) Capture();
    elapsed += dt;
    const float t = duration > 0.0f ? std::min(elapsed / duration, 1.0f) : 1.0f;
    const bool last = t >= 1.0f;
    const float p = last ? 1.0f : (useCurve ? curve.Evaluate(t) : engine::Evaluate(ease, t));
    Write(p, last);
    if (onUpdate) onUpdate();
    // The update callback may have killed this tween (or its target).
    if (last && !over) Finish(true);
}

void TweenState::Finish(bool runCallbacks) {
    over = true;
    // Moved out first, so that it runs exactly once and may safely drop
    // the last handle to this state or start new tweens.
    auto complete = std::move(onComplete);
    if (runCallbacks && complete) complete();
    done.Complete();
}

void TweenState::Stop() {
    if (over) return;
    over = true;
    done.Complete();
}

void TweenState::Release() {
    onUpdate = nullptr;
    onComplete = nullptr;
    setter = nullptr;
    getter = nullptr;
}

// ---------------------------------------------------------------------------
// Tween

Tween& Tween::SetEase(Ease ease) {
    if (state_) {
        state_->ease = ease;
        state_->useCurve = false;
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (state_ && curve.empty()) {
        // A curve that was never authored would hold the tween at its start
        // and then jump to the end; keep the ease kind instead.
        Log::Error("Tween: the animation curve has no keys; the tween keeps its ease kind");
        return *this;
    }
    if (state_) {
        state_->curve = curve;
        state_->useCurve = true;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (state_ && !state_->started) state_->delay = seconds;
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (state_ && !state_->over) state_->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (state_ && !state_->over) state_->onComplete = std::move(callback);
    return *this;
}

WaitHandle Tween::WaitForCompletion() const {
    return state_ ? state_->done : WaitHandle();
}

bool Tween::IsActive() const {
    return state_ && !state_->over;
}

void Tween::Kill(bool complete) {
    if (!state_ || state_->over) return;
    // Keep the state alive through the callbacks even if they drop `this`.
    auto s = state_;
    if (complete && s->target) {
        if (!s->started) s->Capture();
        s->Write(1.0f, true);
        if (s->onUpdate) s->onUpdate();
        if (!s->over) s->Finish(true);
    } else {
        s->Stop();
    }
}

// ---------------------------------------------------------------------------
// Tweens

Tween Tweens::Move(Transform& t, const Vec3& target, float duration) {
    auto s = MakeTransformTween(TweenState::Kind::Move, t, duration);
    s->to = target;
    return Tween(Register(std::move(s)));
}

Tween Tweens::LocalMove(Transform& t, const Vec3& target, float duration) {
    auto s = MakeTransformTween(TweenState::Kind::LocalMove, t, duration);
    s->to = target;
    return Tween(Register(std::move(s)));
}

Tween Tweens::Scale(Transform& t, float target, float duration) {
    return Scale(t, Vec3(target), duration);
}

Tween Tweens::Scale(Transform& t, const Vec3& target, float duration) {
    auto s = MakeTransformTween(TweenState::Kind::Scale, t, duration);
    s->to = target;
    return Tween(Register(std::move(s)));
}

Tween Tweens::PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato,
                         float elasticity) {
    auto s = MakeTransformTween(TweenState::Kind::Punch, t, duration);
    s->punch = punch;
    s->vibrato = std::max(vibrato, 1);
    s->elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return Tween(Register(std::move(s)));
}

Tween Tweens::Jump(Transform& t, const Vec3& target, float power, int numJumps, float duration) {
    auto s = MakeTransformTween(TweenState::Kind::Jump, t, duration);
    s->to = target;
    s->power = power;
    s->jumps = std::max(numJumps, 1);
    return Tween(Register(std::move(s)));
}

Tween Tweens::Float(Object& target, float from, float to, float duration,
                    std::function<void(float)> setter) {
    auto s = std::allocate_shared<TweenState>(BlockPool::Allocator<TweenState>{});
    s->kind = TweenState::Kind::Float;
    s->target = Ref<Object>(&target);
    s->fromValue = from;
    s->toValue = to;
    s->duration = duration;
    s->setter = std::move(setter);
    return Tween(Register(std::move(s)));
}

Tween Tweens::Alpha(Object& target, std::function<float()> getter,
                    std::function<void(float)> setter, float to, float duration) {
    auto s = std::allocate_shared<TweenState>(BlockPool::Allocator<TweenState>{});
    s->kind = TweenState::Kind::Alpha;
    s->target = Ref<Object>(&target);
    s->getter = std::move(getter);
    s->setter = std::move(setter);
    s->toValue = to;
    s->duration = duration;
    return Tween(Register(std::move(s)));
}

int Tweens::Kill(const Object& target, bool complete) {
    Registry& r = Reg();
    // Collected first: completing one may start or kill others.
    const std::size_t base = r.killing.size();
    for (auto* list : {&r.running, &r.added})
        for (const auto& s : *list)
            if (!s->over && s->target.Is(&target)) r.killing.push_back(s);
    const std::size_t end = r.killing.size();
    int stopped = 0;
    for (std::size_t i = base; i < end; ++i) {
        // A copy: a nested Kill may grow the list.
        const std::shared_ptr<TweenState> s = r.killing[i];
        if (s->over) continue;
        Tween(s).Kill(complete);
        ++stopped;
    }
    r.killing.resize(base);
    return stopped;
}

int Tweens::Kill(const Transform& t, bool complete) {
    return Kill(t.gameObject(), complete);
}

int Tweens::ActiveCount() {
    const Registry& r = Reg();
    int n = 0;
    for (auto* list : {&r.running, &r.added})
        for (const auto& s : *list) n += s->over ? 0 : 1;
    return n;
}

int Tweens::ActiveCount(const Object& target) {
    const Registry& r = Reg();
    int n = 0;
    for (auto* list : {&r.running, &r.added})
        for (const auto& s : *list) n += (!s->over && s->target.Is(&target)) ? 1 : 0;
    return n;
}

void Tweens::UpdateAll(float deltaSeconds) {
    Registry& r = Reg();
    if (r.updating) return;  // a callback called it again; the outer walk covers this frame
    r.updating = true;
    // Runs on every way out, also when a callback throws.
    struct Settle {
        Registry& r;
        ~Settle() {
            r.updating = false;
            if (r.clearRequested) {
                r.clearRequested = false;
                ReleaseAll(r);
                return;
            }
            std::erase_if(r.running, [](const auto& s) {
                if (s->over) s->Release();
                return s->over;
            });
            for (auto& s : r.added)
                if (!s->over) r.running.push_back(std::move(s));
            r.added.clear();
        }
    } settle{r};

    // Indexing, not iterators: nothing is pushed to `running` during the walk
    // (new tweens go to `added`), and Clear only flags it.
    const std::size_t count = r.running.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenState* s = r.running[i].get();
        if (!s->over) s->Advance(deltaSeconds);
    }
}

void Tweens::Clear() {
    Registry& r = Reg();
    for (auto* list : {&r.running, &r.added})
        for (const auto& s : *list) s->Stop();
    if (r.updating) {
        r.clearRequested = true;
        return;
    }
    ReleaseAll(r);
}

// ---------------------------------------------------------------------------
// TweenSystem

namespace {
// The system serving the current scene's tweens, so the lookup happens once
// per scene rather than once per tween.
TweenSystem* g_system = nullptr;
Scene* g_systemScene = nullptr;
}  // namespace

TweenSystem::TweenSystem() = default;

TweenSystem::~TweenSystem() {
    if (g_system == this) {
        g_system = nullptr;
        g_systemScene = nullptr;
    }
    Tweens::Clear();
}

void TweenSystem::Update() {
    Tweens::UpdateAll(Time::deltaTime());
}

void TweenSystem::EnsureInCurrentScene() {
    Scene* scene = Scene::CurrentOrNull();
    if (!scene) return;
    if (g_system && g_systemScene == scene) return;
    TweenSystem* system = scene->GetSystem<TweenSystem>();
    if (!system) system = &scene->AddSystem<TweenSystem>();
    g_system = system;
    g_systemScene = scene;
}

}  // namespace engine
