#include <kestrane/engine/logic/detail/Axes.h>

#include <Eigen/LU>
#include <Eigen/SVD>

namespace kestrane::engine::logic::detail {

using Eigen::Matrix3f;

namespace {

/// The first of the longest, so that rounding cannot make the choice flicker while a node turns.
int longestColumn(const Matrix3f& linear) {
    constexpr float nearlyAll = 0.999f;
    const Eigen::RowVector3f lengths = linear.colwise().norm();
    int column = 0;
    while (lengths[column] < nearlyAll * lengths.maxCoeff())
        ++column;
    return column;
}

} // namespace

Matrix3f orthogonalPart(const Matrix3f& linear) {
    if (!linear.allFinite())
        return Matrix3f::Identity();
    const Eigen::JacobiSVD<Matrix3f> svd(linear, Eigen::ComputeFullU | Eigen::ComputeFullV);
    return svd.matrixU() * svd.matrixV().transpose();
}

Matrix3f toolAxes(IManipulator::CoordinateSystem system, const Matrix3f& linear) {
    if (system != IManipulator::Local)
        return Matrix3f::Identity();
    Matrix3f axes = orthogonalPart(linear);
    if (axes.determinant() < 0)
        axes.col(longestColumn(linear)) *= -1;
    return axes;
}

Matrix3f ontoAxis(int axis) {
    Matrix3f turn = Matrix3f::Identity();
    turn.col(axis) = -Eigen::Vector3f::UnitZ();
    turn.col(2) = Eigen::Vector3f::Unit(axis);
    return turn;
}

} // namespace kestrane::engine::logic::detail
