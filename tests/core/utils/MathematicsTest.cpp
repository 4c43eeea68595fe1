#include <kestrane/core/utils/Matrix.h>
#include <kestrane/core/utils/Quaternion.h>

#include <support/DecimalComma.h>

#include <Eigen/Geometry>
#include <gmock/gmock.h>

#include <clocale>

namespace kestrane::core::utils {
namespace {

using Vector3 = Vector<float, 3>;

constexpr float pi = EIGEN_PI;
constexpr float general[] = {2, 3, -1, 0.5f, 1, -4, 2, 1, 0, 5, 3, -2, 1, 2, -3, 4};

template <std::size_t N>
std::vector<float> valuesOf(const Vector<float, N>& vector) {
    return {&vector[0], &vector[0] + N};
}

std::vector<float> valuesOf(const Matrix& matrix) {
    return {matrix.getMatrix(), matrix.getMatrix() + 16};
}

std::vector<float> valuesOf(const Quaternion& quaternion) {
    return valuesOf(quaternion.getValues());
}

auto IsNear(const std::vector<float>& values) {
    return testing::Pointwise(testing::FloatNear(1e-5f), values);
}

auto IsNearMatrix(const Eigen::Matrix4f& matrix) {
    return IsNear({matrix.data(), matrix.data() + 16});
}

TEST(Matrix, ComposesTransformsOnTheRight) {
    Matrix matrix;
    matrix.translate({1, 2, 3});
    matrix.rotate(pi / 2, {0, 0, 5});
    matrix.scale({2, 3, 4});
    matrix[15] = 2;
    EXPECT_THAT(valuesOf(matrix.getTranslation()), IsNear({1, 2, 3}));
    EXPECT_THAT(valuesOf(matrix * Vector3(1, 0, 1)), IsNear({1, 4, 7}));
    EXPECT_THAT(valuesOf(matrix * Vector<float, 4>(0, 1, 0, 2)), IsNear({-1, 4, 6, 4}));
}

TEST(Matrix, AgreesWithEigen) {
    const Eigen::Matrix4f expected(general);
    const Eigen::Affine3f turn(Eigen::AngleAxisf(0.7f, Eigen::Vector3f(1, -2, 3).normalized()));

    Matrix turned(general), transposed(general), inverse(general), square(general);
    turned.rotate(0.7f, {1, -2, 3});
    square *= square;
    EXPECT_TRUE(transposed.transpose());
    EXPECT_TRUE(inverse.invert());
    EXPECT_THAT(valuesOf(turned), IsNearMatrix(expected * turn.matrix()));
    EXPECT_THAT(valuesOf(square), IsNearMatrix(expected * expected));
    EXPECT_THAT(valuesOf(inverse), IsNearMatrix(expected.inverse()));
    EXPECT_THAT(valuesOf(transposed * 2 + square - Matrix(general)),
                IsNearMatrix(expected.transpose() * 2 + expected * expected - expected));
}

TEST(Matrix, RefusesSingularInversesAndIndicesOutOfRange) {
    Matrix flat;
    flat.scale({2, 0, 1});
    const Matrix before = flat;
    EXPECT_FALSE(flat.invert());
    EXPECT_EQ(valuesOf(flat), valuesOf(before));
    EXPECT_THROW(flat[16], std::out_of_range);
    EXPECT_THROW(flat[-1], std::out_of_range);
    EXPECT_THROW(Vector3()[3], std::out_of_range);
}

TEST(Matrix, IsWrittenByColumnForEventsAndByRowForPeople) {
    Matrix matrix;
    matrix[12] = 0.1f;
    EXPECT_EQ(matrix.toEventDataString(), "1 0 0 0 0 1 0 0 0 0 1 0 0.100000001 0 0 1 ");
    EXPECT_EQ(matrix.toString(), "[ 1, 0, 0, 0.1;\n  0, 1, 0, 0;\n  0, 0, 1, 0;\n  0, 0, 0, 1 ]");

    matrix[0] = -INFINITY;
    EXPECT_THAT(matrix.toEventDataString(), testing::StartsWith("-infinity 0 "));
}

TEST(Matrix, ReadsAsManyNumbersAsThereAreAndFit) {
    const std::string complaint =
        "[EXCEPTION] Could not convert from eventData string to Matrix. (Matrix)\n";
    const struct {
        std::string text, result, error;
    } cases[] = {{"  7   8 ", "7 8 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ", ""},
                 {"7 8 9 6 x 5", "7 8 9 6 0 1 0 0 0 0 1 0 0 0 0 1 ", complaint},
                 {"7 8\t9", "7 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ", complaint},
                 {"1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 x", "1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 ", ""}};
    for (const auto& [text, result, error] : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Matrix().fromEventDataString(text).toEventDataString(), result);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), error) << text;
    }
}

TEST(Matrix, TravelsInEventsWhateverTheLocaleAndLeavesItAlone) {
    // Another thread's locale: numbers with a decimal comma, in C and in C++.
    const test::DecimalComma comma;
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);

    Matrix matrix;
    matrix[12] = 2.5f;
    const std::string text = matrix.toEventDataString();
    Matrix read(false);
    read.fromEventDataString(text);

    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numeric);
    EXPECT_EQ(text, "1 0 0 0 0 1 0 0 0 0 1 0 2.5 0 0 1 ");
    EXPECT_EQ(valuesOf(read), valuesOf(matrix));
}

TEST(Vector, ProjectsOnALineByXAndYAlone) {
    EXPECT_THAT(valuesOf(projectOnLine({1, 1, 0}, {5, 1, 8}, {2, 9, -50})), IsNear({2, 1, 2}));
}

TEST(Quaternion, GoesToAndFromTheTransposedMatrix) {
    // A small turn, and a large one about each of the axes.
    for (const auto& [axis, angle] : {std::pair{Vector3(1, 2, 3), 0.5f},
                                      {{5, 1, 2}, 3.0f},
                                      {{1, 5, 2}, 3.0f},
                                      {{1, 2, 5}, 3.0f}}) {
        const Quaternion quaternion(axis, angle);
        Matrix expected;
        expected.rotate(angle, axis);
        expected.transpose();
        EXPECT_THAT(valuesOf(quaternion.toMatrix()), IsNear(valuesOf(expected)));
        EXPECT_THAT(valuesOf(Quaternion(expected)), IsNear(valuesOf(quaternion)));
    }
}

TEST(Quaternion, MultipliesInvertsAndBlends) {
    const Quaternion q(1, 2, 3, 4);
    EXPECT_EQ((q * Quaternion(5, 6, 7, 8)).toString(), "[ 24, 48, 48, -6 ]");

    Quaternion inverse = q;
    inverse.invert();
    EXPECT_THAT(valuesOf(q * inverse), IsNear({0, 0, 0, 1}));

    const Quaternion halfway = Quaternion::nlerp({}, {Vector3(0, 2, 0), 2.0f}, 0.5f);
    EXPECT_FLOAT_EQ(halfway.magnitude(), 1);
    EXPECT_THAT(valuesOf((halfway * 3).toAxisAngle()), IsNear({0, 1, 0, 1}));
}

TEST(Quaternion, StaysFiniteWhereThereIsNoDirection) {
    const Quaternion q(1, 2, 3, 4);
    EXPECT_THAT(valuesOf(Quaternion::nlerp(q, q * -1, 0.5f)), IsNear({0, 0, 0, 0}));
    EXPECT_THAT(valuesOf(Quaternion().toAxisAngle()), IsNear({0, 0, 0, 0}));
    EXPECT_THAT(valuesOf(Quaternion(Vector3(), 0)), IsNear({0, 0, 0, 1}));
}

} // namespace
} // namespace kestrane::core::utils
