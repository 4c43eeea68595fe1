#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace kestrane::core::utils {

/// `N` values of type `T`.
template <typename T, std::size_t N>
class Vector {
public:
    /// All zeros.
    Vector() = default;

    Vector(T x, T y, T z) : values_{x, y, z} { static_assert(N == 3); }
    Vector(T x, T y, T z, T w) : values_{x, y, z, w} { static_assert(N == 4); }

    /// Throws std::out_of_range from `N` on.
    T& operator[](std::size_t index) { return values_.at(index); }
    const T& operator[](std::size_t index) const { return values_.at(index); }

    Vector operator+(const Vector& other) const {
        Vector sum = *this;
        for (std::size_t i = 0; i < N; ++i)
            sum.values_[i] += other.values_[i];
        return sum;
    }

    Vector operator-(const Vector& other) const {
        Vector difference = *this;
        for (std::size_t i = 0; i < N; ++i)
            difference.values_[i] -= other.values_[i];
        return difference;
    }

    Vector operator*(float factor) const {
        Vector product = *this;
        for (T& value : product.values_)
            value *= factor;
        return product;
    }

    /// Scales to length 1. A vector of length 0 stays as it is.
    void normalize() {
        T squares{};
        for (const T& value : values_)
            squares += value * value;
        if (const double length = std::sqrt(static_cast<double>(squares)); length != 0)
            for (T& value : values_)
                value = static_cast<T>(value / length);
    }

private:
    std::array<T, N> values_{};
};

/// The point of the line through `start` and `end` that is nearest to `point`, seen along z.
inline Vector<float, 3> projectOnLine(Vector<float, 3> start, Vector<float, 3> end,
                                      Vector<float, 3> point) {
    const Vector<float, 3> line = end - start;
    const Vector<float, 3> offset = point - start;
    const float along = line[0] * offset[0] + line[1] * offset[1];
    return start + line * (along / (line[0] * line[0] + line[1] * line[1]));
}

} // namespace kestrane::core::utils
