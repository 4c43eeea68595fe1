#include <kestrane/core/utils/Matrix.h>

#include <kestrane/core/utils/NumberText.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace kestrane::core::utils {

namespace {

constexpr int order = 4;
constexpr int valueCount = order * order;

constexpr int indexOf(int row, int column) {
    return column * order + row;
}

int checked(int index) {
    if (index < 0 || index >= valueCount)
        throw std::out_of_range("");
    return index;
}

} // namespace

Matrix::Matrix(bool identity) {
    if (identity)
        loadIdentity();
}

Matrix::Matrix(const float* values) {
    std::copy_n(values, valueCount, values_.begin());
}

Matrix::~Matrix() = default;

float& Matrix::operator[](int index) {
    return values_[checked(index)];
}

const float& Matrix::operator[](int index) const {
    return values_[checked(index)];
}

float* Matrix::getMatrixCopy() const {
    auto* copy = new float[valueCount];
    std::copy(values_.begin(), values_.end(), copy);
    return copy;
}

Vector<float, 3> Matrix::getTranslation() const {
    return {values_[indexOf(0, 3)], values_[indexOf(1, 3)], values_[indexOf(2, 3)]};
}

void Matrix::loadIdentity() {
    values_ = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix Matrix::operator*(float factor) const {
    return Matrix(*this) *= factor;
}

Matrix Matrix::operator+(const Matrix& other) const {
    return Matrix(*this) += other;
}

Matrix Matrix::operator-(const Matrix& other) const {
    return Matrix(*this) -= other;
}

Matrix Matrix::operator*(const Matrix& other) const {
    Matrix product(false);
    for (int column = 0; column < order; ++column)
        for (int k = 0; k < order; ++k)
            for (int row = 0; row < order; ++row)
                product.values_[indexOf(row, column)] +=
                    values_[indexOf(row, k)] * other.values_[indexOf(k, column)];
    return product;
}

Matrix& Matrix::operator*=(float factor) {
    for (float& value : values_)
        value *= factor;
    return *this;
}

Matrix& Matrix::operator+=(const Matrix& other) {
    for (int i = 0; i < valueCount; ++i)
        values_[i] += other.values_[i];
    return *this;
}

Matrix& Matrix::operator-=(const Matrix& other) {
    for (int i = 0; i < valueCount; ++i)
        values_[i] -= other.values_[i];
    return *this;
}

Matrix& Matrix::operator*=(const Matrix& other) {
    return *this = *this * other;
}

Vector<float, 3> Matrix::operator*(const Vector<float, 3>& point) const {
    const Vector<float, 4> product = *this * Vector<float, 4>(point[0], point[1], point[2], 1);
    return {product[0], product[1], product[2]};
}

Vector<float, 4> Matrix::operator*(const Vector<float, 4>& vector) const {
    Vector<float, 4> product;
    for (int column = 0; column < order; ++column)
        for (int row = 0; row < order; ++row)
            product[row] += values_[indexOf(row, column)] * vector[column];
    return product;
}

void Matrix::rotate(float angle, Vector<float, 3> axis) {
    axis.normalize();
    const float x = axis[0], y = axis[1], z = axis[2];
    const auto c = static_cast<float>(std::cos(double{angle}));
    const auto s = static_cast<float>(std::sin(double{angle}));
    const float h = 1 - c;
    const float rotation[] = {x * x * h + c,
                              y * x * h + z * s,
                              x * z * h - y * s,
                              0,
                              x * y * h - z * s,
                              y * y * h + c,
                              y * z * h + x * s,
                              0,
                              x * z * h + y * s,
                              y * z * h - x * s,
                              z * z * h + c,
                              0,
                              0,
                              0,
                              0,
                              1};
    *this *= Matrix(rotation);
}

void Matrix::scale(Vector<float, 3> factors) {
    Matrix scaling;
    for (int i = 0; i < 3; ++i)
        scaling.values_[indexOf(i, i)] = factors[i];
    *this *= scaling;
}

void Matrix::translate(Vector<float, 3> offset) {
    Matrix translation;
    for (int i = 0; i < 3; ++i)
        translation.values_[indexOf(i, 3)] = offset[i];
    *this *= translation;
}

bool Matrix::invert() {
    const auto at = [this](int row, int column) { return values_[indexOf(row, column)]; };
    // The 2x2 minor of columns a and b, in the pair of rows that starts at `top`.
    const auto minorOf = [&](int top, int a, int b) {
        return at(top, a) * at(top + 1, b) - at(top, b) * at(top + 1, a);
    };

    const float determinant =
        minorOf(0, 0, 1) * minorOf(2, 2, 3) - minorOf(0, 0, 2) * minorOf(2, 1, 3) +
        minorOf(0, 0, 3) * minorOf(2, 1, 2) + minorOf(0, 1, 2) * minorOf(2, 0, 3) -
        minorOf(0, 1, 3) * minorOf(2, 0, 2) + minorOf(0, 2, 3) * minorOf(2, 0, 1);
    if (determinant == 0)
        return false;

    // Each cofactor is expanded along the other row of its pair, with the minors of the other pair.
    constexpr int otherColumns[order][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
    Matrix adjugate;
    for (int row = 0; row < order; ++row) {
        const int partner = row ^ 1;
        const int otherPair = row < 2 ? 2 : 0;
        for (int column = 0; column < order; ++column) {
            const auto [a, b, c] = otherColumns[column];
            const float expansion = at(partner, a) * minorOf(otherPair, b, c) -
                                    at(partner, b) * minorOf(otherPair, a, c) +
                                    at(partner, c) * minorOf(otherPair, a, b);
            adjugate.values_[indexOf(column, row)] = (row + column) % 2 ? -expansion : expansion;
        }
    }
    *this = adjugate * (1 / determinant);
    return true;
}

bool Matrix::transpose() {
    for (int column = 1; column < order; ++column)
        for (int row = 0; row < column; ++row)
            std::swap(values_[indexOf(row, column)], values_[indexOf(column, row)]);
    return true;
}

std::string Matrix::toString() const {
    std::ostringstream text;
    for (int row = 0; row < order; ++row) {
        text << (row == 0 ? "[ " : ";\n  ");
        for (int column = 0; column < order; ++column)
            text << (column == 0 ? "" : ", ") << values_[indexOf(row, column)];
    }
    return text.str() + " ]";
}

std::string Matrix::toEventDataString() const {
    std::string text;
    appendEventDataString(text);
    return text;
}

void Matrix::appendEventDataString(std::string& text) const {
    char written[valueCount * (longestFloatText + 1)];
    char* at = written;
    for (const float value : values_) {
        if (std::isinf(value)) {
            const std::string_view word = value < 0 ? "-infinity" : "infinity";
            at = std::copy(word.begin(), word.end(), at);
        } else {
            at = toChars(at, std::end(written), value);
        }
        *at++ = ' ';
    }
    text.append(written, at);
}

Matrix& Matrix::fromEventDataString(const std::string& text) {
    bool valid = true;
    parseFloats(text, values_.data(), values_.size(), valid);
    if (!valid)
        std::cerr << "[EXCEPTION] Could not convert from eventData string to Matrix. (Matrix)\n";
    return *this;
}

} // namespace kestrane::core::utils
