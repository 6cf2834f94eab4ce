#include "engine/anim/motion.h"

#include <cmath>
#include <cstdio>

namespace eng {

namespace {

// World vector to the parent's local space: the inverse of the parent's linear part.
Vec3 ToParentSpace(const GameObject& obj, Vec3 v) {
    const GameObject* p = obj.parent();
    if (!p) return v;
    Mat4 m = p->LocalToWorld();
    float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A parent scaled to zero on an axis flattens its children: nothing sensible to move.
    if (std::abs(det) < 1e-12f) return {};
    float inv = 1.0f / det;
    return {((e * i - f * h) * v.x + (c * h - b * i) * v.y + (b * f - c * e) * v.z) * inv,
            ((f * g - d * i) * v.x + (a * i - c * g) * v.y + (c * d - a * f) * v.z) * inv,
            ((d * h - e * g) * v.x + (b * g - a * h) * v.y + (a * e - b * d) * v.z) * inv};
}

}  // namespace

void MoveInWorld(GameObject& obj, Vec3 worldDelta) {
    obj.transform.localPosition = obj.transform.localPosition + ToParentSpace(obj, worldDelta);
}

void SetWorldPosition(GameObject& obj, Vec3 world) {
    MoveInWorld(obj, world - obj.WorldPosition());
}

Vec3 TurnByOwnRotation(const GameObject& obj, Vec3 localDirection) {
    return Mat4::Trs({}, obj.transform.localEulerAngles, {1, 1, 1}).TransformVector(localDirection);
}

std::string VecText(Vec3 v) {
    char buf[96];
    // Adding +0 turns a negative zero into "0.0" rather than "-0.0".
    v = v + Vec3{0, 0, 0};
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return buf;
}

}  // namespace eng
