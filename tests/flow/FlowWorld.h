#pragma once
// A small game-flow world for the flow tests: the game's own panels (one of
// every type, the fade image on top and the two result texts, all built by
// BuildPanels with the shipped layout; the panels start hidden), the game
// and level managers on one object, and an optional level manager with
// numbered levels. Settings live in memory and the static level state is
// cleared on entry and exit.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Message.h"
#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/PanelBuilder.h"
#include "flow/SharedVariables.h"
#include "flow/UIManager.h"
#include "support/ShippedArena.h"
#include "utility/Strings.h"

namespace flowtest {

inline void ClearFlowStatics() {
    GameManager::OnLevelResetEvent.Clear();
    GameManager::OnLevelStartEvent.Clear();
    GameManager::OnLevelCompleteEvent.Clear();
    GameManager::OnLevelCompleteWithWinnerEvent.Clear();
    SharedVariables::DidGameFinished = false;
    SharedVariables::LastWinner.reset();
}

inline engine::GameObject* UiObject(const std::string& name, engine::Transform* parent) {
    engine::GameObject* go = engine::CreateObject(name, parent);
    go->AddComponent<engine::RectTransform>()->Stretch();
    return go;
}

class FlowWorld {
public:
    static constexpr PanelType PanelTypes[] = {PanelType::TapToPlay, PanelType::Gameplay,
                                               PanelType::Win, PanelType::Lose,
                                               PanelType::Tutorial};

    FlowWorld() {
        engine::Settings::UseMemory();
        // The panels' texts in English, as the game ships them.
        std::string error;
        EXPECT_TRUE(
            Strings::Load(std::string(PAINTDUEL_SOURCE_DIR) + "/assets/strings", "en", error))
            << error;
        ClearFlowStatics();
        engine::Input::SetScreenSize({768, 1024});
        scene = std::make_unique<engine::Scene>();

        const Panels built =
            BuildPanels(ShippedArena().panels, engine::Color(0.2f, 0.5f, 1.0f, 1.0f),
                        engine::Color(1.0f, 0.55f, 0.1f, 1.0f));
        canvas = built.canvas;
        ui = built.manager;
        panels = ui->panels;
        fade = ui->fadeImage.get();
        winText = ui->winLevelText.get();
        loseText = ui->loseLevelText.get();

        managers = engine::CreateObject("Managers");
        game = managers->AddComponent<GameManager>();
    }

    ~FlowWorld() {
        scene.reset();
        ClearFlowStatics();
    }

    // Adds the level manager with `count` levels; level i has
    // aiMultiplierChance i, so LevelIndex tells them apart. Its first level
    // change runs in the next frame.
    LevelManager* AddLevelManager(int count) {
        levels.clear();
        for (int i = 0; i < count; ++i) {
            auto level = std::make_shared<LevelObject>();
            level->aiMultiplierChance = static_cast<float>(i);
            levels.push_back(level);
        }
        levelManager =
            managers->AddComponent<LevelManager>([&](LevelManager& m) { m.levels = levels; });
        return levelManager;
    }

    static int LevelIndex(const LevelManager::LevelRef& level) {
        return level ? static_cast<int>(level->aiMultiplierChance) : -1;
    }

    engine::GameObject* Find(PanelType type) const {
        for (const Panel& p : panels)
            if (p.panelType == type) return p.panelObject.get();
        return nullptr;
    }

    // Types of the panels whose own active flag is on.
    std::set<PanelType> Visible() const {
        std::set<PanelType> out;
        for (const Panel& p : panels)
            if (p.panelObject->activeSelf()) out.insert(p.panelType);
        return out;
    }

    void Frame() { scene->Frame(1.0f / 60.0f); }
    void Advance(float seconds) { scene->Advance(seconds); }

    std::unique_ptr<engine::Scene> scene;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* managers = nullptr;
    std::vector<Panel> panels;
    engine::Image* fade = nullptr;
    engine::Text* winText = nullptr;
    engine::Text* loseText = nullptr;
    UIManager* ui = nullptr;
    GameManager* game = nullptr;
    LevelManager* levelManager = nullptr;
    std::vector<LevelManager::LevelRef> levels;
};

// Counts the sends of a channel without arguments while it lives.
class SendCounter {
public:
    explicit SendCounter(Message<>& channel, std::function<void()> onSend = {})
        : channel_(channel), listener_([this, onSend] {
              ++count;
              if (onSend) onSend();
          }) {
        channel_.AddListener(listener_);
    }
    ~SendCounter() { channel_.RemoveListener(listener_); }
    int count = 0;

private:
    Message<>& channel_;
    Listener<> listener_;
};

}  // namespace flowtest
