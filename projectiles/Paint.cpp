/*
 * Links a splat to its block: the owner is looked up through the block on each call rather than
 * stored, and a used-up splat leaves the block's list.
 */
#include "projectiles/Paint.h"

#include "projectiles/PaintBlock.h"
#include "stickmen/Side.h"
#include "stickmen/Utils.h"

void Paint::Init(PaintBlock& block) {
    parentBlock = &block;
    if (const Side* side = block.parentUser.get())
        Utils::SetColors(transform(), side->stickmanColor, side->stickmanEmissionColor, true);
}

Side* Paint::Painter() const {
    const PaintBlock* block = parentBlock.get();
    return block ? block->parentUser.get() : nullptr;
}

void Paint::OnUsedUp() {
    if (PaintBlock* block = parentBlock.get()) block->RemovePaint(*this);
}
