#pragma once
// One paint splat: a flat trigger area tagged "Paint" that belongs to a
// paint block and wears its owner's colours. Stickmen walking into it use
// it up.

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

class PaintBlock;

class Paint : public engine::Component {
public:
    // The block the splat belongs to; its parentUser owns the splat.
    engine::Ref<PaintBlock> parentBlock;

    // Binds the splat to `block` and colours it in the owner's colours.
    void Init(PaintBlock& block);
};
