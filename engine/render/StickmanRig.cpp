#include "engine/render/StickmanRig.h"

#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Animator.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/GameObject.h"

namespace engine {

namespace {

constexpr float kTau = 6.2831853f;

// Joint angles (degrees) and offsets that make a pose. Poses blend by
// interpolating these, so a cross-fade moves every joint smoothly.
struct PoseParams {
    float bounce = 0.0f;  // hip lift, units of rig height
    float lean = 0.0f;    // torso pitch, + forward
    float roll = 0.0f;    // torso roll, + towards +X
    float twist = 0.0f;   // torso yaw
    float fall = 0.0f;    // whole body about the feet, + backwards
    float headNod = 0.0f;
    float headRoll = 0.0f;
    float armSwing[2] = {0, 0};  // + forward; [0] left, [1] right
    float armAbd[2] = {8, 8};    // + away from the body
    float elbow[2] = {15, 15};   // + forearm forward
    float legSwing[2] = {0, 0};  // + forward
    float legAbd[2] = {3, 3};
    float knee[2] = {0, 0};  // + shin backwards
};

PoseParams Mix(const PoseParams& a, const PoseParams& b, float t) {
    auto l = [t](float x, float y) { return x + (y - x) * t; };
    PoseParams o;
    o.bounce = l(a.bounce, b.bounce);
    o.lean = l(a.lean, b.lean);
    o.roll = l(a.roll, b.roll);
    o.twist = l(a.twist, b.twist);
    o.fall = l(a.fall, b.fall);
    o.headNod = l(a.headNod, b.headNod);
    o.headRoll = l(a.headRoll, b.headRoll);
    for (int i = 0; i < 2; ++i) {
        o.armSwing[i] = l(a.armSwing[i], b.armSwing[i]);
        o.armAbd[i] = l(a.armAbd[i], b.armAbd[i]);
        o.elbow[i] = l(a.elbow[i], b.elbow[i]);
        o.legSwing[i] = l(a.legSwing[i], b.legSwing[i]);
        o.legAbd[i] = l(a.legAbd[i], b.legAbd[i]);
        o.knee[i] = l(a.knee[i], b.knee[i]);
    }
    return o;
}

float EaseOut(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return 1.0f - (1.0f - x) * (1.0f - x);
}

// t: seconds into the clip (already wrapped or held); u = t / length.
PoseParams StickmanParams(std::string_view state, float t, float length) {
    const float u = t / length;
    const float p = u * kTau;
    PoseParams q;
    if (state == "Running") {
        const float s = std::sin(p);
        q.lean = 14.0f;
        q.bounce = 0.035f * std::abs(std::cos(p));
        q.legSwing[0] = 42.0f * s;
        q.legSwing[1] = -42.0f * s;
        q.knee[0] = 15.0f + 45.0f * std::max(0.0f, -std::cos(p));
        q.knee[1] = 15.0f + 45.0f * std::max(0.0f, std::cos(p));
        q.armSwing[0] = -45.0f * s;
        q.armSwing[1] = 45.0f * s;
        q.elbow[0] = q.elbow[1] = 75.0f;
        q.armAbd[0] = q.armAbd[1] = 10.0f;
        q.twist = 8.0f * s;
    } else if (state == "Wobbling") {
        const float fade = 1.0f - std::clamp(u, 0.0f, 1.0f);
        const float w = std::sin(p * 3.0f) * fade;
        q.roll = 18.0f * w;
        q.headRoll = -10.0f * w;
        q.bounce = 0.05f * std::abs(std::sin(p * 1.5f)) * fade;
        q.armAbd[0] = q.armAbd[1] = 25.0f + 30.0f * fade;
        q.elbow[0] = q.elbow[1] = 25.0f;
        q.knee[0] = q.knee[1] = 12.0f * fade;
    } else if (state == "Electrocut") {
        // Fast stiff shaking with arms and legs thrown out.
        const float j = std::sin(t * 67.0f);
        const float k = std::sin(t * 53.0f + 1.3f);
        q.roll = 7.0f * j;
        q.lean = -6.0f + 4.0f * k;
        q.headNod = -15.0f + 10.0f * k;
        q.headRoll = 12.0f * j;
        q.armAbd[0] = 75.0f + 12.0f * k;
        q.armAbd[1] = 75.0f - 12.0f * j;
        q.elbow[0] = q.elbow[1] = 35.0f + 20.0f * j;
        q.armSwing[0] = 10.0f * j;
        q.armSwing[1] = -10.0f * k;
        q.legAbd[0] = q.legAbd[1] = 14.0f;
        q.knee[0] = q.knee[1] = 10.0f + 8.0f * k;
        q.bounce = 0.02f * std::abs(j);
    } else if (state == "Death") {
        const float f = EaseOut(t / std::min(length, 0.6f));
        q.fall = 88.0f * f;
        q.bounce = 0.05f * f;
        q.headNod = -20.0f * f;
        q.armAbd[0] = q.armAbd[1] = 8.0f + 55.0f * f;
        q.elbow[0] = q.elbow[1] = 15.0f + 20.0f * f;
        q.knee[0] = 25.0f * f;
        q.knee[1] = 8.0f * f;
        q.legAbd[0] = q.legAbd[1] = 3.0f + 10.0f * f;
    } else if (state == "Cheering") {
        const float s = std::abs(std::sin(p));
        q.bounce = 0.12f * s;
        q.armAbd[0] = q.armAbd[1] = 150.0f + 15.0f * std::sin(p * 2.0f);
        q.elbow[0] = q.elbow[1] = 10.0f;
        q.knee[0] = q.knee[1] = 25.0f * (1.0f - s);
        q.headNod = -12.0f;
        q.lean = -4.0f;
    } else if (state == "SadIdle") {
        const float b = std::sin(p);
        q.lean = 14.0f;
        q.headNod = 32.0f + 3.0f * b;
        q.armAbd[0] = q.armAbd[1] = 2.0f;
        q.armSwing[0] = q.armSwing[1] = 8.0f;
        q.elbow[0] = q.elbow[1] = 8.0f;
        q.bounce = -0.015f + 0.006f * b;
        q.knee[0] = q.knee[1] = 6.0f;
    } else {  // "Idle" and anything unknown
        const float b = std::sin(p);
        q.bounce = 0.008f * b;
        q.armAbd[0] = q.armAbd[1] = 9.0f + 2.0f * b;
        q.armSwing[0] = 3.0f * b;
        q.armSwing[1] = -3.0f * b;
        q.headNod = 2.0f * b;
    }
    return q;
}

PoseParams CommanderParams(std::string_view state, float t, float length) {
    const float u = t / length;
    const float p = u * kTau;
    PoseParams q;
    q.legAbd[0] = q.legAbd[1] = 7.0f;
    if (state == "Charge") {
        // Wind up the right arm behind the head, then throw forward.
        const float wind = std::clamp(u / 0.55f, 0.0f, 1.0f);
        const float thr = std::clamp((u - 0.55f) / 0.3f, 0.0f, 1.0f);
        q.armSwing[1] = -150.0f * wind + 260.0f * EaseOut(thr);
        q.elbow[1] = 80.0f * (1.0f - thr);
        q.armAbd[1] = 20.0f;
        q.armSwing[0] = 30.0f * wind - 40.0f * thr;
        q.armAbd[0] = 25.0f;
        q.twist = -25.0f * wind + 45.0f * thr;
        q.lean = -8.0f * wind + 22.0f * thr;
        q.legSwing[0] = 18.0f;
        q.legSwing[1] = -12.0f;
        q.knee[0] = 10.0f;
        q.knee[1] = 15.0f;
    } else if (state == "GetHit") {
        const float k = std::sin(std::clamp(u, 0.0f, 1.0f) * 3.14159f);
        q.lean = -22.0f * k;
        q.headNod = -18.0f * k;
        q.armAbd[0] = q.armAbd[1] = 10.0f + 45.0f * k;
        q.armSwing[0] = q.armSwing[1] = 25.0f * k;
        q.knee[0] = q.knee[1] = 20.0f * k;
        q.bounce = -0.03f * k;
    } else if (state == "Death") {
        const float f = EaseOut(t / std::min(length, 0.8f));
        q.fall = 88.0f * f;
        q.bounce = 0.05f * f;
        q.headNod = -15.0f * f;
        q.armAbd[0] = q.armAbd[1] = 10.0f + 60.0f * f;
        q.knee[0] = 20.0f * f;
    } else if (state == "Cheering") {
        const float s = std::abs(std::sin(p));
        q.bounce = 0.08f * s;
        q.armAbd[0] = q.armAbd[1] = 155.0f + 12.0f * std::sin(p * 2.0f);
        q.elbow[0] = q.elbow[1] = 12.0f;
        q.knee[0] = q.knee[1] = 20.0f * (1.0f - s);
        q.headNod = -10.0f;
    } else {  // "Idle"
        const float b = std::sin(p);
        q.bounce = 0.006f * b;
        // Fists on the hips: arms out with the forearms bent back in.
        q.armAbd[0] = q.armAbd[1] = 38.0f;
        q.elbow[0] = q.elbow[1] = 0.0f;
        q.armSwing[0] = q.armSwing[1] = -10.0f + 2.0f * b;
        q.headNod = 1.5f * b;
    }
    return q;
}

PoseParams Params(RigKind kind, std::string_view state, float seconds, bool loop, float length) {
    length = std::max(1e-3f, length);
    float t = std::max(0.0f, seconds);
    t = loop ? std::fmod(t, length) : std::min(t, length);
    return kind == RigKind::Commander ? CommanderParams(state, t, length)
                                      : StickmanParams(state, t, length);
}

struct Proportions {
    float scale;       // rig height in units
    float hipY, hipW;  // fractions of the height from here on
    float thigh, shin;
    float torso, torsoR;
    float shoulderW, upperArm, lowerArm, limbR;
    float headR, neck;
};

constexpr Proportions kStickman{1.0f,  0.45f, 0.045f, 0.23f,  0.23f,  0.33f, 0.075f,
                                0.10f, 0.18f, 0.17f,  0.042f, 0.105f, 0.03f};
constexpr Proportions kCommander{1.8f,  0.44f, 0.06f, 0.225f, 0.225f, 0.33f, 0.10f,
                                 0.13f, 0.18f, 0.17f, 0.055f, 0.11f,  0.025f};

// The joint chain is built by products on the right with a translation, a
// rotation about one axis or a scale, each written out so that it touches
// only the columns that change, and a rotation by 0 degrees is skipped.
// Every column is the same sum of the same products, in the same order, as
// in the full 4 x 4 product (a term with a zero factor adds only a zero),
// so the poses equal those of plain matrix products to the bit, but for the
// sign of some zeros; a crowd builds thousands of them a frame. The
// matrices are affine: the bottom row stays 0 0 0 1.

void Move(Mat4& m, float x, float y, float z) {
    m[3] = m[0] * x + m[1] * y + m[2] * z + m[3];
}

void Scale(Mat4& m, const Vec3& s) {
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
}

// The cosine, sine and the diagonal entry along the axis, c + (1 - c) as
// an axis-angle rotation forms it (one ulp off 1 for some angles).
struct Turn {
    float c, s, axial;
    explicit Turn(float deg) {
        const float a = deg * kDeg2Rad;
        c = std::cos(a);
        s = std::sin(a);
        axial = c + (1.0f - c);
    }
};

void RotX(Mat4& m, float deg) {
    if (deg == 0.0f) return;
    const Turn t(deg);
    const Vec4 y = m[1], z = m[2];
    m[0] *= t.axial;
    m[1] = y * t.c + z * t.s;
    m[2] = y * -t.s + z * t.c;
}

void RotY(Mat4& m, float deg) {
    if (deg == 0.0f) return;
    const Turn t(deg);
    const Vec4 x = m[0], z = m[2];
    m[0] = x * t.c + z * -t.s;
    m[1] *= t.axial;
    m[2] = x * t.s + z * t.c;
}

void RotZ(Mat4& m, float deg) {
    if (deg == 0.0f) return;
    const Turn t(deg);
    const Vec4 x = m[0], y = m[1];
    m[0] = x * t.c + y * t.s;
    m[1] = x * -t.s + y * t.c;
    m[2] *= t.axial;
}

// The unit capsule (height 2, radius 0.5) as a limb of `length` hanging
// down the -Y axis of `joint`.
Mat4 Limb(Mat4 joint, float length, float radius) {
    Move(joint, 0.0f, -length * 0.5f, 0.0f);
    Scale(joint, Vec3(2.0f * radius, length * 0.5f, 2.0f * radius));
    return joint;
}

void Build(const Proportions& pr, const PoseParams& q, RigPose& out) {
    const float h = pr.scale;
    // Rotations of positive angle about +X turn +Y towards +Z (forward).
    Mat4 hips(h);
    hips[3][3] = 1.0f;
    RotX(hips, -q.fall);
    Move(hips, 0.0f, pr.hipY + q.bounce, 0.0f);
    RotY(hips, q.twist * 0.4f);
    Mat4 chest = hips;
    RotX(chest, q.lean);
    RotZ(chest, -q.roll);
    RotY(chest, q.twist * 0.6f);

    Mat4& torso = out[static_cast<int>(RigPart::Torso)];
    torso = chest;
    Move(torso, 0.0f, pr.torso * 0.5f, 0.0f);
    Scale(torso, Vec3(2.0f * pr.torsoR, pr.torso * 0.5f, 2.0f * pr.torsoR * 0.85f));
    Mat4& head = out[static_cast<int>(RigPart::Head)];
    head = chest;
    Move(head, 0.0f, pr.torso + pr.neck, 0.0f);
    RotX(head, q.headNod);
    RotZ(head, -q.headRoll);
    Move(head, 0.0f, pr.headR, 0.0f);
    Scale(head, Vec3(2.0f * pr.headR));

    for (int side = 0; side < 2; ++side) {
        // side 0 is the figure's left (-X), 1 its right (+X).
        const float sx = side == 0 ? -1.0f : 1.0f;
        Mat4 shoulder = chest;
        Move(shoulder, sx * pr.shoulderW, pr.torso - 0.035f, 0.0f);
        RotZ(shoulder, sx * q.armAbd[side]);
        RotX(shoulder, -q.armSwing[side]);
        Mat4 elbow = shoulder;
        Move(elbow, 0.0f, -pr.upperArm + pr.limbR, 0.0f);
        RotX(elbow, -q.elbow[side]);
        out[static_cast<int>(side == 0 ? RigPart::UpperArmLeft : RigPart::UpperArmRight)] =
            Limb(shoulder, pr.upperArm, pr.limbR);
        out[static_cast<int>(side == 0 ? RigPart::LowerArmLeft : RigPart::LowerArmRight)] =
            Limb(elbow, pr.lowerArm, pr.limbR * 0.95f);

        Mat4 hip = hips;
        Move(hip, sx * pr.hipW, 0.0f, 0.0f);
        RotZ(hip, sx * q.legAbd[side]);
        RotX(hip, -q.legSwing[side]);
        Mat4 knee = hip;
        Move(knee, 0.0f, -pr.thigh + pr.limbR, 0.0f);
        RotX(knee, q.knee[side]);
        out[static_cast<int>(side == 0 ? RigPart::UpperLegLeft : RigPart::UpperLegRight)] =
            Limb(hip, pr.thigh, pr.limbR * 1.1f);
        out[static_cast<int>(side == 0 ? RigPart::LowerLegLeft : RigPart::LowerLegRight)] =
            Limb(knee, pr.shin + pr.limbR, pr.limbR);
    }
}

AnimatorControllerPtr MakeController(const char* name,
                                     std::initializer_list<AnimatorState> states) {
    auto c = std::make_shared<AnimatorController>(name);
    for (const AnimatorState& s : states) c->AddState(s);
    return c;
}

}  // namespace

const std::shared_ptr<const Mesh>& StickmanRig::HeadMesh() {
    static const std::shared_ptr<const Mesh> m = Mesh::BuildSphere(10, 3);
    return m;
}

const std::shared_ptr<const Mesh>& StickmanRig::LimbMesh() {
    static const std::shared_ptr<const Mesh> m = Mesh::BuildCapsule(6, 1);
    return m;
}

const std::shared_ptr<const Mesh>& StickmanRig::HeadMesh(RigDetail detail) {
    static const std::shared_ptr<const Mesh> low = Mesh::BuildOctahedron();
    return detail == RigDetail::Low ? low : HeadMesh();
}

const std::shared_ptr<const Mesh>& StickmanRig::LimbMesh(RigDetail detail) {
    static const std::shared_ptr<const Mesh> low = Mesh::BuildOpenTube(3);
    return detail == RigDetail::Low ? low : LimbMesh();
}

namespace {

std::shared_ptr<const Mesh> BuildFigure(const Mesh& limb) {
    auto m = std::make_shared<Mesh>("Figure");
    for (int k = 0; k < kRigPartCount - 1; ++k) {
        const auto first = static_cast<std::uint32_t>(m->vertices.size());
        for (Vertex v : limb.vertices) {
            v.uv = Vec2(static_cast<float>(k), 0.0f);
            m->vertices.push_back(v);
        }
        for (std::uint32_t i : limb.indices) m->indices.push_back(first + i);
    }
    return m;
}

}  // namespace

const std::shared_ptr<const Mesh>& StickmanRig::FigureMesh(RigDetail detail) {
    static const std::shared_ptr<const Mesh> full = BuildFigure(*LimbMesh(RigDetail::Full));
    static const std::shared_ptr<const Mesh> low = BuildFigure(*LimbMesh(RigDetail::Low));
    return detail == RigDetail::Low ? low : full;
}

RigDetail StickmanRig::DetailFor(RigKind kind, const Mat4& localToWorld, const Mat4& viewProjection,
                                 float viewportHeight) {
    const float localHeight = (kind == RigKind::Commander ? kCommander : kStickman).scale;
    const float height = localHeight * glm::length(Vec3(localToWorld[1]));
    const Vec4 centre =
        viewProjection * (localToWorld * Vec4(0.0f, 0.5f * localHeight, 0.0f, 1.0f));
    // The clip-space y scale of a unit world length: the length of the
    // projection's y row (the camera's up axis times the focal scale).
    const float yScale =
        glm::length(Vec3(viewProjection[0][1], viewProjection[1][1], viewProjection[2][1]));
    if (centre.w <= 0.0f) return RigDetail::Low;
    const float pixels = height * yScale / centre.w * 0.5f * viewportHeight;
    return pixels < kLowDetailBelowPixels ? RigDetail::Low : RigDetail::Full;
}

AnimatorControllerPtr StickmanRig::StickmanController() {
    static const AnimatorControllerPtr c =
        MakeController("Stickman", {
                                       {"Idle", "Idle", 1.6f, true, 1.0f},
                                       {"Running", "Running", 0.5f, true, 1.0f},
                                       {"Wobbling", "Wobbling", 0.5f, false, 1.0f},
                                       {"Electrocut", "Electrocut", 1.0f, true, 1.0f},
                                       {"Death", "Death", 1.0f, false, 1.0f},
                                       {"Cheering", "Cheering", 0.8f, true, 1.0f},
                                       {"SadIdle", "SadIdle", 2.0f, true, 1.0f},
                                   });
    return c;
}

AnimatorControllerPtr StickmanRig::CommanderController() {
    static const AnimatorControllerPtr c =
        MakeController("Commander", {
                                        {"Idle", "Idle", 2.0f, true, 1.0f},
                                        {"Charge", "Charge", 0.6f, false, 1.0f},
                                        {"GetHit", "GetHit", 0.5f, false, 1.0f},
                                        {"Death", "Death", 1.2f, false, 1.0f},
                                        {"Cheering", "Cheering", 1.0f, true, 1.0f},
                                    });
    return c;
}

AnimatorControllerPtr StickmanRig::ControllerFor(RigKind kind) {
    return kind == RigKind::Commander ? CommanderController() : StickmanController();
}

StickmanRig* StickmanRig::Setup(GameObject& go, RigKind kind) {
    go.AddComponent<Animator>([kind](Animator& a) { a.SetController(ControllerFor(kind)); });
    go.AddComponent<SkinnedMeshRenderer>();
    return go.AddComponent<StickmanRig>([kind](StickmanRig& r) { r.kind = kind; });
}

void StickmanRig::PackFigure(const RigPose& pose, const Mat4& world, const Color& color,
                             const Color& emission, RigFigure& body, RigInstance& head) {
    body.color = color;
    body.emission = emission;
    head.color = RigInstance::Pack(color);
    head.emission = RigInstance::Pack(emission);
    const Vec3 w[4] = {Vec3(world[0]), Vec3(world[1]), Vec3(world[2]), Vec3(world[3])};
    for (int p = 0; p < kRigPartCount; ++p) {
        // The top three rows of world * part, summed as the full product
        // sums them; the bottom row is not uploaded.
        const Mat4& part = pose[static_cast<std::size_t>(p)];
        Vec3 col[4];
        for (int i = 0; i < 4; ++i)
            col[i] = w[0] * part[i][0] + w[1] * part[i][1] + w[2] * part[i][2] + w[3] * part[i][3];
        Vec4* rows = IsHead(p) ? head.rows : &body.rows[(p - 1) * 3];
        for (int r = 0; r < 3; ++r) rows[r] = Vec4(col[0][r], col[1][r], col[2][r], col[3][r]);
    }
}

void StickmanRig::PoseState(RigKind kind, std::string_view state, float seconds, bool loop,
                            float clipLength, RigPose& out) {
    Build(kind == RigKind::Commander ? kCommander : kStickman,
          Params(kind, state, seconds, loop, clipLength), out);
}

void StickmanRig::PoseAnimator(RigKind kind, const Animator* animator, RigPose& out) {
    const Proportions& pr = kind == RigKind::Commander ? kCommander : kStickman;
    const AnimatorState* cur = animator ? animator->currentState() : nullptr;
    if (!cur) {
        Build(pr, Params(kind, "Idle", 0.0f, true, 1.0f), out);
        return;
    }
    PoseParams q = Params(kind, cur->name, animator->stateTime(), cur->loop, cur->clipLength);
    if (const AnimatorState* prev = animator->previousState()) {
        const PoseParams from =
            Params(kind, prev->name, animator->previousStateTime(), prev->loop, prev->clipLength);
        // Smoothstep the weight so joints ease in and out of the blend.
        const float w = animator->transitionWeight();
        q = Mix(from, q, w * w * (3.0f - 2.0f * w));
    }
    Build(pr, q, out);
}

void StickmanRig::CurrentPose(RigPose& out) const {
    PoseAnimator(kind, GetComponent<Animator>(), out);
}

}  // namespace engine
