/*
 * Supplies plain value types for positions, colours and areas, and the affine transform that moves
 * points between coordinate spaces. Transforms are built with trs(), chained with *, and undone
 * with inverse(). Operations return new values, except the compound assignments of Vec2, which
 * change it in place.
 */
#pragma once
// Small value types shared by the whole engine: vectors, colours, rectangles.
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x, y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x, y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s, y *= s;
        return *this;
    }
    // Compares the floats exactly, with no tolerance, so results reached by different arithmetic
    // may differ.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing lengths; compare it with a squared limit, as (3,
    // 4) gives 25, not 5.
    constexpr float sqrLength() const { return x * x + y * y; }
    Vec2 normalized() const {
        float l = length();
        // A vector too short to have a usable direction gives zero instead of a division by almost
        // nothing, so the result is not certain to have length 1.
        return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
    // t is not clamped: 0 gives a, 1 gives about b, and values outside that range go past the
    // ends.
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};
inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is expected, with z at 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    // Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2.
    static constexpr Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0; // x, y: lower-left corner
    // All four edges count as inside, so a point on the border shared by two rectangles is in
    // both. A negative width or height contains nothing.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;

// 2D affine transform: [a c tx; b d ty]. z passes through as an offset.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine trs(Vec2 t, float degrees, Vec2 s) {
        float r = degrees * kDeg2Rad;
        // Unturned (nearly every transform): cos and sin of ±0 are 1 and ±0 exactly.
        float cs = r == 0 ? 1.f : std::cos(r), sn = r == 0 ? r : std::sin(r);
        // Scale acts first, then rotation, then translation. (a, b) is where the x axis lands and
        // (c, d) the y axis: 90 degrees with scale (2, 1) gives about (0, 2) and (-1, 0).
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    // The right-hand transform acts first: (A * B).apply(p) equals A.apply(B.apply(p)), apart from
    // rounding. Order matters, so a parent goes on the left of its child.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // For directions and sizes, which must not shift with the origin, the translation is left out.
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine inverse() const {
        float det = a * d - b * c;
        // A transform flattened by a zero scale cannot be undone; the identity comes back, with no
        // sign of failure.
        if (std::fabs(det) < 1e-12f) return {};
        float id = 1.f / det;
        Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
        // The offset is the old translation sent through the inverted matrix and negated. Scale 2
        // with tx 10 takes 2 to 14; the inverse has scale 0.5 and tx -5, which takes 14 back to 2.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
};

} // namespace engine
