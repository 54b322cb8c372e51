#include "app/players/PersonPacedPlayer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/platform/Input.h"
#include "engine/runtime/Random.h"

namespace {
// A tap on a button: the finger rests this long.
constexpr double kTapSeconds = 0.1;
// The finger closes on where it is headed with this time constant, no
// faster than kFingerSpeed screen widths a second (a quick flick).
constexpr float kFingerLag = 0.07f;
constexpr float kFingerSpeed = 4.0f;
// Seen ring movements over less finger movement than this share of the
// screen's width teach nothing about the feel.
constexpr float kLearnSpan = 0.01f;
// Sight is kept this long (seconds).
constexpr double kMemory = 1.0;
}  // namespace

PersonPacedPlayer::PersonPacedPlayer(std::uint32_t seed, PersonHabits habits)
    : rng_(seed), habits_(habits) {
    read_ = Uniform(habits_.readMin, habits_.readMax);
    sight_ = Uniform(habits_.sightMin, habits_.sightMax);
}

float PersonPacedPlayer::Uniform(float a, float b) {
    return engine::UniformFloat(rng_, a, b);
}

float PersonPacedPlayer::Gaussian() {
    // Box-Muller from two draws of our own source, each in its own
    // statement so the order of the draws is fixed.
    const float u = Uniform(1e-6f, 1.0f);
    const float w = Uniform(0.0f, 1.0f);
    return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * w);
}

void PersonPacedPlayer::BeforeFrame(const Arena& arena, float dt) {
    const ScreenView v = LookAtScreen(arena);
    screen_ = glm::vec2(std::max(v.size.x, 1), std::max(v.size.y, 1));
    // What the eyes take in now, with the finger as it was when the picture
    // was made.
    samples_.push_back({now_, v.ring, finger_});
    while (!samples_.empty() && samples_.front().time < now_ - kMemory) samples_.pop_front();

    if (tapUpAt_ >= 0.0 && now_ >= tapUpAt_) {
        engine::Input::PushPointerUp(tapAt_);
        tapUpAt_ = -1.0;
    } else if (held_) {
        // A gesture under way is finished whatever the screen does meanwhile.
        Drag(dt);
    } else if (!v.duel) {
        duelSince_ = -1.0;
        ReadButton(v);
    } else {
        buttonSeen_ = -1.0;
        if (duelSince_ < 0.0) {
            duelSince_ = now_;
            lookAt_ = now_ + read_;
            pressAt_ = lookAt_ + Uniform(habits_.reactionMin, habits_.reactionMax);
        }
        if (lookAt_ >= 0.0 && now_ >= lookAt_) {
            target_ = PickTarget(v);
            lookAt_ = -1.0;
        }
        if (lookAt_ < 0.0 && now_ >= pressAt_) Press();
    }
    now_ += dt;
}

void PersonPacedPlayer::ReadButton(const ScreenView& v) {
    if (v.button.empty()) {
        buttonSeen_ = -1.0;
        return;
    }
    if (buttonSeen_ < 0.0) {
        buttonSeen_ = now_ + Uniform(habits_.buttonReadMin, habits_.buttonReadMax);
        return;
    }
    if (now_ < buttonSeen_) return;
    tapAt_ = v.buttonAt;
    engine::Input::PushPointerDown(tapAt_);
    tapUpAt_ = now_ + kTapSeconds;
    buttonSeen_ = -1.0;
}

glm::vec2 PersonPacedPlayer::PickTarget(const ScreenView& v) {
    const float radius = habits_.crowdRadius * screen_.x;
    // The middle of the field when nothing grey is in sight.
    glm::vec2 best(0.5f * screen_.x, 0.55f * screen_.y);
    float bestScore = -1.0f;
    for (glm::vec2 p : v.neutrals) {
        glm::vec2 sum(0.0f);
        int count = 0;
        for (glm::vec2 q : v.neutrals) {
            if (glm::distance(p, q) > radius) continue;
            sum += q;
            ++count;
        }
        const float score = static_cast<float>(count) + Uniform(0.0f, 0.5f);
        if (score > bestScore) {
            bestScore = score;
            best = sum / static_cast<float>(count);
        }
    }
    for (glm::vec2 g : v.gates) {
        const float score = habits_.gateWorth + Uniform(0.0f, 0.5f);
        if (score > bestScore) {
            bestScore = score;
            best = g;
        }
    }
    const float errorY = Gaussian();
    const float errorX = Gaussian();
    return best + glm::vec2(errorX, errorY) * (habits_.aimError * screen_.x);
}

void PersonPacedPlayer::Press() {
    // The thumb comes down somewhere in the lower middle of the screen.
    const float y = Uniform(0.18f, 0.32f);
    const float x = Uniform(0.4f, 0.6f);
    finger_ = fingerStart_ = glm::vec2(x * screen_.x, y * screen_.y);
    engine::Input::PushPointerDown(finger_);
    held_ = true;
    pressTime_ = now_;
    hold_ = Uniform(habits_.holdMin, habits_.holdMax);
    ringStart_.reset();
    ++presses_;
}

const PersonPacedPlayer::Sample* PersonPacedPlayer::Seen() const {
    for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
        if (it->time > now_ - sight_) continue;
        return it->time > pressTime_ ? &*it : nullptr;
    }
    return nullptr;
}

void PersonPacedPlayer::Drag(float dt) {
    const double held = now_ - pressTime_;
    const Sample* seen = Seen();
    glm::vec2 desired = finger_;
    bool onTarget = false;
    if (seen && seen->ring) {
        const glm::vec2 ring = *seen->ring;
        if (!ringStart_) {
            ringStart_ = ring;
            ringHome_ = ring;
            fingerAtRingStart_ = seen->finger;
        }
        // The feel: how far the ring went for how far the finger went, over
        // the same stretch of time.
        const glm::vec2 moved = seen->finger - fingerAtRingStart_;
        const glm::vec2 went = ring - *ringStart_;
        for (int a = 0; a < 2; ++a) {
            if (std::abs(moved[a]) < kLearnSpan * screen_.x) continue;
            const float ratio = went[a] / moved[a];
            if (ratio > 0.02f && ratio < 60.0f) gain_[a] = 0.5f * gain_[a] + 0.5f * ratio;
        }
        desired = seen->finger + (target_ - ring) / gain_;
        onTarget = glm::distance(ring, target_) < habits_.onTarget * screen_.x;
    } else if (ringHome_) {
        // Not seen yet (or no ring at all: a press in the cooldown): the
        // finger goes where experience says the ring will follow.
        desired = fingerStart_ + (target_ - *ringHome_) / gain_;
    }
    // Keep the finger on the screen.
    desired = glm::clamp(desired, glm::vec2(1.0f), screen_ - 1.0f);
    glm::vec2 step = (desired - finger_) * (1.0f - std::exp(-dt / kFingerLag));
    const float most = kFingerSpeed * screen_.x * dt;
    if (glm::length(step) > most) step *= most / glm::length(step);
    if (glm::length(step) >= 0.5f) {
        finger_ += step;
        engine::Input::PushPointerMove(finger_);
    }
    if (held >= hold_ || (onTarget && held >= habits_.holdMin)) Release();
}

void PersonPacedPlayer::Release() {
    engine::Input::PushPointerUp(finger_);
    held_ = false;
    if (!ringStart_) ++pressesWithoutRing_;
    pressAt_ = now_ + Uniform(habits_.rhythmMin, habits_.rhythmMax);
    lookAt_ = pressAt_ - Uniform(habits_.reactionMin, habits_.reactionMax);
}
