#pragma once

#include <kestrane/core/Export.h>
#include <kestrane/core/utils/Vector.h>

#include <array>
#include <string>

namespace kestrane::core::utils {

/// A 4x4 matrix stored as OpenGL does: row r of column c is value 4c + r.
///
/// Vectors are columns, so in `a * b` the transform `b` applies first. Angles are in radians.
class KESTRANE_CORE_API Matrix {
public:
    /// The identity, or all zeros.
    explicit Matrix(bool identity = true);

    /// Copies 16 values in storage order.
    explicit Matrix(const float* values);

    Matrix(const Matrix&) = default;
    Matrix& operator=(const Matrix&) = default;
    virtual ~Matrix();

    /// Throws std::out_of_range outside 0 to 15.
    float& operator[](int index);
    const float& operator[](int index) const;

    float* getMatrix() { return values_.data(); }
    const float* getMatrix() const { return values_.data(); }

    /// A copy of the 16 values, which the caller frees with `delete[]`.
    [[nodiscard]] float* getMatrixCopy() const;

    Vector<float, 3> getTranslation() const;

    void loadIdentity();

    Matrix operator*(float factor) const;
    Matrix operator+(const Matrix& other) const;
    Matrix operator-(const Matrix& other) const;
    Matrix operator*(const Matrix& other) const;
    Matrix& operator*=(float factor);
    Matrix& operator+=(const Matrix& other);
    Matrix& operator-=(const Matrix& other);
    Matrix& operator*=(const Matrix& other);

    /// Transforms a point with w = 1, and does not divide by the resulting w.
    Vector<float, 3> operator*(const Vector<float, 3>& point) const;
    Vector<float, 4> operator*(const Vector<float, 4>& vector) const;

    /// Each multiplies on the right. Rotation is anticlockwise, about an axis of any length.
    void rotate(float angle, Vector<float, 3> axis);
    void scale(Vector<float, 3> factors);
    void translate(Vector<float, 3> offset);

    /// False, with nothing changed, when the determinant is 0.
    bool invert();

    /// Always true.
    bool transpose();

    /// Four rows, for people to read.
    std::string toString() const;

    /// The values in storage order, each followed by a blank. They read back exactly.
    std::string toEventDataString() const;
    /// The same text, put at the end of `text`.
    void appendEventDataString(std::string& text) const;

    /// Stores up to 16 numbers from `text` and leaves the other values alone. A piece that is not
    /// a number ends the reading and is reported on standard error.
    Matrix& fromEventDataString(const std::string& text);

private:
    std::array<float, 16> values_{};
};

} // namespace kestrane::core::utils
