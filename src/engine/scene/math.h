#pragma once

#include <cmath>
#include <stdexcept>
#include <string>

namespace eng {

// Plain 3-vector and colour, as scene files and transforms use them.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

// One of the three axes; in scene files "x", "y", "z" (or 0, 1, 2).
enum class Axis { X, Y, Z };

inline float& AxisOf(Vec3& v, Axis a) {
    switch (a) {
        case Axis::X:
            return v.x;
        case Axis::Y:
            return v.y;
        case Axis::Z:
            return v.z;
    }
    throw std::invalid_argument("axis out of range: " + std::to_string(static_cast<int>(a)));
}

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Row-major affine transform in 3D, enough for the scene graph's world values.
struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 Trs(const Vec3& t, const Vec3& eulerDeg, const Vec3& s);
    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 TransformVector(const Vec3& v) const;
};

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace eng
