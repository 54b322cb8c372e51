#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/runtime/Log.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    positions_.resize(static_cast<std::size_t>(std::max(0, count)), Vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const Vec3& localPosition) {
    if (index < 0 || index >= positionCount()) {
        Log::Error(fmt::format("LineRenderer: position index {} out of range (count {})", index,
                               positionCount()),
                   this);
        return;
    }
    positions_[static_cast<std::size_t>(index)] = localPosition;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vec3(0.0f);
    return positions_[static_cast<std::size_t>(index)];
}

}  // namespace engine
