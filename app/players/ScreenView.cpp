/*
 * Builds, from the live scene, the small set of facts a person could read off the screen, and
 * turns it into JSON for the page. LookAtScreen passes each object through two filters, Drawn for
 * whether it is shown and OnScreen for where the camera puts it, and whatever fails either one
 * leaves no trace in the view. Nothing is kept between calls, so each view describes only the
 * moment it was taken.
 */
#include "app/players/ScreenView.h"

#include <nlohmann/json.hpp>

#include "app/arena/Arena.h"
#include "combatants/Player.h"
#include "combatants/Trajectory.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "flow/SharedVariables.h"
#include "flow/UIManager.h"
#include "projectiles/Multiplier.h"
#include "projectiles/MultiplierGenerator.h"
#include "stickmen/Humanoid.h"

namespace {

// Where the camera draws `world`, when that is in front of it and inside the
// screen.
std::optional<glm::vec2> OnScreen(const engine::Camera& camera, const engine::Vec3& world,
                                  glm::ivec2 size) {
    // A point behind the camera can still project to an x and y inside the screen, so depth is
    // tested first. The negated comparison also turns away a NaN depth.
    const engine::Vec3 p = camera.WorldToScreenPoint(world);
    if (!(p.z > camera.nearClipPlane)) return std::nullopt;
    if (p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(size.x) ||
        p.y > static_cast<float>(size.y))
        return std::nullopt;
    return glm::vec2(p.x, p.y);
}

bool Drawn(const engine::GameObject& go) {
    // An object marked for removal can still be found in the scene, so being active is not enough.
    return go.activeInHierarchy() && !go.pendingRemoval();
}

}  // namespace

ScreenView LookAtScreen(const Arena& arena) {
    ScreenView v;
    // Without a camera the view stays at its defaults: size 0 by 0, no duel and empty lists.
    if (!arena.camera) return v;
    const engine::Camera& camera = *arena.camera;
    v.size = {camera.pixelWidth(), camera.pixelHeight()};
    const bool fading = UIManager::Instance().IsFading();
    if (!fading) {
        // The order decides which button is reported when several are drawn: the first match ends
        // the loop.
        const std::pair<const engine::Ref<engine::Button>*, const char*> buttons[] = {
            {&arena.tapToPlay, "play"}, {&arena.nextButton, "next"}, {&arena.retryButton, "retry"}};
        for (const auto& [button, name] : buttons) {
            if (!*button || !Drawn((*button)->gameObject())) continue;
            v.button = name;
            v.buttonAt = (*button)->GetComponent<engine::RectTransform>()->screenRect().center();
            break;
        }
    }
    // This depends on the button search above having run, since a button on screen means a panel
    // covers the level. The lists below are filled even when this is false, so readers must check
    // `duel` themselves.
    v.duel = !fading && v.button.empty() && GameManager::Instance().didLevelStart() &&
             !SharedVariables::DidGameFinished;

    for (Humanoid* h : engine::Scene::Current().FindObjectsOfType<Humanoid>()) {
        // A stickman with an owner belongs to a side and is no longer neutral.
        if (h->owner || h->isDead() || !Drawn(h->gameObject())) continue;
        if (auto p = OnScreen(camera, h->transform().position(), v.size)) v.neutrals.push_back(*p);
    }
    for (const auto& g : MultiplierGenerator::Instance().generated()) {
        if (!g || g->isUsed() || !Drawn(g->gameObject())) continue;
        if (auto p = OnScreen(camera, g->transform().position(), v.size)) v.gates.push_back(*p);
    }
    if (const Player* player = arena.player) {
        const Trajectory* aim = player->trajectory.get();
        if (aim && aim->isActive && aim->indicator && Drawn(aim->indicator->gameObject()))
            v.ring = OnScreen(camera, aim->indicator->transform().position(), v.size);
        if (player->ballVisual && Drawn(*player->ballVisual)) {
            v.ball = OnScreen(camera, player->ballVisual->transform().position(), v.size);
            // The fill is set even when the ball's centre is off screen and `ball` stays empty.
            v.ballFill = player->ballVisual->transform().localScale().x;
        }
    }
    return v;
}

std::string ScreenViewJson(const ScreenView& v) {
    using nlohmann::json;
    const float h = static_cast<float>(v.size.y);
    // Flips y from bottom-left to top-left: on a screen 800 high, y 200 becomes 600.
    auto point = [h](glm::vec2 p) { return json::array({p.x, h - p.y}); };
    auto points = [&](const std::vector<glm::vec2>& ps) {
        json out = json::array();
        for (glm::vec2 p : ps) out.push_back(point(p));
        return out;
    };
    json j{{"size", {v.size.x, v.size.y}},
           {"duel", v.duel},
           {"button", v.button.empty() ? json(nullptr) : json(v.button)},
           {"buttonAt", v.button.empty() ? json(nullptr) : point(v.buttonAt)},
           {"neutrals", points(v.neutrals)},
           {"gates", points(v.gates)},
           {"ring", v.ring ? point(*v.ring) : json(nullptr)},
           {"ball", v.ball ? point(*v.ball) : json(nullptr)},
           {"ballFill", v.ballFill}};
    return j.dump();
}
