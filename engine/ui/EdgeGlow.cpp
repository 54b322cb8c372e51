#include "engine/ui/EdgeGlow.h"

#include <algorithm>
#include <cmath>

namespace engine {

void EdgeGlow::SetWidth(float units) {
    width_ = std::isnan(units) ? 0.0f : std::max(units, 0.0f);
}

void EdgeGlow::Populate(UiDrawList& out, const UiLayout& layout) const {
    const UiRect r = layout.rect;
    if (r.width() <= 0.0f || r.height() <= 0.0f) return;
    const Color edge = drawColor();
    if (edge.a <= 0.0f) return;  // would change no pixel
    const float wx = std::min(width_ * layout.pixelsPerUnit.x, r.width() * 0.5f);
    const float wy = std::min(width_ * layout.pixelsPerUnit.y, r.height() * 0.5f);
    if (wx <= 0.0f || wy <= 0.0f) return;
    Color clear = edge;
    clear.a = 0.0f;
    // Outer corners o (counter-clockwise from bottom-left) and the inner
    // corners i in the same order. Each band is the trapezoid between one
    // outer edge and its inner edge; its alpha is linear in the distance
    // from the outer edge, which the triangles interpolate exactly, and two
    // bands agree along the mitre they share.
    const Vec2 o[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    const Vec2 i[4] = {r.min + Vec2(wx, wy),
                       {r.max.x - wx, r.min.y + wy},
                       r.max - Vec2(wx, wy),
                       {r.min.x + wx, r.max.y - wy}};
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        const UiVertex band[4] = {{o[k], Vec2(0.0f), edge},
                                  {o[n], Vec2(0.0f), edge},
                                  {i[n], Vec2(0.0f), clear},
                                  {i[k], Vec2(0.0f), clear}};
        out.AddPolygon(nullptr, band, 4);
    }
}

}  // namespace engine
