#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace slate {

inline constexpr float kPi = std::numbers::pi_v<float>;
// Multiplied before dividing, as every angle here always was: results stay bit for bit.
constexpr float deg2rad(float degrees) {
    return degrees * kPi / 180.f;
}
constexpr float rad2deg(float radians) {
    return radians * 180.f / kPi;
}
constexpr double deg2rad(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}
constexpr double rad2deg(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

// A colour channel in 0..1 as a byte, rounded to the nearest.
inline uint8_t channelByte(float c) {
    return static_cast<uint8_t>(std::clamp(c, 0.f, 1.f) * 255.f + 0.5f);
}

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // The z of the 3D cross product: positive when b turns left (anticlockwise) from a.
    static constexpr float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    // The turn from a to b in radians, -pi..pi.
    static float turn(Vec2 a, Vec2 b) { return std::atan2(cross(a, b), dot(a, b)); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

// Colour with channels in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color rgb255(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    uint8_t r8() const { return channelByte(r); }
    uint8_t g8() const { return channelByte(g); }
    uint8_t b8() const { return channelByte(b); }
    uint8_t a8() const { return channelByte(a); }
};

// Axis-aligned rectangle: x, y is the lower-left corner in world space, the top-left in screen space.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    // All four edges count as inside, so a point on the border between two touching rectangles is
    // in both.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }
    constexpr bool operator==(const Rect&) const = default;
};

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

// Rotation in 3D (unit quaternion). The 2D engine turns objects about z only; 3D models
// (placed on a tracked card, say) also carry one of these.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;
    constexpr bool isIdentity() const { return x == 0 && y == 0 && z == 0 && w == 1; }
    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    Vec3 rotate(Vec3 v) const {
        // v + 2w(q x v) + 2 q x (q x v)
        Vec3 q{x, y, z};
        Vec3 t = Vec3::cross(q, v) * 2;
        return v + t * w + Vec3::cross(q, t);
    }
    Quat normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        return n > 0 && std::isfinite(n) ? Quat{x / n, y / n, z / n, w / n} : Quat{};
    }
    // Turn of `degrees` about `axis` (need not be of unit length).
    static Quat axisAngle(Vec3 axis, float degrees) {
        float len = axis.length();
        if (!(len > 0)) return {};
        float h = deg2rad(degrees) / 2, s = std::sin(h) / len;
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
    }
    // From the columns of a rotation matrix (the images of the x, y and z axes).
    static Quat fromColumns(Vec3 cx, Vec3 cy, Vec3 cz) {
        float m00 = cx.x, m11 = cy.y, m22 = cz.z, tr = m00 + m11 + m22;
        Quat q;
        if (tr > 0) {
            float s = std::sqrt(tr + 1) * 2;
            q = {(cy.z - cz.y) / s, (cz.x - cx.z) / s, (cx.y - cy.x) / s, s / 4};
        } else if (m00 > m11 && m00 > m22) {
            float s = std::sqrt(1 + m00 - m11 - m22) * 2;
            q = {s / 4, (cy.x + cx.y) / s, (cz.x + cx.z) / s, (cy.z - cz.y) / s};
        } else if (m11 > m22) {
            float s = std::sqrt(1 + m11 - m00 - m22) * 2;
            q = {(cy.x + cx.y) / s, s / 4, (cz.y + cy.z) / s, (cz.x - cx.z) / s};
        } else {
            float s = std::sqrt(1 + m22 - m00 - m11) * 2;
            q = {(cz.x + cx.z) / s, (cz.y + cy.z) / s, s / 4, (cx.y - cy.x) / s};
        }
        return q.normalized();
    }
};

inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace slate
