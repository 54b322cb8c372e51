#include "app/players/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "combatants/AI.h"
#include "combatants/Player.h"
#include "combatants/Trajectory.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "flow/SharedVariables.h"
#include "flow/UIManager.h"
#include "projectiles/Multiplier.h"
#include "projectiles/MultiplierGenerator.h"
#include "stickmen/Humanoid.h"
#include "stickmen/StickmanFactory.h"

using engine::Vec3;

namespace {
bool Visible(const engine::Ref<engine::Button>& b) {
    return b && b->gameObject().activeInHierarchy();
}
glm::vec2 Centre(const engine::Button& b) {
    auto* rt = b.GetComponent<engine::RectTransform>();
    return rt->screenRect().center();
}
}  // namespace

void AutoplayBot::Tap(glm::vec2 p) {
    steps_.push_back({engine::PointerEventType::Down, p});
    steps_.push_back({engine::PointerEventType::Up, p});
}

void AutoplayBot::BeforeFrame(const Arena& arena) {
    // Frames of the current level's play, this one included.
    const bool playing =
        GameManager::Instance().didLevelStart() && !SharedVariables::DidGameFinished;
    startFrames_ = playing ? startFrames_ + 1 : 0;
    if (!steps_.empty()) {
        Step s = steps_.front();
        steps_.pop_front();
        if (s.wait) return;
        switch (s.type) {
            case engine::PointerEventType::Down:
                engine::Input::PushPointerDown(s.position);
                break;
            case engine::PointerEventType::Move:
                engine::Input::PushPointerMove(s.position);
                break;
            case engine::PointerEventType::Up:
                engine::Input::PushPointerUp(s.position);
                break;
        }
        return;
    }
    if (UIManager::Instance().IsFading()) return;
    // A person takes a moment before each decision.
    if (idleFrames_ > 0) {
        --idleFrames_;
        return;
    }
    if (Visible(arena.tapToPlay)) {
        Tap(Centre(*arena.tapToPlay));
        idleFrames_ = 20;
        return;
    }
    // A result is read before the button is pressed.
    for (const auto* button : {&arena.nextButton, &arena.retryButton}) {
        if (!Visible(*button)) continue;
        if (++resultFrames_ < kResultReadFrames) return;
        resultFrames_ = 0;
        Tap(Centre(**button));
        idleFrames_ = 30;
        return;
    }
    if (!playing) return;
    // Reading the screen before the first drag of a level.
    if (startFrames_ <= skill_.firstShotDelayFrames) return;
    if (arena.player && arena.player->canShoot && PlanShot(arena)) {
        ++shots_;
        idleFrames_ = static_cast<int>(Uniform(skill_.restFramesMin, skill_.restFramesMax));
    }
}

bool AutoplayBot::PlanShot(const Arena& arena) {
    Player& player = *arena.player;
    Trajectory* traj = player.trajectory.get();
    if (!traj || !traj->end) return false;
    engine::Transform* anchor = traj->end->transform().parent();
    if (!anchor) return false;
    const Vec3 aimFrom = anchor->position();
    const Vec3 base = player.transform().position();
    const float stepSeconds = engine::Time::fixedDeltaTime();
    const int reactionFrames = Frames(skill_.reactionFramesMin, skill_.reactionFramesMax);
    const int moves = Frames(skill_.dragFramesMin, skill_.dragFramesMax);

    // Candidates with a score; the best one is aimed at.
    Vec3 best = aimFrom;
    float bestScore = -1.0f;
    auto consider = [&](const Vec3& p, float score) {
        score += Uniform(0.0f, skill_.scoreJitter);
        if (score > bestScore) {
            bestScore = score;
            best = p;
        }
    };
    const auto humanoids = engine::Scene::Current().FindObjectsOfType<Humanoid>();
    // From the look to the release: the reaction, the press, the drag.
    const float gestureSeconds = static_cast<float>(reactionFrames + moves + 2) / 60.0f;
    for (Humanoid* h : humanoids) {
        if (h->isDead() || h->gameObject().pendingRemoval()) continue;
        Vec3 p = h->transform().position();
        if (!h->owner) {
            // Crowds first: count neutrals nearby, lead the walker.
            int near = 0;
            for (Humanoid* o : humanoids)
                if (!o->owner && engine::Distance(o->transform().position(), p) < 1.6f) ++near;
            float speed = h->travelSpeed / std::max(stepSeconds, 1e-4f);
            Vec3 lead =
                p + h->targetDirection() * speed * ((0.8f + gestureSeconds) * skill_.leadFactor);
            if (std::abs(lead.x) > 4.8f) continue;
            consider(lead, static_cast<float>(near));
        } else if (h->owner.get() == static_cast<User*>(arena.ai)) {
            // Enemy runners close to home are a threat worth a crush.
            float d = engine::Distance(p, base);
            if (skill_.threatWeight > 0.0f && d < skill_.threatRange)
                consider(p + h->targetDirection() * 2.5f,
                         skill_.threatWeight * (2.5f + (skill_.threatRange - d) * 0.4f));
        }
    }
    for (const auto& g : MultiplierGenerator::Instance().generated())
        if (g) consider(g->transform().position(), skill_.gateScore);
    // Each pair of draws below is taken second coordinate first, in
    // statements of their own: the order of a call's arguments is left to
    // the compiler, and a seeded run must play the same with any of them.
    if (bestScore < 0.0f) {
        const float z = Uniform(-2.0f, 3.0f);
        const float x = Uniform(-3.0f, 3.0f);
        consider(Vec3(x, 0.0f, z), 0.0f);
    }
    // A hand is not exact.
    const float noiseZ = Uniform(-skill_.aimNoise, skill_.aimNoise);
    const float noiseX = Uniform(-skill_.aimNoise, skill_.aimNoise);
    best += Vec3(noiseX, 0.0f, noiseZ);

    // Pixels of drag for the world offset, as the player turns them back.
    const float unitsPerPixel = player.UnitsPerPixel();
    if (unitsPerPixel <= 0.0f) return false;
    glm::vec2 total((best.x - aimFrom.x) / unitsPerPixel, (best.z - aimFrom.z) / unitsPerPixel);
    glm::ivec2 screen = engine::Input::screenSize();
    const float pressY = Uniform(0.2f, 0.35f);
    const float pressX = Uniform(0.35f, 0.65f);
    glm::vec2 p(screen.x * pressX, screen.y * pressY);
    for (int i = 0; i < reactionFrames; ++i)
        steps_.push_back({engine::PointerEventType::Move, p, true});
    steps_.push_back({engine::PointerEventType::Down, p});
    // One quiet frame: the press is taken before the drag listener attaches.
    steps_.push_back({engine::PointerEventType::Move, p});
    for (int i = 1; i <= moves; ++i) {
        glm::vec2 q = p + total * (static_cast<float>(i) / moves);
        steps_.push_back({engine::PointerEventType::Move, q});
    }
    glm::vec2 last = p + total;
    steps_.push_back({engine::PointerEventType::Up, last});
    return true;
}

namespace {

// The profiles the balance simulator compares. How casual was set is written
// down in docs/balance.md; novice and expert bracket it. Fields left out keep
// the default skill's values.
const BotSkill kProfiles[] = {
    {.name = "novice",
     .reactionFramesMin = 24,  // 0.4 .. 0.7 s from the look to the press
     .reactionFramesMax = 42,
     .restFramesMin = 90.0f,
     .restFramesMax = 210.0f,
     .dragFramesMin = 24,  // held 0.43 .. 0.63 s
     .dragFramesMax = 36,
     .aimNoise = 2.4f,
     .scoreJitter = 3.0f,
     .leadFactor = 0.0f,
     .threatWeight = 0.0f,
     .gateScore = 1.0f},
    {.name = "casual",
     .reactionFramesMin = 18,  // 0.3 .. 0.5 s
     .reactionFramesMax = 30,
     .restFramesMin = 60.0f,  // 1 .. 2.5 s
     .restFramesMax = 150.0f,
     .dragFramesMin = 16,  // held 0.3 .. 0.5 s
     .dragFramesMax = 28,
     .aimNoise = 1.6f,
     .scoreJitter = 1.2f,
     .leadFactor = 0.5f,
     .threatRange = 7.0f,
     .threatWeight = 0.7f},
    {.name = "expert",
     .reactionFramesMin = 8,  // 0.13 .. 0.23 s
     .reactionFramesMax = 14,
     .restFramesMin = 20.0f,
     .restFramesMax = 45.0f,
     .dragFramesMin = 6,
     .dragFramesMax = 8,
     .aimNoise = 0.5f,
     .scoreJitter = 0.3f,
     .threatWeight = 1.2f},
};

}  // namespace

BotSkill BotSkill::Novice() {
    return kProfiles[0];
}
BotSkill BotSkill::Casual() {
    return kProfiles[1];
}
BotSkill BotSkill::Expert() {
    return kProfiles[2];
}

std::optional<BotSkill> BotSkill::Named(std::string_view name) {
    if (name == "default") return Default();
    for (const BotSkill& s : kProfiles)
        if (s.name == name) return s;
    return std::nullopt;
}
