#pragma once
// A GUI debugger row watching a float, with up to 7 significant digits.

#include "debug/GenericGUI.h"

class FloatGUI : public GenericGUI<float> {
public:
    using GenericGUI<float>::GenericGUI;
};
