#pragma once
// One paint splat: a flat trigger area tagged "Paint" that belongs to a
// paint block and wears its owner's colours. Stickmen walking into it use
// it up.

#include "engine/runtime/Ref.h"
#include "stickmen/Splat.h"

class PaintBlock;

class Paint : public Splat {
public:
    // The block the splat belongs to; its parentUser owns the splat.
    engine::Ref<PaintBlock> parentBlock;

    // Binds the splat to `block` and colours it in the owner's colours.
    void Init(PaintBlock& block);

    // The block's owner, or nullptr without a block or owner.
    Side* Painter() const override;
    // Leaves the block's list of live splats.
    void OnUsedUp() override;
};
