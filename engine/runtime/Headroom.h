#pragma once
// Room taken ahead for lists that grow with the scene, where allocating is
// allowed (after a template copy), so that the frames between allocate
// nothing.

#include <algorithm>
#include <cstddef>

namespace engine {

// Gives `list` room for at least `count` entries. When it has to grow it
// grows by half its room at least, so that a count that creeps up reserves
// now and then, not at every call.
template <class List>
void ReserveGrowing(List& list, std::size_t count) {
    if (list.capacity() >= count) return;
    list.reserve(std::max(count, list.capacity() + list.capacity() / 2));
}

}  // namespace engine
