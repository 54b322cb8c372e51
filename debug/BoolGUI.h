#pragma once
// A GUI debugger row watching a truth value, shown as "True" or "False".

#include "debug/GenericGUI.h"

class BoolGUI : public GenericGUI<bool> {
public:
    using GenericGUI<bool>::GenericGUI;
};
