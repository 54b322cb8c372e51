#pragma once
// One layout option of a GUI debugger cell: a fixed height or width in
// pixels.

#include <vector>

struct GUILayoutOption {
    enum class Type { FixedHeight, FixedWidth };
    Type type = Type::FixedHeight;
    float value = 0.0f;

    static GUILayoutOption Height(float pixels) { return {Type::FixedHeight, pixels}; }
    static GUILayoutOption Width(float pixels) { return {Type::FixedWidth, pixels}; }

    // The last fixed width and height among `options`; 0 where none is given.
    static void Resolve(const std::vector<GUILayoutOption>& options, float& width, float& height) {
        width = height = 0.0f;
        for (const GUILayoutOption& o : options)
            (o.type == Type::FixedWidth ? width : height) = o.value;
    }
};
