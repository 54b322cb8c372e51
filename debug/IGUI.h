#pragma once
// A row of the GUI debugger.

class IGUI {
public:
    virtual ~IGUI() = default;
    // Draws the row in the current immediate-mode GUI pass.
    virtual void Draw() = 0;
};
