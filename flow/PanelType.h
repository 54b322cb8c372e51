#pragma once
// The kinds of UI panel the UIManager switches. `All` is a wildcard that
// matches every panel; `None` matches only panels typed None.

enum class PanelType : int {
    None = 0,
    All = 1,
    TapToPlay = 2,
    Gameplay = 3,
    Win = 4,
    Lose = 5,
    Tutorial = 6,
};
