/*
 * Each pointer helper queues an event in the static Input and then runs one frame, so a test can
 * check the outcome as soon as the helper returns. Recorders attached through Record append to one
 * shared list, which therefore keeps the order of callbacks across objects. Input outlives a
 * single test, so it is reset both before and after each one.
 */
#pragma once
// A scene with one canvas laid out on the game's 1536 x 2048 reference,
// helpers to add images and to drive the pointer through whole frames, and a
// recorder of pointer callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using engine::Vec2;

// Records every pointer callback as "<object>:<event>" with its data.
class Recorder : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerClickHandler,
                 public engine::DragHandler,
                 public engine::PointerExitHandler {
public:
    // Not owned. While it is null nothing is noted, though drag deltas are still collected.
    std::vector<std::string>* log = nullptr;
    std::vector<Vec2> dragDeltas;
    void Note(const char* what) {
        if (log) log->push_back(gameObject().name() + ":" + what);
    }
    void OnPointerDown(const engine::PointerEventData&) override { Note("down"); }
    void OnPointerUp(const engine::PointerEventData&) override { Note("up"); }
    void OnPointerClick(const engine::PointerEventData&) override { Note("click"); }
    void OnDrag(const engine::PointerEventData& d) override {
        Note("drag");
        // Kept apart from the text log so that tests can compare the log exactly and the deltas
        // with a tolerance.
        dragDeltas.push_back(d.delta);
    }
    void OnPointerExit(const engine::PointerEventData&) override { Note("exit"); }
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        engine::Input::Reset();
        // Half the reference size on both axes, so one canvas unit is half a pixel: an image 200
        // units wide covers 100 pixels. The size is set after Reset so that it holds for the test.
        engine::Input::SetScreenSize({768, 1024});
        canvasObject = scene.CreateObject("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        canvas = canvasObject->AddComponent<engine::Canvas>();
    }
    void TearDown() override { engine::Input::Reset(); }

    // An image placed by its centre anchor at `pos` units from the parent's
    // centre, `size` units large.
    engine::Image* AddImage(const std::string& name, engine::GameObject* parent, Vec2 pos,
                            Vec2 size) {
        // A null parent puts the image directly under the canvas.
        engine::GameObject* go =
            scene.CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->Place(Vec2(0.5f), pos, size);
        return go->AddComponent<engine::Image>();
    }
    Recorder* Record(engine::Component* on) {
        // The recorder has to sit on the same object as the component under test, since it notes
        // callbacks under its own object's name.
        auto* r = on->gameObject().AddComponent<Recorder>();
        r->log = &events;
        return r;
    }

    // A fixed step keeps anything timed independent of the machine's speed.
    void Frame() { scene.Frame(1.0f / 60.0f); }
    // Takes screen pixels, not canvas units: an image placed 100 units right of the canvas centre
    // is pressed at (384 + 50, 512).
    void Down(Vec2 p) {
        engine::Input::PushPointerDown(p);
        Frame();
    }
    void Move(Vec2 p) {
        engine::Input::PushPointerMove(p);
        Frame();
    }
    void Up(Vec2 p) {
        engine::Input::PushPointerUp(p);
        Frame();
    }

    // GoogleTest builds a new fixture for each test, so the scene and the event list start empty.
    // The pointers below refer to objects created in this scene and are set in SetUp.
    engine::Scene scene;
    engine::GameObject* canvasObject = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    engine::Canvas* canvas = nullptr;
    std::vector<std::string> events;
};

}  // namespace uitest
