#pragma once
// A fixture for tests that play the real arena (assets/) as a person does:
// presses and releases go through the pointer queue, one frame of 1/60 s
// each. SetUp opens the session; WaitForTapToPlay and StartLevel bring it to
// the first moment a press on the open arena fires.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "combatants/Player.h"
#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "projectiles/Ball.h"
#include "support/ArenaSession.h"

class ArenaSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        ArenaSessionDef def;
        def.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        std::string error;
        session = ArenaSession::Create(def, error);
        ASSERT_TRUE(session) << error;
    }
    void TearDown() override {
        session.reset();
        engine::Input::Reset();
        engine::Log::SetTerminalEnabled(true);
    }

    // Runs frames until the tap-to-play button is shown.
    void WaitForTapToPlay() {
        engine::Button* tap = session->arena().tapToPlay.get();
        ASSERT_NE(tap, nullptr);
        for (int i = 0; i < 300 && !tap->gameObject().activeInHierarchy(); ++i) Frame();
        ASSERT_TRUE(tap->gameObject().activeInHierarchy()) << "tap-to-play shown";
    }
    // Presses tap-to-play and runs past the first cooldown, so that any press
    // on the arena would fire; sets `player`.
    void StartLevel() {
        Tap(*session->arena().tapToPlay);
        ASSERT_TRUE(GameManager::Instance().didLevelStart());
        player = session->arena().player;
        for (int i = 0; i < 600 && !player->canShoot; ++i) Frame();
        ASSERT_TRUE(player->canShoot);
    }

    void Frame() { session->scene().Frame(1.0f / 60.0f); }
    // A press and a release at `p` (screen pixels), a frame each.
    void Tap(engine::Vec2 p) {
        engine::Input::PushPointerDown(p);
        Frame();
        engine::Input::PushPointerUp(p);
        Frame();
    }
    // A tap on the middle of a shown control.
    void Tap(const engine::Component& c) {
        ASSERT_TRUE(c.gameObject().activeInHierarchy()) << c.gameObject().name() << " shown";
        Tap(c.GetComponent<engine::RectTransform>()->screenRect().center());
    }
    engine::Vec2 Middle() const { return engine::Vec2(engine::Input::screenSize()) * 0.5f; }
    std::size_t Balls() const { return session->scene().FindObjectsOfType<Ball>().size(); }

    std::unique_ptr<ArenaSession> session;
    Player* player = nullptr;
};
