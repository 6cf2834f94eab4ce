/*
 * Builds and applies the affine matrices behind the scene graph's world values. Trs makes a matrix
 * from position, rotation and scale, the product chains two of them, and the transform methods
 * apply one to a point or a direction. Vectors are columns, so in a * b the matrix b acts first.
 */
#include "engine/scene/math.h"

namespace eng {

Mat4 Mat4::Trs(const Vec3& t, const Vec3& e, const Vec3& s) {
    // Rotation order z, then x, then y, as the scene editor applies Euler angles.
    float cx = std::cos(e.x * kDegToRad), sx = std::sin(e.x * kDegToRad);
    float cy = std::cos(e.y * kDegToRad), sy = std::sin(e.y * kDegToRad);
    float cz = std::cos(e.z * kDegToRad), sz = std::sin(e.z * kDegToRad);
    float r[3][3] = {
        {cy * cz + sy * sx * sz, -cy * sz + sy * sx * cz, sy * cx},
        {cx * sz, cx * cz, -sx},
        {-sy * cz + cy * sx * sz, sy * sz + cy * sx * cz, cy * cx},
    };
    Mat4 out;
    const float sc[3] = {s.x, s.y, s.z};
    // Scaling whole columns makes scale act before rotation: with scale (2, 1, 1) and 90 degrees
    // about z, the point (1, 0, 0) lands on (0, 2, 0).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = r[i][j] * sc[j];
    out.m[0][3] = t.x;
    out.m[1][3] = t.y;
    out.m[2][3] = t.z;
    return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float v = 0;
            for (int k = 0; k < 4; ++k)
                v += m[i][k] * o.m[k][j];
            out.m[i][j] = v;
        }
    return out;
}

Vec3 Mat4::TransformPoint(const Vec3& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vec3 Mat4::TransformVector(const Vec3& v) const {
    // The translation column is left out, since a direction has no position.
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

}  // namespace eng
