/*
 * Builds and combines transforms for placing objects, viewing them from a camera and projecting
 * them. Each builder starts from the identity and overwrites just the entries that differ, so an
 * entry left alone keeps its 0 or 1. Rotate is the base for TRS and View, and LookAt goes through
 * View. To reach clip space, a point takes the object's TRS, then the view, then the projection,
 * which is written projection * view * TRS.
 */
#include "platform/math/Mat4.h"

#include <cmath>

namespace eng {

Mat4 Mat4::Translate(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Expects a unit quaternion and does not normalise it; another length distorts the result. For a
// yaw of 90 degrees, y = w = 0.7071, so m[8] = 1 and m[10] = 0: +z turns to +x.
Mat4 Mat4::Rotate(Quat q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat4 r;
    r.m[0] = 1 - 2 * (y * y + z * z);
    r.m[1] = 2 * (x * y + z * w);
    r.m[2] = 2 * (x * z - y * w);
    r.m[4] = 2 * (x * y - z * w);
    r.m[5] = 1 - 2 * (x * x + z * z);
    r.m[6] = 2 * (y * z + x * w);
    r.m[8] = 2 * (x * z + y * w);
    r.m[9] = 2 * (y * z - x * w);
    r.m[10] = 1 - 2 * (x * x + y * y);
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Mat4 Mat4::TRS(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 r = Rotate(rotation);
    // Scaling the rotation's columns equals Rotate * Scale, so each scale factor acts along the
    // object's own axis before it is turned.
    for (int i = 0; i < 3; ++i) {
        r.m[i] *= scale.x;
        r.m[4 + i] *= scale.y;
        r.m[8 + i] *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

// Needs a nonzero aspect and 0 < n < f. With n = 1 and f = 3, m[10] = 2 and m[14] = -3: z = 1
// gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovYDegrees * MathUtil::Deg2Rad * 0.5f);
    Mat4 r;
    r.m[0] = t / aspect;
    r.m[5] = t;
    // Camera space looks along +z, so w = +z and depth grows with z.
    r.m[10] = (f + n) / (f - n);
    r.m[11] = 1;
    r.m[14] = -2 * f * n / (f - n);
    // Clears the identity's 1; otherwise w would be z + 1 and the divide would miss the depth
    // range.
    r.m[15] = 0;
    return r;
}

// Each axis needs two different bounds. With l = 0 and rt = 10, m[0] = 0.2 and m[12] = -1, so x =
// 0 maps to -1 and x = 10 to 1. The bottom row stays 0, 0, 0, 1, so size does not change with
// depth.
Mat4 Mat4::Orthographic(float l, float rt, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0] = 2 / (rt - l);
    r.m[5] = 2 / (t - b);
    r.m[10] = 2 / (f - n);
    r.m[12] = -(rt + l) / (rt - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::View(Vec3 position, Quat rotation) {
    // Inverse of a rigid transform: transposed rotation, rotated negated position.
    Mat4 rot = Rotate(rotation.normalized());
    // The transpose undoes the rotation only because the quaternion was normalised first. An
    // unturned camera at z = -10 gets m[14] = 10, putting the world origin 10 ahead of it.
    Mat4 r = rot.transpose();
    Vec3 t = r.MultiplyVector(-position);
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// When eye equals target there is no direction, and LookRotation gives the identity, leaving just
// the translation.
Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) { return View(eye, Quat::LookRotation(target - eye, up)); }

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            // Column c of the result is this matrix applied to column c of o, which is why o acts
            // first.
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    Vec4 r = *this * Vec4(p, 1);
    // A point with w = 0 has no finite image and comes out as (0, 0, 0). A negative w still
    // divides, so a point behind a Perspective camera is mirrored in x and y.
    float inv = r.w != 0 ? 1.0f / r.w : 0.0f;
    return {r.x * inv, r.y * inv, r.z * inv};
}

// Matches MultiplyPoint when the bottom row is 0, 0, 0, 1, as TRS and View leave it, but not for
// Perspective.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::transpose() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[row * 4 + c] = m[c * 4 + row];
    return r;
}

Mat4 Mat4::inverse() const {
    // The adjugate method: inv collects signed 3x3 determinants, already transposed, and is
    // divided by the determinant at the end.
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Row 0 of inv times column 0 of a gives the determinant, reusing terms already computed.
    // Scale (2, 4, 1) has inv[0] = 4 and det = 8, so r.m[0] = 0.5.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // Only an exact zero counts as singular, but a tiny scale can underflow to it: 1e-16 on all
    // three axes makes 1e-48, below the float range. The finite test also catches overflow and
    // NaN.
    if (det == 0 || !std::isfinite(det)) {
        for (float& v : r.m) v = 0;
        return r;
    }
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
    return r;
}

}  // namespace eng
