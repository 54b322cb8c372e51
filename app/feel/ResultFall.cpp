#include "app/feel/ResultFall.h"

#include <algorithm>
#include <cmath>

#include "app/arena/Accessibility.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Check.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "utility/UiBuilder.h"

ResultFall* ResultFall::Add(engine::GameObject& panel, Kind kind, const ResultFallLook& look) {
    const bool confetti = kind == Kind::Confetti;
    // The asset reader refuses an empty list; a look built in code must
    // give its colours too (the struct has none of its own).
    PD_CHECK_USE(!confetti || !look.confettiColors.empty(),
                 "ResultFall: a confetti look needs at least one colour");
    engine::GameObject* layer = UiBuilder::Panel(panel, confetti ? "Confetti" : "Flakes");
    engine::Image* dim = nullptr;
    if (!confetti) {
        dim = UiBuilder::FullScreen(panel, "LossDim", look.lossDim, false);
        dim->transform().SetSiblingIndex(1);
        layer->transform().SetSiblingIndex(2);
    }
    const int count = confetti ? look.confettiCount : look.flakeCount;
    const engine::Vec2 size = confetti ? look.confettiSize : look.flakeSize;
    std::vector<Piece> pieces(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const engine::Color color =
            confetti ? look.confettiColors[static_cast<std::size_t>(i) % look.confettiColors.size()]
                     : look.flakeColor;
        Piece& p = pieces[static_cast<std::size_t>(i)];
        p.image = UiBuilder::Image(*layer, "Piece", engine::Vec2(0.5f, 1.0f), engine::Vec2(0.0f),
                                   size, color, false);
        // Flakes are round; confetti is cut paper.
        if (!confetti) p.image->sprite = engine::Texture::Disc();
        p.image->SetEnabled(false);
    }
    // The still badge shown instead with reduced motion: a disc in the
    // pieces' first colour inside a ring of the second (flakes: one colour),
    // over the card's top edge.
    engine::Image* badge =
        UiBuilder::Image(*layer, "StillBadge", engine::Vec2(0.5f, 1.0f),
                         engine::Vec2(0.0f, -look.badgeTop), engine::Vec2(look.badgeSize),
                         confetti ? look.confettiColors.back() : look.flakeColor, false);
    badge->sprite = engine::Texture::Ring();
    engine::Image* core =
        UiBuilder::Image(badge->gameObject(), "Core", engine::Vec2(0.5f), engine::Vec2(0.0f),
                         engine::Vec2(look.badgeSize * 0.62f),
                         confetti ? look.confettiColors.front() : look.flakeColor, false);
    core->sprite = engine::Texture::Disc();
    badge->gameObject().SetActive(false);
    return layer->AddComponent<ResultFall>([&](ResultFall& f) {
        f.badge_ = &badge->gameObject();
        f.kind = kind;
        f.look = look;
        f.pieces_ = std::move(pieces);
        f.dim_ = dim;
        f.rng_ = look.seed ? look.seed : 1u;
    });
}

int ResultFall::visiblePieces() const {
    if (!isActiveAndEnabled()) return 0;
    int n = 0;
    for (const Piece& p : pieces_) n += p.image->enabled() ? 1 : 0;
    return n;
}

float ResultFall::Next() {
    // xorshift32, this effect's own.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ResultFall::OnEnable() {
    Restart();
}

void ResultFall::Restart() {
    elapsed_ = 0.0f;
    still_ = Accessibility::ReducedMotion();
    if (badge_) badge_->SetActive(still_);
    const bool confetti = kind == Kind::Confetti;
    const FloatRange& speed = confetti ? look.confettiSpeed : look.flakeSpeed;
    for (Piece& p : pieces_) {
        p.u = Next();
        // Flakes are spread over the whole height from the start; confetti
        // enters from the top edge over the spread.
        p.delay = confetti ? Next() * look.confettiSpread : -Next() * 30.0f;
        p.speed = speed.Get(Next());
        p.phase = Next() * 6.2831853f;
        p.image->SetEnabled(false);
    }
    if (dim_) {
        engine::Color c = look.lossDim;
        c.a = 0.0f;
        dim_->SetColor(c);
    }
    Update();
}

void ResultFall::Update() {
    const float t = elapsed_;
    elapsed_ += engine::Time::deltaTime();
    const bool confetti = kind == Kind::Confetti;
    const engine::Vec2 size = confetti ? look.confettiSize : look.flakeSize;
    const float sway = confetti ? look.confettiSway : look.flakeSway;
    // Pieces stay wholly on the panel: they appear at its top edge and go
    // at its bottom one.
    const engine::Vec2 area = GetComponent<engine::RectTransform>()->size() - size;
    for (Piece& p : pieces_) {
        if (still_) {
            p.image->SetEnabled(false);
            continue;
        }
        float fallen = (t - p.delay) * p.speed;
        if (!confetti && fallen >= 0.0f) fallen = std::fmod(fallen, area.y + size.y);
        if (fallen < 0.0f || fallen > area.y) {
            p.image->SetEnabled(false);
            continue;
        }
        const float swing = std::sin(p.phase + t * (confetti ? 3.0f : 1.2f));
        const float x = std::clamp(p.u * area.x + sway * swing, 0.0f, std::max(area.x, 0.0f));
        engine::Vec2 drawn = size;
        // A confetti piece flips about its vertical axis as it falls.
        if (confetti) drawn.x *= std::abs(std::cos(p.phase + t * 3.14159265f * look.confettiSpin));
        // Anchored at the panel's top left corner, by the piece's own.
        p.image->GetComponent<engine::RectTransform>()->Place(
            engine::Vec2(0.0f, 1.0f), engine::Vec2(x + (size.x - drawn.x) * 0.5f, -fallen), drawn);
        p.image->SetEnabled(true);
    }
    if (dim_) {
        engine::Color c = look.lossDim;
        // Reduced motion: the dimming eases in over half the time.
        const float ease = look.lossDimDuration * (still_ ? 0.5f : 1.0f);
        c.a *= ease > 0.0f ? std::min(t / ease, 1.0f) : 1.0f;
        dim_->SetColor(c);
    }
}
