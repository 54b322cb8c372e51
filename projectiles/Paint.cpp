#include "projectiles/Paint.h"

#include "combatants/User.h"
#include "projectiles/PaintBlock.h"
#include "stickmen/Utils.h"

void Paint::Init(PaintBlock& block) {
    parentBlock = &block;
    if (block.parentUser) Utils::SetUserColors(transform(), *block.parentUser, true);
}
