#pragma once
// A GUI debugger row watching a 3-vector, shown as "X:1.5 Y:-2 Z:0".

#include <string>

#include "debug/GenericGUI.h"
#include "engine/runtime/Math.h"

class Vector3GUI : public GenericGUI<engine::Vec3> {
public:
    using GenericGUI<engine::Vec3>::GenericGUI;

protected:
    std::string GetValue() override {
        const engine::Vec3 v = GETValueEvent();
        return "X:" + DebugFormat::General(v.x) + " Y:" + DebugFormat::General(v.y) +
               " Z:" + DebugFormat::General(v.z);
    }
};
