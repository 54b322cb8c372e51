/*
 * Resizes the point list and gives range-checked access to single points. SetPosition never grows
 * the list, so the count has to be set first.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/runtime/Check.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    // Clamped before the cast, as -1 would turn into a huge unsigned size. Points cut off by
    // shrinking return as the origin when the list grows again.
    positions_.resize(static_cast<std::size_t>(std::max(0, count)), Vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const Vec3& localPosition) {
    PD_CHECK_USE(index >= 0 && index < positionCount(),
                 "LineRenderer::SetPosition: index {} is out of range (count {})", index,
                 positionCount());
    positions_[static_cast<std::size_t>(index)] = localPosition;
}

Vec3 LineRenderer::GetPosition(int index) const {
    PD_CHECK_USE(index >= 0 && index < positionCount(),
                 "LineRenderer::GetPosition: index {} is out of range (count {})", index,
                 positionCount());
    return positions_[static_cast<std::size_t>(index)];
}

}  // namespace engine
