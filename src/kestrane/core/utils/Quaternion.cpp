#include <kestrane/core/utils/Quaternion.h>

#include <cmath>
#include <sstream>

namespace kestrane::core::utils {

namespace {

/// Below this sine of half the angle, a rotation has no axis to speak of.
constexpr float smallestSine = 0.0005f;

float root(double value) {
    return static_cast<float>(std::sqrt(value));
}

} // namespace

Quaternion::Quaternion(float x, float y, float z, float w) : x_(x), y_(y), z_(z), w_(w) {}

Quaternion::Quaternion(Vector<float, 4> values)
    : Quaternion(values[0], values[1], values[2], values[3]) {}

Quaternion::Quaternion(Vector<float, 3> axis, float angle) {
    const double half = angle * 0.5;
    axis.normalize();
    axis = axis * static_cast<float>(std::sin(half));
    *this = {axis[0], axis[1], axis[2], static_cast<float>(std::cos(half))};
}

Quaternion::Quaternion(const Matrix& matrix) {
    // Each branch starts from a component that is known to be large, and divides by that.
    const float* m = matrix.getMatrix();
    if (const float trace = m[0] + m[5] + m[10]; trace > 0) {
        const float s = 0.5f / root(trace + 1);
        *this = {(m[9] - m[6]) * s, (m[2] - m[8]) * s, (m[4] - m[1]) * s, 0.25f / s};
    } else if (m[0] > m[5] && m[0] > m[10]) {
        const float s = 2 * root(1 + m[0] - m[5] - m[10]);
        *this = {0.25f * s, (m[1] + m[4]) / s, (m[2] + m[8]) / s, (m[9] - m[6]) / s};
    } else if (m[5] > m[10]) {
        const float s = 2 * root(1 + m[5] - m[0] - m[10]);
        *this = {(m[1] + m[4]) / s, 0.25f * s, (m[6] + m[9]) / s, (m[2] - m[8]) / s};
    } else {
        const float s = 2 * root(1 + m[10] - m[0] - m[5]);
        *this = {(m[2] + m[8]) / s, (m[9] + m[6]) / s, 0.25f * s, (m[4] - m[1]) / s};
    }
}

Quaternion Quaternion::operator*(const Quaternion& other) const {
    return {w_ * other.x_ + x_ * other.w_ + y_ * other.z_ - z_ * other.y_,
            w_ * other.y_ - x_ * other.z_ + y_ * other.w_ + z_ * other.x_,
            w_ * other.z_ + x_ * other.y_ - y_ * other.x_ + z_ * other.w_,
            w_ * other.w_ - x_ * other.x_ - y_ * other.y_ - z_ * other.z_};
}

Quaternion Quaternion::operator*(float factor) const {
    return Quaternion(getValues() * factor);
}

Quaternion Quaternion::operator+(const Quaternion& other) const {
    return Quaternion(getValues() + other.getValues());
}

Vector<float, 4> Quaternion::getValues() const {
    return {x_, y_, z_, w_};
}

float Quaternion::magnitude() const {
    return root(squaredMagnitude());
}

void Quaternion::normalize() {
    if (const float squares = squaredMagnitude(); squares != 0)
        *this = *this * (1 / root(squares));
}

void Quaternion::invert() {
    const float squares = squaredMagnitude();
    *this = {-x_ / squares, -y_ / squares, -z_ / squares, w_ / squares};
}

Quaternion Quaternion::nlerp(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion blend = a * (1 - t) + b * t;
    blend.normalize();
    return blend;
}

Vector<float, 4> Quaternion::toAxisAngle() const {
    Vector<float, 4> unit = getValues();
    unit.normalize();
    const float w = unit[3];
    float sine = root(1 - w * w);
    if (sine < smallestSine)
        sine = 1;
    const auto angle = static_cast<float>(2 * std::acos(double{w}));
    return {unit[0] / sine, unit[1] / sine, unit[2] / sine, angle};
}

Matrix Quaternion::toMatrix() const {
    Matrix matrix;
    matrix[0] = 1 - 2 * (y_ * y_ + z_ * z_);
    matrix[1] = 2 * (x_ * y_ - w_ * z_);
    matrix[2] = 2 * (x_ * z_ + w_ * y_);
    matrix[4] = 2 * (x_ * y_ + w_ * z_);
    matrix[5] = 1 - 2 * (x_ * x_ + z_ * z_);
    matrix[6] = 2 * (y_ * z_ - w_ * x_);
    matrix[8] = 2 * (x_ * z_ - w_ * y_);
    matrix[9] = 2 * (y_ * z_ + w_ * x_);
    matrix[10] = 1 - 2 * (x_ * x_ + y_ * y_);
    return matrix;
}

std::string Quaternion::toString() const {
    std::ostringstream text;
    text << "[ " << x_ << ", " << y_ << ", " << z_ << ", " << w_ << " ]";
    return text.str();
}

float Quaternion::squaredMagnitude() const {
    return x_ * x_ + y_ * y_ + z_ * z_ + w_ * w_;
}

} // namespace kestrane::core::utils
