#pragma once
// A GUI debugger row watching a text.

#include <string>

#include "debug/GenericGUI.h"

class StringGUI : public GenericGUI<std::string> {
public:
    using GenericGUI<std::string>::GenericGUI;
};
