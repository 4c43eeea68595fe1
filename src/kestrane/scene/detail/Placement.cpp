#include <kestrane/scene/detail/Placement.h>

#include <Eigen/Geometry>
#include <Eigen/SVD>

namespace kestrane::scene::detail {

namespace {

using Eigen::Matrix3d;
using Eigen::Vector3d;

/// Axes that were at right angles before they were rounded to single precision still count as such.
constexpr double rightAngleTolerance = 1e-6;

template <typename Values>
bool fitsSinglePrecision(const Values& values) {
    return values.template cast<float>().allFinite();
}

/// The axes of `linear` at length 1, provided that none is zero and all are at right angles.
std::optional<Matrix3d> perpendicularAxes(const Matrix3d& linear) {
    const Vector3d lengths = linear.colwise().norm();
    if (!(lengths.minCoeff() > 0))
        return std::nullopt;
    const Matrix3d axes = linear * lengths.cwiseInverse().asDiagonal();
    if (!(axes.transpose() * axes).isIdentity(rightAngleTolerance))
        return std::nullopt;
    return axes;
}

/// The orthogonal factor of the polar decomposition. It mirrors only if `linear` does.
Matrix3d orthogonalFactor(const Matrix3d& linear) {
    const Eigen::JacobiSVD<Matrix3d> svd(linear, Eigen::ComputeFullU | Eigen::ComputeFullV);
    if (svd.info() != Eigen::Success)
        return Matrix3d::Identity();

    Matrix3d u = svd.matrixU();
    if (svd.rank() < 3 && u.determinant() * svd.matrixV().determinant() < 0)
        u.col(2) *= -1;
    return u * svd.matrixV().transpose();
}

/// Reverses the one of mirrored `axes` that leaves the smallest turn.
Matrix3d unmirrored(Matrix3d axes) {
    if (axes.determinant() < 0) {
        Eigen::Index axis = 0;
        axes.diagonal().minCoeff(&axis);
        axes.col(axis) *= -1;
    }
    return axes;
}

std::optional<Matrix3d> nearestRotation(const Matrix3d& linear) {
    if (!linear.allFinite() || linear.determinant() == 0)
        return std::nullopt;
    return unmirrored(orthogonalFactor(linear));
}

} // namespace

void Placement::setMatrix(const Eigen::Matrix4d& matrix) {
    matrix_ = matrix;
    factors_.reset();
}

bool Placement::setTranslation(const Vector3d& translation) {
    if (!fitsSinglePrecision(translation))
        return false;
    matrix_.topRightCorner<3, 1>() = translation;
    return true;
}

bool Placement::setRotation(const Matrix3d& rotation) {
    const std::optional<Matrix3d> proper = nearestRotation(rotation);
    if (proper)
        setFactors({*proper, factors().stretch});
    return proper.has_value();
}

bool Placement::setScale(const Vector3d& scale) {
    if (!fitsSinglePrecision(scale))
        return false;
    setFactors({rotation(), scale.asDiagonal()});
    return true;
}

bool Placement::rotate(const Matrix3d& turn) {
    const std::optional<Matrix3d> proper = nearestRotation(turn);
    if (proper)
        setFactors({rotation() * *proper, factors().stretch});
    return proper.has_value();
}

const Placement::Factors& Placement::factors() const {
    if (factors_)
        return *factors_;

    const Matrix3d whole = linear();
    if (!whole.allFinite()) {
        factors_ = std::make_unique<Factors>(Factors{Matrix3d::Identity(), whole});
    } else if (const std::optional<Matrix3d> axes = perpendicularAxes(whole)) {
        const Matrix3d turn = unmirrored(*axes);
        factors_ = std::make_unique<Factors>(
            Factors{turn, (turn.transpose() * whole).diagonal().asDiagonal()});
    } else {
        const Matrix3d turn = unmirrored(orthogonalFactor(whole));
        factors_ = std::make_unique<Factors>(Factors{turn, turn.transpose() * whole});
    }
    return *factors_;
}

void Placement::setFactors(const Factors& factors) {
    matrix_.topLeftCorner<3, 3>() = factors.rotation * factors.stretch;
    if (factors_)
        *factors_ = factors;
    else
        factors_ = std::make_unique<Factors>(factors);
}

} // namespace kestrane::scene::detail
