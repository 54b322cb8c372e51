#pragma once
// Annotation: edits a text field in a box `Lines` lines high.

#include "engine/ui/FieldAnnotation.h"

class MultilineCustom : public engine::FieldAnnotation {
public:
    explicit MultilineCustom(int lines = 3) : Lines(lines) {}

    int Lines;
};
