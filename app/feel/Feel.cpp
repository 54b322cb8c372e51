#include "app/feel/Feel.h"

#include "app/arena/Arena.h"
#include "app/arena/ArenaConfig.h"
#include "app/feel/BallSquash.h"
#include "app/feel/BaseHitFeedback.h"
#include "app/feel/BlobShadows.h"
#include "app/feel/LevelBanner.h"
#include "app/feel/ResultFall.h"
#include "app/feel/WaitingBallFeedback.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/EdgeGlow.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/TrailingBar.h"
#include "utility/UiBuilder.h"

namespace {

// The user's bar eases instead of jumping: its fill leaves the user's
// immediate list for a trailing bar over it and the trail image.
void AddTrailingBar(User& user, engine::Image* fill, engine::Image* trail,
                    const HealthBarLook& look) {
    if (!fill || !trail) return;
    std::erase_if(user.healthBarImages, [&](const auto& image) { return image.Is(fill); });
    trail->SetColor(look.trailColor);
    TrailingBar* bar = fill->gameObject().AddComponent<TrailingBar>([&](TrailingBar& b) {
        b.front = fill;
        b.trail = trail;
        b.easeDuration = look.easeDuration;
        b.trailDelay = look.trailDelay;
        b.trailDuration = look.trailDuration;
    });
    bar->Snap(fill->fillAmount());
    user.healthBars.emplace_back(bar);
}

// The player's waiting ball: its ready pop and ring, its "not yet" shake.
// The computer's ball keeps its plain pulse.
void AddWaitingBallFeedback(engine::GameObject& root, Player& player, engine::Camera* camera,
                            const FeelSettings& feel) {
    if (!player.ballVisual || player.ballVisual->transform().children().empty()) return;
    engine::GameObject* ringGo = engine::CreateObject("ReadyRing", &root.transform());
    auto* ring = ringGo->AddComponent<engine::SpriteRenderer>([](engine::SpriteRenderer& r) {
        r.SetSprite(engine::Texture::Ring());
        r.billboard = true;
    });
    root.AddComponent<WaitingBallFeedback>([&](WaitingBallFeedback& w) {
        w.ready = feel.ready;
        w.notYet = feel.notYet;
        w.user = &player;
        w.drawn = &player.ballVisual->transform().children().front()->gameObject();
        w.ring = ring;
        w.camera = camera;
    });
}

}  // namespace

void AddFeel(engine::Scene& scene, const Arena& arena, const ArenaConfig& config) {
    const FeelSettings& feel = config.feel;
    engine::GameObject* root = engine::CreateObject("Feel");
    root->AddComponent<BlobShadows>([&](BlobShadows& s) {
        s.look = feel.shadows;
        s.ballRadius = config.ball.visualSize * 0.5f;
    });
    root->AddComponent<BallSquash>([&](BallSquash& s) {
        s.look = feel.squash;
        s.visualSize = config.ball.visualSize;
    });

    if (arena.player) AddWaitingBallFeedback(*root, *arena.player, arena.camera, feel);

    const Panels& panels = arena.panels;
    if (arena.player)
        AddTrailingBar(*arena.player, panels.playerHealthFill, panels.playerHealthTrail,
                       feel.healthBar);
    if (arena.ai)
        AddTrailingBar(*arena.ai, panels.aiHealthFill, panels.aiHealthTrail, feel.healthBar);

    // The duel's own layer on the canvas, for what runs on the game's clock:
    // over the gameplay and tutorial panels, under the tap-to-play, result,
    // pause and settings panels and the fade (later siblings draw over
    // earlier ones), so a pause freezes it under the veil, not over it.
    int duelLayer =
        panels.tutorialHint ? panels.tutorialHint->transform().GetSiblingIndex() + 1 : -1;
    auto inDuelLayer = [&](engine::GameObject& go) {
        if (duelLayer >= 0) go.transform().SetSiblingIndex(duelLayer++);
    };

    if (arena.canvas) {
        const UiLabel& l = feel.banner.label;
        engine::Text* line = UiBuilder::Text(*arena.canvas, "LevelBanner", l.anchor, l.position,
                                             l.size, "", l.fontSize, feel.banner.color);
        line->gameObject().AddComponent<LevelBanner>([&](LevelBanner& b) {
            b.look = feel.banner;
            b.text = line;
        });
        inDuelLayer(line->gameObject());
    }
    if (panels.win) ResultFall::Add(*panels.win, ResultFall::Kind::Confetti, feel.result);
    if (panels.lose) ResultFall::Add(*panels.lose, ResultFall::Kind::Flakes, feel.result);

    // Over the duel, the banner included.
    engine::EdgeGlow* flash = nullptr;
    if (arena.canvas) {
        engine::GameObject* go = engine::CreateObject("HitFlash", &arena.canvas->transform());
        go->AddComponent<engine::RectTransform>()->Stretch();
        inDuelLayer(*go);
        flash = go->AddComponent<engine::EdgeGlow>([&](engine::EdgeGlow& g) {
            g.SetColor(feel.baseHit.flashColor);
            g.SetWidth(feel.baseHit.flashWidth);
            g.raycastTarget = false;
        });
    }
    BaseHitFeedback* hit = root->AddComponent<BaseHitFeedback>([&](BaseHitFeedback& h) {
        h.look = feel.baseHit;
        h.camera = arena.camera;
        h.flash = flash;
    });
    BaseHitFeedback::AddRestoreSystem(scene, *hit);
}
