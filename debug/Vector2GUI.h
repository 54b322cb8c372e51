#pragma once
// A GUI debugger row watching a 2-vector, shown as "X:1.5 Y:-2".

#include <string>

#include "debug/GenericGUI.h"
#include "engine/runtime/Math.h"

class Vector2GUI : public GenericGUI<engine::Vec2> {
public:
    using GenericGUI<engine::Vec2>::GenericGUI;

protected:
    std::string GetValue() override {
        const engine::Vec2 v = GETValueEvent();
        return "X:" + DebugFormat::General(v.x) + " Y:" + DebugFormat::General(v.y);
    }
};
