#pragma once

#include <kestrane/core/utils/Matrix.h>
#include <kestrane/core/utils/Vector.h>

#include <string>

namespace kestrane::core::utils {

/// A quaternion (x, y, z, w), of which w is the scalar. Angles are in radians.
///
/// Its matrices are stored row by row: they are the transposes of those of Matrix::rotate().
class KESTRANE_CORE_API Quaternion {
public:
    /// No rotation: (0, 0, 0, 1).
    Quaternion() = default;

    Quaternion(float x, float y, float z, float w);
    explicit Quaternion(Vector<float, 4> values);

    /// The rotation by `angle` about an axis of any length.
    Quaternion(Vector<float, 3> axis, float angle);

    /// The inverse of toMatrix().
    explicit Quaternion(const Matrix& matrix);

    /// The Hamilton product.
    Quaternion operator*(const Quaternion& other) const;
    Quaternion operator*(float factor) const;
    Quaternion operator+(const Quaternion& other) const;

    Vector<float, 4> getValues() const;
    float magnitude() const;

    /// Scales to magnitude 1. The zero quaternion stays as it is.
    void normalize();

    /// The quaternion must not be zero.
    void invert();

    /// Blends linearly and normalises. The sign of `b` is not adjusted to take the shorter way.
    static Quaternion nlerp(const Quaternion& a, const Quaternion& b, float t);

    /// The axis, then the angle.
    Vector<float, 4> toAxisAngle() const;

    Matrix toMatrix() const;

    /// "[ x, y, z, w ]".
    std::string toString() const;

private:
    float squaredMagnitude() const;

    float x_ = 0;
    float y_ = 0;
    float z_ = 0;
    float w_ = 1;
};

} // namespace kestrane::core::utils
