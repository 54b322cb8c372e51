#include "engine/physics/Narrowphase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kTiny = 1e-12f;
// An edge-edge axis must beat the best face axis by this much before it is
// chosen, so that near ties resolve to the face contact (whose points are
// stable from step to step) without changing the depth noticeably.
constexpr float kEdgeAxisMargin = 1e-4f;

Vec3 AnyPerpendicular(const Vec3& v) {
    const Vec3 helper = std::fabs(v.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, helper));
}

// Two spheres (or points of a core with radii): the common case of every
// rounded pair once the closest core points are known.
[[gnu::always_inline]] inline bool RoundedPair(const Vec3& coreA, float ra, const Vec3& coreB,
                                               float rb, const Vec3& fallbackNormal,
                                               ContactResult* out) {
    const Vec3 d = coreA - coreB;
    const float dist2 = glm::dot(d, d);
    const float rsum = ra + rb;
    if (dist2 > rsum * rsum) return false;
    if (out) {
        const float dist = std::sqrt(dist2);
        const Vec3 n = dist > 1e-6f ? d / dist : fallbackNormal;
        out->normal = n;
        out->separation = dist - rsum;
        out->pointOnB = coreB + n * rb;
    }
    return true;
}

[[gnu::always_inline]] inline bool SphereSphere(const Shape& a, const Shape& b,
                                                ContactResult* out) {
    return RoundedPair(a.center, a.radius, b.center, b.radius, Vec3(0, 1, 0), out);
}

// The gap between the bounds of two cores (segments or points), per axis, is
// a lower bound of their distance: a pair far beyond `reach` (the radii's
// sum) is settled without the closest-point search. The margin covers that
// search's rounding, so a grazing pair is always left to it and the answer
// is the same as the search's.
[[gnu::always_inline]] inline bool CoresApart(const Vec3& a0, const Vec3& a1, const Vec3& b0,
                                              const Vec3& b1, float reach) {
    const Vec3 gap =
        glm::max(glm::max(glm::min(a0, a1) - glm::max(b0, b1), glm::min(b0, b1) - glm::max(a0, a1)),
                 Vec3(0.0f));
    return glm::dot(gap, gap) > reach * reach * 1.001f + 1e-9f;
}

// The centres are points of the cores, so the cores are no farther apart
// than they are: centres well within `reach` settle a touch without the
// closest-point search (pressed crowds: most candidates touch). The margin
// covers that search's rounding, so the answer is the same as the search's.
inline bool CentresWithin(const Vec3& a, const Vec3& b, float reach) {
    const Vec3 d = a - b;
    return glm::dot(d, d) < reach * reach * 0.999f - 1e-9f;
}

[[gnu::always_inline]] inline bool SphereCapsule(const Shape& a, const Shape& b,
                                                 ContactResult* out) {
    const Vec3 b0 = b.segmentA(), b1 = b.segmentB();
    const float reach = a.radius + b.radius;
    if (CoresApart(a.center, a.center, b0, b1, reach)) return false;
    if (!out && CentresWithin(a.center, b.center, reach)) return true;
    const Vec3 q = Narrowphase::ClosestPointOnSegment(b0, b1, a.center);
    if (!out) {
        const Vec3 d = a.center - q;
        return glm::dot(d, d) <= reach * reach;
    }
    return RoundedPair(a.center, a.radius, q, b.radius, AnyPerpendicular(b.axes[1]), out);
}

bool SphereBox(const Shape& a, const Shape& b, ContactResult* out) {
    const Vec3 local = glm::transpose(b.axes) * (a.center - b.center);
    const Vec3 h = b.halfExtents;
    const Vec3 clamped = glm::clamp(local, -h, h);
    const Vec3 diff = local - clamped;
    const float dist2 = glm::dot(diff, diff);
    if (dist2 > 0.0f) {
        if (dist2 > a.radius * a.radius) return false;
        if (out) {
            const float dist = std::sqrt(dist2);
            out->normal = b.axes * (diff / dist);
            out->separation = dist - a.radius;
            out->pointOnB = b.center + b.axes * clamped;
        }
        return true;
    }
    // Centre inside the box: leave through the nearest face.
    if (out) {
        int axis = 0;
        float best = h.x - std::fabs(local.x);
        for (int i = 1; i < 3; ++i) {
            const float d = h[i] - std::fabs(local[i]);
            if (d < best) best = d, axis = i;
        }
        const float sign = local[axis] < 0.0f ? -1.0f : 1.0f;
        Vec3 onFace = local;
        onFace[axis] = sign * h[axis];
        out->normal = b.axes[axis] * sign;
        out->separation = -best - a.radius;
        out->pointOnB = b.center + b.axes * onFace;
    }
    return true;
}

[[gnu::always_inline]] inline bool CapsuleCapsule(const Shape& a, const Shape& b,
                                                  ContactResult* out) {
    const Vec3 a0 = a.segmentA(), a1 = a.segmentB(), b0 = b.segmentA(), b1 = b.segmentB();
    const float reach = a.radius + b.radius;
    // Upright stickmen side by side: most candidates whose bounds overlap
    // only at the corners end here.
    if (CoresApart(a0, a1, b0, b1, reach)) return false;
    if (!out && CentresWithin(a.center, b.center, reach)) return true;
    float s, t;
    Vec3 ca, cb;
    const float dist2 = Narrowphase::ClosestSegmentSegment(a0, a1, b0, b1, s, t, ca, cb);
    if (!out) return dist2 <= reach * reach;
    Vec3 fallback = glm::cross(a.axes[1], b.axes[1]);
    fallback = glm::dot(fallback, fallback) > 1e-8f ? glm::normalize(fallback)
                                                    : AnyPerpendicular(a.axes[1]);
    return RoundedPair(ca, a.radius, cb, b.radius, fallback, out);
}

// Closest point between a segment p0-p1 and the box [-h, h], both in the
// box's frame. The squared distance along the segment is a convex piecewise
// quadratic whose pieces change where a coordinate crosses a slab plane; each
// piece is minimised exactly. Returns the squared distance.
float SegmentBoxClosest(const Vec3& p0, const Vec3& p1, const Vec3& h, float& tOut,
                        Vec3& boxPoint) {
    const Vec3 d = p1 - p0;
    float ts[8];
    int n = 0;
    ts[n++] = 0.0f;
    ts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kTiny) continue;
        for (float bound : {-h[i], h[i]}) {
            const float t = (bound - p0[i]) / d[i];
            if (t > 0.0f && t < 1.0f) ts[n++] = t;
        }
    }
    std::sort(ts, ts + n);
    float best = std::numeric_limits<float>::max();
    auto consider = [&](float t) {
        const Vec3 p = p0 + d * t;
        const Vec3 q = glm::clamp(p, -h, h);
        const Vec3 e = p - q;
        const float d2 = glm::dot(e, e);
        if (d2 < best) best = d2, tOut = t, boxPoint = q;
    };
    for (int k = 0; k + 1 < n; ++k) {
        const float lo = ts[k], hi = ts[k + 1];
        const Vec3 pm = p0 + d * ((lo + hi) * 0.5f);
        float qa = 0.0f, qb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float c;
            if (pm[i] > h[i])
                c = h[i];
            else if (pm[i] < -h[i])
                c = -h[i];
            else
                continue;
            const float e = p0[i] - c;
            qa += d[i] * d[i];
            qb += 2.0f * d[i] * e;
        }
        consider(lo);
        if (qa > kTiny) consider(std::clamp(-qb / (2.0f * qa), lo, hi));
    }
    consider(1.0f);
    return best;
}

// The deepest contact of a capsule whose core segment p0-p1 (in the box's
// frame) enters box b.
void CoreInBoxContact(const Shape& a, const Shape& b, const Vec3& p0, const Vec3& p1,
                      ContactResult& out) {
    const Vec3 h = b.halfExtents;
    // The core segment enters the box: the shallowest way out, over the axes
    // that separate a segment from a box (the box faces and the segment
    // direction crossed with the box edges), all in the box's frame.
    const Vec3 d = p1 - p0;
    const float dlen = glm::length(d);
    Vec3 axesToTry[6];
    int edgeOf[6] = {-1, -1, -1, -1, -1, -1};  // box axis of a cross-product axis
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        Vec3 e(0.0f);
        e[i] = 1.0f;
        axesToTry[count++] = e;
    }
    if (dlen > 1e-6f) {
        for (int i = 0; i < 3; ++i) {
            Vec3 e(0.0f);
            e[i] = 1.0f;
            const Vec3 c = glm::cross(d / dlen, e);
            const float l = glm::length(c);
            if (l > 1e-4f) edgeOf[count] = i, axesToTry[count++] = c / l;
        }
    }
    float bestDepth = std::numeric_limits<float>::max();
    Vec3 bestNormal(0, 1, 0);
    int bestIndex = 0;
    for (int k = 0; k < count; ++k) {
        const Vec3& L = axesToTry[k];
        const float r = h.x * std::fabs(L.x) + h.y * std::fabs(L.y) + h.z * std::fabs(L.z);
        const float s0 = std::min(glm::dot(p0, L), glm::dot(p1, L));
        const float s1 = std::max(glm::dot(p0, L), glm::dot(p1, L));
        const float outPositive = r - s0;  // segment moved along +L
        const float outNegative = s1 + r;  // segment moved along -L
        const float depth = std::min(outPositive, outNegative);
        if (depth < bestDepth) {
            bestDepth = depth;
            bestNormal = outPositive <= outNegative ? L : -L;
            bestIndex = k;
        }
    }
    Vec3 deepest;
    if (edgeOf[bestIndex] < 0) {
        // Face: the segment end that lies deepest (the middle when both do).
        const float d0 = glm::dot(p0, bestNormal), d1 = glm::dot(p1, bestNormal);
        deepest = std::fabs(d0 - d1) < 1e-6f ? (p0 + p1) * 0.5f : (d0 < d1 ? p0 : p1);
    } else {
        // Segment against a box edge: the edge of the box on the side of the
        // normal, parallel to the crossed box axis.
        const int axis = edgeOf[bestIndex];
        Vec3 e0, e1;
        for (int i = 0; i < 3; ++i) {
            if (i == axis) {
                e0[i] = -h[i];
                e1[i] = h[i];
            } else {
                e0[i] = e1[i] = bestNormal[i] < 0.0f ? -h[i] : h[i];
            }
        }
        float s, u;
        Vec3 c1, c2;
        Narrowphase::ClosestSegmentSegment(p0, p1, e0, e1, s, u, c1, c2);
        deepest = c1;
    }
    const float total = bestDepth + a.radius;
    const Vec3 n = b.axes * bestNormal;
    const Vec3 onA = b.center + b.axes * deepest - n * a.radius;
    out.normal = n;
    out.separation = -total;
    out.pointOnB = onA + n * total;
}

bool CapsuleBox(const Shape& a, const Shape& b, ContactResult* out) {
    const glm::mat3 toLocal = glm::transpose(b.axes);
    const Vec3 p0 = toLocal * (a.segmentA() - b.center);
    const Vec3 p1 = toLocal * (a.segmentB() - b.center);
    const Vec3 h = b.halfExtents;
    {
        // The gaps between the box and the core's bounds, per box axis, give
        // a lower bound of the distance: far beyond the radius settles it.
        // The margin covers the rounding of the search below, so that a
        // grazing pair is left to it.
        const Vec3 lo = glm::min(p0, p1), hi = glm::max(p0, p1);
        const Vec3 gap = glm::max(glm::max(lo - h, -h - hi), Vec3(0.0f));
        if (glm::dot(gap, gap) > a.radius * a.radius * 1.001f + 1e-9f) return false;
    }
    if (!out) {
        // Yes or no only: an end of the core within the radius settles it.
        // The ends are computed as the closest-point search below computes
        // them, so the answer is the same.
        const float r2 = a.radius * a.radius;
        for (const Vec3& end : {p0, p0 + (p1 - p0)}) {
            const Vec3 e = end - glm::clamp(end, -h, h);
            if (glm::dot(e, e) <= r2) return true;
        }
    }
    float t = 0.0f;
    Vec3 q(0.0f);
    const float dist2 = SegmentBoxClosest(p0, p1, h, t, q);
    if (dist2 > 1e-10f) {
        if (dist2 > a.radius * a.radius) return false;
        if (out) {
            const float dist = std::sqrt(dist2);
            const Vec3 onSeg = p0 + (p1 - p0) * t;
            out->normal = b.axes * ((onSeg - q) / dist);
            out->separation = dist - a.radius;
            out->pointOnB = b.center + b.axes * q;
        }
        return true;
    }
    if (!out) return true;

    CoreInBoxContact(a, b, p0, p1, *out);
    return true;
}

// Sutherland-Hodgman clip of a polygon against the half space
// dot(p, n) <= offset. Returns the new vertex count.
int ClipPolygon(const Vec3* in, int count, const Vec3& n, float offset, Vec3* outPoly) {
    int outCount = 0;
    for (int i = 0; i < count; ++i) {
        const Vec3& p = in[i];
        const Vec3& q = in[(i + 1) % count];
        const float dp = glm::dot(p, n) - offset;
        const float dq = glm::dot(q, n) - offset;
        if (dp <= 0.0f) outPoly[outCount++] = p;
        if ((dp < 0.0f && dq > 0.0f) || (dp > 0.0f && dq < 0.0f)) {
            outPoly[outCount++] = p + (q - p) * (dp / (dp - dq));
        }
    }
    return outCount;
}

// The deepest point of two boxes touching face to face: the incident face
// of the one clipped against the reference face (`bestCode` 0..2 a face of
// A, 3..5 of B) of the other, at depth `best` along `n` (from B towards A).
void BoxFaceContact(const Shape& a, const Shape& b, const Vec3& n, float best, int bestCode,
                    ContactResult& out) {
    // Face contact: clip the incident face of the other box against the
    // reference face's side planes and keep the deepest point.
    const bool refIsA = bestCode < 3;
    const Shape& ref = refIsA ? a : b;
    const Shape& inc = refIsA ? b : a;
    const int refAxis = refIsA ? bestCode : bestCode - 3;
    const Vec3 refNormal = refIsA ? -n : n;  // outward, towards the incident box
    const Vec3 refFace = ref.center + refNormal * ref.halfExtents[refAxis];

    int incAxis = 0;
    float most = -1.0f;
    for (int k = 0; k < 3; ++k) {
        const float d = std::fabs(glm::dot(inc.axes[k], refNormal));
        if (d > most) most = d, incAxis = k;
    }
    const Vec3 incNormal =
        glm::dot(inc.axes[incAxis], refNormal) > 0.0f ? -inc.axes[incAxis] : inc.axes[incAxis];
    const Vec3 incCenter = inc.center + incNormal * inc.halfExtents[incAxis];
    const int u = (incAxis + 1) % 3, v = (incAxis + 2) % 3;
    const Vec3 eu = inc.axes[u] * inc.halfExtents[u], ev = inc.axes[v] * inc.halfExtents[v];
    Vec3 polyA[16] = {incCenter + eu + ev, incCenter - eu + ev, incCenter - eu - ev,
                      incCenter + eu - ev};
    Vec3 polyB[16];
    int count = 4;
    const int su = (refAxis + 1) % 3, sv = (refAxis + 2) % 3;
    const Vec3 planes[4] = {ref.axes[su], -ref.axes[su], ref.axes[sv], -ref.axes[sv]};
    const float extents[4] = {ref.halfExtents[su], ref.halfExtents[su], ref.halfExtents[sv],
                              ref.halfExtents[sv]};
    Vec3* src = polyA;
    Vec3* dst = polyB;
    for (int p = 0; p < 4 && count > 0; ++p) {
        const float offset = glm::dot(ref.center, planes[p]) + extents[p];
        count = ClipPolygon(src, count, planes[p], offset, dst);
        std::swap(src, dst);
    }
    float deepestDepth = -std::numeric_limits<float>::max();
    Vec3 deepest = inc.center;
    for (int k = 0; k < count; ++k) {
        const float depth = glm::dot(refFace - src[k], refNormal);
        if (depth > deepestDepth) deepestDepth = depth, deepest = src[k];
    }
    if (count == 0 || deepestDepth < 0.0f) {
        // Numerically degenerate clip: fall back to the SAT depth at the
        // incident face centre projected into the reference face.
        deepestDepth = best;
        deepest = incCenter;
    }
    out.separation = -deepestDepth;
    // The incident point lies on the incident box; on B either directly, or
    // moved out of B along the normal.
    out.pointOnB = refIsA ? deepest : deepest + n * deepestDepth;
}

bool BoxBox(const Shape& a, const Shape& b, ContactResult* out) {
    const Vec3 T = a.center - b.center;
    const Vec3& ha = a.halfExtents;
    const Vec3& hb = b.halfExtents;
    // R[i][j] = A_i . B_j
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(R[i][j]);
        }

    float best = std::numeric_limits<float>::max();
    int bestCode = -1;  // 0..2 A face, 3..5 B face, 6..14 edge A_i x B_j
    Vec3 bestNormal(0.0f);

    for (int i = 0; i < 3; ++i) {
        const float dist = glm::dot(T, a.axes[i]);
        const float rb = hb.x * absR[i][0] + hb.y * absR[i][1] + hb.z * absR[i][2];
        const float overlap = ha[i] + rb - std::fabs(dist);
        if (overlap < 0.0f) return false;
        if (overlap < best)
            best = overlap, bestCode = i, bestNormal = dist < 0.0f ? -a.axes[i] : a.axes[i];
    }
    for (int j = 0; j < 3; ++j) {
        const float dist = glm::dot(T, b.axes[j]);
        const float ra = ha.x * absR[0][j] + ha.y * absR[1][j] + ha.z * absR[2][j];
        const float overlap = ra + hb[j] - std::fabs(dist);
        if (overlap < 0.0f) return false;
        if (overlap < best)
            best = overlap, bestCode = 3 + j, bestNormal = dist < 0.0f ? -b.axes[j] : b.axes[j];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vec3 L = glm::cross(a.axes[i], b.axes[j]);
            const float len = glm::length(L);
            if (len < 1e-5f) continue;  // parallel edges: covered by the face axes
            L /= len;
            float ra = 0.0f, rb = 0.0f;
            for (int k = 0; k < 3; ++k) {
                ra += ha[k] * std::fabs(glm::dot(a.axes[k], L));
                rb += hb[k] * std::fabs(glm::dot(b.axes[k], L));
            }
            const float dist = glm::dot(T, L);
            const float overlap = ra + rb - std::fabs(dist);
            if (overlap < 0.0f) return false;
            // The margin favours a face over an edge pair; between two edge
            // pairs the shallower wins outright.
            if (overlap < best && (bestCode >= 6 || overlap + kEdgeAxisMargin < best)) {
                best = overlap;
                bestCode = 6 + i * 3 + j;
                bestNormal = dist < 0.0f ? -L : L;
            }
        }
    if (!out) return true;

    const Vec3 n = bestNormal;  // from B towards A
    out->normal = n;
    out->separation = -best;

    if (bestCode >= 6) {
        const int i = (bestCode - 6) / 3, j = (bestCode - 6) % 3;
        // A's edge on the side facing B, B's edge on the side facing A.
        Vec3 pa = a.center, pb = b.center;
        for (int k = 0; k < 3; ++k) {
            if (k != i) pa -= a.axes[k] * (glm::dot(a.axes[k], n) > 0.0f ? ha[k] : -ha[k]);
            if (k != j) pb += b.axes[k] * (glm::dot(b.axes[k], n) > 0.0f ? hb[k] : -hb[k]);
        }
        float s, t;
        Vec3 ca, cb;
        Narrowphase::ClosestSegmentSegment(pa - a.axes[i] * ha[i], pa + a.axes[i] * ha[i],
                                           pb - b.axes[j] * hb[j], pb + b.axes[j] * hb[j], s, t, ca,
                                           cb);
        out->pointOnB = cb;
        return true;
    }

    BoxFaceContact(a, b, n, best, bestCode, *out);
    return true;
}

// Ray tests for the sweeps. `d` is a unit direction; t in [0, tmax].
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float tmax, float& t,
               Vec3& n) {
    const Vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    if (cc > 0.0f && b > 0.0f) return false;
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    float hit = -b - std::sqrt(disc);
    if (hit < 0.0f) hit = 0.0f;
    if (hit > tmax) return false;
    t = hit;
    const Vec3 p = o + d * hit - c;
    const float len = glm::length(p);
    n = len > 1e-9f ? p / len : -d;
    return true;
}

bool RayCapsule(const Vec3& o, const Vec3& d, const Vec3& p0, const Vec3& p1, float r, float tmax,
                float& t, Vec3& n) {
    bool hit = false;
    float bestT = tmax;
    Vec3 bestN(0.0f);
    float ht;
    Vec3 hn;
    if (RaySphere(o, d, p0, r, bestT, ht, hn)) hit = true, bestT = ht, bestN = hn;
    if (RaySphere(o, d, p1, r, bestT, ht, hn)) hit = true, bestT = ht, bestN = hn;
    const Vec3 axis = p1 - p0;
    const float len = glm::length(axis);
    if (len > 1e-9f) {
        const Vec3 u = axis / len;
        const Vec3 m = o - p0;
        const Vec3 dp = d - u * glm::dot(d, u);
        const Vec3 mp = m - u * glm::dot(m, u);
        const float qa = glm::dot(dp, dp);
        if (qa > kTiny) {
            const float qb = glm::dot(mp, dp);
            const float qc = glm::dot(mp, mp) - r * r;
            const float disc = qb * qb - qa * qc;
            if (disc >= 0.0f) {
                float ct = (-qb - std::sqrt(disc)) / qa;
                if (ct < 0.0f && qc <= 0.0f) ct = 0.0f;
                if (ct >= 0.0f && ct <= bestT) {
                    const float along = glm::dot(m + d * ct, u);
                    if (along >= 0.0f && along <= len) {
                        hit = true;
                        bestT = ct;
                        const Vec3 radial = mp + dp * ct;
                        const float rl = glm::length(radial);
                        bestN = rl > 1e-9f ? radial / rl : -d;
                    }
                }
            }
        }
    }
    if (hit) t = bestT, n = bestN;
    return hit;
}

// Ray against the box [-h, h] from outside; writes the entry face normal.
bool RayBoxLocal(const Vec3& o, const Vec3& d, const Vec3& h, float tmax, float& t, Vec3& n) {
    float tNear = 0.0f, tFar = tmax;
    int nearAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kTiny) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float t0 = (-h[i] - o[i]) / d[i];
        float t1 = (h[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tNear) tNear = t0, nearAxis = i;
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    t = tNear;
    n = Vec3(0.0f);
    if (nearAxis >= 0)
        n[nearAxis] = d[nearAxis] > 0.0f ? -1.0f : 1.0f;
    else
        n = -d;
    return true;
}

}  // namespace

Vec3 Narrowphase::ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= kTiny) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

float Narrowphase::ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2,
                                         const Vec3& q2, float& s, float& t, Vec3& c1, Vec3& c2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    if (a <= kTiny && e <= kTiny) {
        s = t = 0.0f;
    } else if (a <= kTiny) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            t = 0.0f;
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Near-parallel segments: any s works, take the start and let the
            // clamping below find the matching t.
            s = denom > 1e-7f * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    const Vec3 diff = c1 - c2;
    return glm::dot(diff, diff);
}

namespace {

// Yes or no only, dispatched on both kinds at once, with the roles as
// Collide gives them (the lower kind first): the crowd's candidates,
// capsules against capsules, spheres and boxes, in one call each.
bool Touching(const Shape& a, const Shape& b) {
    constexpr auto kSphere = int(ShapeKind::Sphere), kCapsule = int(ShapeKind::Capsule),
                   kBox = int(ShapeKind::Box);
    switch (int(a.kind) * 3 + int(b.kind)) {
        case kSphere * 3 + kSphere:
            return SphereSphere(a, b, nullptr);
        case kSphere * 3 + kCapsule:
            return SphereCapsule(a, b, nullptr);
        case kCapsule * 3 + kSphere:
            return SphereCapsule(b, a, nullptr);
        case kSphere * 3 + kBox:
            return SphereBox(a, b, nullptr);
        case kBox * 3 + kSphere:
            return SphereBox(b, a, nullptr);
        case kCapsule * 3 + kCapsule:
            return CapsuleCapsule(a, b, nullptr);
        case kCapsule * 3 + kBox:
            return CapsuleBox(a, b, nullptr);
        case kBox * 3 + kCapsule:
            return CapsuleBox(b, a, nullptr);
        default:
            return BoxBox(a, b, nullptr);
    }
}

}  // namespace

bool Narrowphase::Collide(const Shape& a, const Shape& b, ContactResult* out) {
    if (!out) return Touching(a, b);
    if (a.kind > b.kind) {
        if (!Collide(b, a, out)) return false;
        if (out) {
            // Swap roles: the point on (new) B is the old point on A.
            const Vec3 onA = out->pointOnA();
            out->pointOnB = onA;
            out->normal = -out->normal;
        }
        return true;
    }
    switch (a.kind) {
        case ShapeKind::Sphere:
            switch (b.kind) {
                case ShapeKind::Sphere:
                    return SphereSphere(a, b, out);
                case ShapeKind::Capsule:
                    return SphereCapsule(a, b, out);
                case ShapeKind::Box:
                    return SphereBox(a, b, out);
            }
            break;
        case ShapeKind::Capsule:
            return b.kind == ShapeKind::Capsule ? CapsuleCapsule(a, b, out) : CapsuleBox(a, b, out);
        case ShapeKind::Box:
            return BoxBox(a, b, out);
    }
    return false;
}

bool Narrowphase::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                             float maxDistance, const Shape& shape, CastResult& out) {
    if (maxDistance < 0.0f) return false;
    if (Collide(Shape::Sphere(origin, radius), shape)) return false;
    float t = 0.0f;
    Vec3 n(0.0f);
    switch (shape.kind) {
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: {
            const bool hit = shape.kind == ShapeKind::Sphere
                                 ? RaySphere(origin, direction, shape.center, shape.radius + radius,
                                             maxDistance, t, n)
                                 : RayCapsule(origin, direction, shape.segmentA(), shape.segmentB(),
                                              shape.radius + radius, maxDistance, t, n);
            if (!hit) return false;
            break;
        }
        case ShapeKind::Box: {
            // The swept volume of a sphere against a box is the box rounded by
            // the radius: three boxes grown along one axis each, and a capsule
            // along every edge (its end spheres are the rounded corners).
            const glm::mat3 toLocal = glm::transpose(shape.axes);
            const Vec3 o = toLocal * (origin - shape.center);
            const Vec3 d = toLocal * direction;
            const Vec3 h = shape.halfExtents;
            bool hit = false;
            float bestT = maxDistance;
            Vec3 bestN(0.0f);
            float ht;
            Vec3 hn;
            const int slabs = radius > 0.0f ? 3 : 1;
            for (int k = 0; k < slabs; ++k) {
                Vec3 grown = h;
                if (radius > 0.0f) grown[k] += radius;
                if (RayBoxLocal(o, d, grown, bestT, ht, hn) && (!hit || ht < bestT))
                    hit = true, bestT = ht, bestN = hn;
            }
            if (radius > 0.0f) {
                for (int axis = 0; axis < 3; ++axis) {
                    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                    for (float su : {-1.0f, 1.0f})
                        for (float sv : {-1.0f, 1.0f}) {
                            Vec3 e0, e1;
                            e0[axis] = -h[axis];
                            e1[axis] = h[axis];
                            e0[u] = e1[u] = su * h[u];
                            e0[v] = e1[v] = sv * h[v];
                            if (RayCapsule(o, d, e0, e1, radius, bestT, ht, hn) &&
                                (!hit || ht < bestT))
                                hit = true, bestT = ht, bestN = hn;
                        }
                }
            }
            if (!hit) return false;
            t = bestT;
            n = shape.axes * bestN;
            break;
        }
    }
    out.distance = t;
    out.normal = n;
    out.point = origin + direction * t - n * radius;
    return true;
}

}  // namespace engine
