// 2D geometry in points: points, rectangles and affine matrices.
#pragma once

#include "core/HostStream.h"

#include <algorithm>
#include <cmath>

namespace host {

struct PMPoint {
    double x = 0, y = 0;
    bool operator==(const PMPoint&) const = default;
};

// left <= right, top <= bottom (y grows downwards).
struct PMRect {
    double left = 0, top = 0, right = 0, bottom = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    PMPoint Center() const { return {(left + right) / 2, (top + bottom) / 2}; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(PMPoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    bool operator==(const PMRect&) const = default;
    void Xfer(HostStream& s) { s.XferDouble(left); s.XferDouble(top); s.XferDouble(right); s.XferDouble(bottom); }
};

// Affine matrix for row vectors: p' = (x*a + y*c + tx, x*b + y*d + ty).
// A * B applies A first, then B.
struct PMMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static PMMatrix Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static PMMatrix Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Rotation by `degrees`, counter-clockwise on the page (y grows downwards).
    static PMMatrix Rotation(double degrees)
    {
        double r = degrees * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
        return {cs, -sn, sn, cs, 0, 0};
    }

    PMPoint Transform(PMPoint p) const { return {p.x * a + p.y * c + tx, p.x * b + p.y * d + ty}; }
    PMMatrix operator*(const PMMatrix& m) const
    {
        return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
    }
    double Determinant() const { return a * d - b * c; }
    PMMatrix Inverse() const
    {
        double det = Determinant();
        if (det == 0) return {};
        PMMatrix r{d / det, -b / det, -c / det, a / det, 0, 0};
        r.tx = -(tx * r.a + ty * r.c);
        r.ty = -(tx * r.b + ty * r.d);
        return r;
    }
    // Bounding box of a rectangle under this matrix.
    PMRect Transform(const PMRect& r) const
    {
        PMPoint p[4] = {Transform(PMPoint{r.left, r.top}), Transform(PMPoint{r.right, r.top}), Transform(PMPoint{r.left, r.bottom}),
                        Transform(PMPoint{r.right, r.bottom})};
        PMRect out{p[0].x, p[0].y, p[0].x, p[0].y};
        for (auto& q : p) {
            out.left = std::min(out.left, q.x);
            out.right = std::max(out.right, q.x);
            out.top = std::min(out.top, q.y);
            out.bottom = std::max(out.bottom, q.y);
        }
        return out;
    }
    // The rotation angle in degrees, as Rotation() makes it: (-180, 180].
    double RotationAngle() const
    {
        double deg = std::atan2(-b, a) * 180.0 / M_PI;
        return deg <= -180 ? deg + 360 : deg;
    }
    // This matrix as scale, then skew (of x along y, degrees), then rotation: the
    // transform's parts as the host reports them.
    void Decompose(double* scaleX, double* scaleY, double* skewDegrees, double* rotationDegrees) const
    {
        const double rot = RotationAngle();
        const PMMatrix n = PMMatrix{a, b, c, d, 0, 0} * Rotation(-rot);
        *scaleX = n.a;
        *scaleY = n.d;
        *skewDegrees = n.d == 0 ? 0 : std::atan(n.c / n.d) * 180.0 / M_PI;
        *rotationDegrees = rot;
    }
    bool operator==(const PMMatrix&) const = default;
    void Xfer(HostStream& s)
    {
        s.XferDouble(a); s.XferDouble(b); s.XferDouble(c); s.XferDouble(d); s.XferDouble(tx); s.XferDouble(ty);
    }
};

} // namespace host
