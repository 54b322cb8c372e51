#pragma once
// Maths conventions of the game: +Y up, +Z forward, +X right, left-handed.
// Euler angles are in degrees, applied z first, then x, then y, and read back
// in [0, 360). Angles in the ground plane run from +X towards +Z.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float kNormalizeEpsilon = 0.00001f;
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

// The unit vector along v, or zero when |v| is 0.00001 or less.
Vec3 Normalize(const Vec3& v);
Vec2 Normalize(const Vec2& v);
// Rotation from Euler angles in degrees (z, then x, then y).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3(x, y, z));
}
// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 EulerAngles(const Quat& q);
// Rotation whose +Z points along `forward` with `up` as the up hint; the
// identity for the zero vector. When forward is parallel to up, the rotation
// turns +Z onto forward by the shortest arc.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Rotation by `degrees` about `axis`.
Quat AngleAxis(float degrees, const Vec3& axis);
// Angle in degrees between two rotations, in [0, 180].
float Angle(const Quat& a, const Quat& b);
Quat Slerp(const Quat& a, const Quat& b, float t);
// Rotates `from` towards `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped to [0, 1]
float Lerp(float a, float b, float t);             // t clamped to [0, 1]
float InverseLerp(float a, float b, float v);      // clamped to [0, 1]; 0 when a == b
float Clamp01(float v);
float Distance(const Vec3& a, const Vec3& b);
float Magnitude(const Vec3& v);
float SqrMagnitude(const Vec3& v);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
bool Approximately(float a, float b);

// Translation * rotation * scale.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace engine
