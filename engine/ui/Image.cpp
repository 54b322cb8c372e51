#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

Image::Content Image::CurrentContent() const {
    return {sprite, type, fillMethod, fillOrigin, fillClockwise, fillAmount_};
}

bool Image::SameContent() const {
    return CurrentContent() == built_;
}

void Image::RememberContent() const {
    built_ = CurrentContent();
}

namespace {

constexpr float kPi = 3.14159265358979f;

// Point where a ray from the rectangle's centre at `angle` leaves it.
Vec2 RayToEdge(const UiRect& r, float angle) {
    const Vec2 c = r.center();
    const Vec2 half = r.size() * 0.5f;
    const Vec2 d(std::cos(angle), std::sin(angle));
    float t = 1e30f;
    if (std::abs(d.x) > 1e-6f) t = std::min(t, half.x / std::abs(d.x));
    if (std::abs(d.y) > 1e-6f) t = std::min(t, half.y / std::abs(d.y));
    return c + d * t;
}

float StartAngle(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Right:
            return 0.0f;
        case FillOrigin::Top:
            return kPi * 0.5f;
        case FillOrigin::Left:
            return kPi;
        case FillOrigin::Bottom:
            break;
    }
    return -kPi * 0.5f;
}

}  // namespace

void Image::Populate(UiDrawList& out, const UiLayout& layout) const {
    const UiRect r = layout.rect;
    if (r.width() <= 0.0f || r.height() <= 0.0f) return;
    const Color col = drawColor();
    // Fully transparent: drawing would change no pixel (the blend keeps the
    // colour and alpha beneath), so a hit surface or a faded-out cover costs
    // no fill. Pointer hits do not depend on what is drawn.
    if (col.a <= 0.0f) return;
    const std::shared_ptr<Texture>& tex = sprite;
    const float f = type == ImageType::Filled ? fillAmount_ : 1.0f;
    if (f <= 0.0f) return;
    if (f >= 1.0f) {
        out.AddQuad(tex, r, {Vec2(0.0f), Vec2(1.0f)}, col);
        return;
    }
    switch (fillMethod) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            // Cut the quad and its texture coordinates along one axis,
            // keeping the part next to the origin edge.
            const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
            const bool fromMax = fillOrigin == (axis == 0 ? FillOrigin::Right : FillOrigin::Top);
            UiRect q = r, uv{Vec2(0.0f), Vec2(1.0f)};
            const float length = r.size()[axis] * f;
            if (fromMax) {
                q.min[axis] = r.max[axis] - length;
                uv.min[axis] = 1.0f - f;
            } else {
                q.max[axis] = r.min[axis] + length;
                uv.max[axis] = f;
            }
            out.AddQuad(tex, q, uv, col);
            return;
        }
        case FillMethod::Radial360: {
            // The wedge is star-shaped around the centre, so a fan from the
            // centre covers it exactly: centre, start edge point, the corners
            // swept over, end edge point.
            const float dir = fillClockwise ? -1.0f : 1.0f;
            const float start = StartAngle(fillOrigin);
            const float sweep = 2.0f * kPi * f;
            const Vec2 c = r.center();
            auto vertexAt = [&](Vec2 p) { return UiVertex{p, (p - r.min) / r.size(), col}; };
            std::vector<UiVertex> poly{vertexAt(c), vertexAt(RayToEdge(r, start))};
            struct Corner {
                float along;
                Vec2 p;
            };
            std::vector<Corner> corners;
            for (Vec2 p : {r.min, Vec2(r.max.x, r.min.y), r.max, Vec2(r.min.x, r.max.y)}) {
                float a = std::atan2(p.y - c.y, p.x - c.x);
                float along = (a - start) * dir;
                along = std::fmod(along, 2.0f * kPi);
                if (along < 0.0f) along += 2.0f * kPi;
                if (along < sweep) corners.push_back({along, p});
            }
            std::sort(corners.begin(), corners.end(),
                      [](const Corner& a, const Corner& b) { return a.along < b.along; });
            for (const Corner& k : corners) poly.push_back(vertexAt(k.p));
            poly.push_back(vertexAt(RayToEdge(r, start + dir * sweep)));
            out.AddPolygon(tex, poly.data(), poly.size());
            return;
        }
    }
}

}  // namespace engine
