#pragma once
// A GUI debugger row watching an integer, in decimal digits.

#include "debug/GenericGUI.h"

class IntGUI : public GenericGUI<int> {
public:
    using GenericGUI<int>::GenericGUI;
};
