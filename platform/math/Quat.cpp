#include "platform/math/Quat.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace MathUtil {
float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a tiny negative number plus 360 rounds to exactly 360; and a
    // negative zero should read as a plain 0.
    if (r >= 360.0f || r == 0.0f) r = 0.0f;
    return r;
}
float DeltaAngle(float a, float b) {
    float d = Repeat360(b - a);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
}  // namespace MathUtil

Quat Quat::AngleAxis(float angleDegrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n == Vec3::zero()) return identity();
    float half = angleDegrees * MathUtil::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vec3::up()) * AngleAxis(xDeg, Vec3::right()) * AngleAxis(zDeg, Vec3::forward());
}

namespace {
// Quaternion from an orthonormal basis given as matrix columns.
Quat FromBasis(Vec3 c0, Vec3 c1, Vec3 c2) {
    float m00 = c0.x, m10 = c0.y, m20 = c0.z;
    float m01 = c1.x, m11 = c1.y, m21 = c1.z;
    float m02 = c2.x, m12 = c2.y, m22 = c2.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}
}  // namespace

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f == Vec3::zero()) return identity();
    Vec3 r = Vec3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking straight along `up`: any right vector perpendicular to f will do.
        r = Vec3::Cross(std::fabs(f.x) < 0.9f ? Vec3::right() : Vec3::forward(), f);
        r = Vec3::Cross(f, r);
    }
    r = r.normalized();
    Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    if (a == Vec3::zero() || b == Vec3::zero()) return identity();
    float d = Vec3::Dot(a, b);
    if (d < -0.999999f) {
        Vec3 axis = Vec3::Cross(Vec3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Vec3 Quat::eulerAngles() const {
    // In double: near a pitch of ±90° the yaw and roll terms are small
    // differences of products, and float rounding there costs whole tenths of
    // a degree.
    double qx = x, qy = y, qz = z, qw = w;
    double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (n < 1e-12) return Vec3::zero();
    qx /= n, qy /= n, qz /= n, qw /= n;
    double m02 = 2 * (qx * qz + qy * qw), m22 = 1 - 2 * (qx * qx + qy * qy);
    double m12 = 2 * (qy * qz - qx * qw);
    double m00 = 1 - 2 * (qy * qy + qz * qz), m20 = 2 * (qx * qz - qy * qw);
    // Pitch from atan2 rather than asin: asin loses precision next to ±90°.
    double cosX = std::sqrt(m02 * m02 + m22 * m22);
    double ex = std::atan2(-m12, cosX);
    // Looking (almost) straight up or down, yaw and roll turn about the same
    // axis; all of it goes to yaw then, so that the roll comes out as zero.
    double ey = cosX > 1e-6 ? std::atan2(m02, m22) : std::atan2(-m20, m00);
    // Roll is what is left once yaw and pitch are undone (q = yaw * pitch *
    // roll). Taking it from the remainder, not from its own matrix terms,
    // keeps the three angles consistent: a yaw that is slightly off next to
    // ±90° pitch is made up for by the roll instead of tilting the result.
    double sy = std::sin(ey / 2), cy = std::cos(ey / 2), sx = std::sin(ex / 2), cx = std::cos(ex / 2);
    // a := conj(yaw) * q, then b := conj(pitch) * a; only b.z and b.w are needed.
    double ax = cy * qx - sy * qz, ay = cy * qy - sy * qw, az = cy * qz + sy * qx, aw = cy * qw + sy * qy;
    double bz = cx * az - sx * ay, bw = cx * aw + sx * ax;
    double ez = 2 * std::atan2(bz, bw);
    const double toDeg = 180.0 / 3.14159265358979323846;
    return {MathUtil::Repeat360(static_cast<float>(ex * toDeg)), MathUtil::Repeat360(static_cast<float>(ey * toDeg)),
            MathUtil::Repeat360(static_cast<float>(ez * toDeg))};
}

Quat Quat::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quat Quat::inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n < 1e-24f) return identity();
    return {-x / n, -y / n, -z / n, w / n};
}

float Quat::Angle(Quat a, Quat b) {
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * MathUtil::Rad2Deg;
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = MathUtil::Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, MathUtil::Clamp01(t)); }

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    a = a.normalized();
    b = b.normalized();
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v), u = (x, y, z)
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

}  // namespace eng
