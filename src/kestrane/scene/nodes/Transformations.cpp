#include <kestrane/scene/nodes/Transformations.h>

#include <Eigen/Geometry>

#include <cmath>

namespace kestrane::scene {

namespace {

using Eigen::Affine3d;
using Eigen::Matrix3d;
using Eigen::Matrix4d;
using Eigen::Vector3d;

/// Below this, a component of a unit vector is what rounding has left of 0.
constexpr double roundingError = 1e-14;

Vector3d toEigen(const Transformation::Vector3& vector) {
    return {vector[0], vector[1], vector[2]};
}

double toRadians(float degrees) {
    return std::fmod(degrees, 360.0) * M_PI / 180;
}

} // namespace

Matrix4d TransformationLookAt::toMatrix() const {
    Affine3d placement(Eigen::Translation3d(toEigen(eye_)));
    const Vector3d back = (toEigen(eye_) - toEigen(interest_)).normalized();
    if (!back.isZero()) {
        const Vector3d across = toEigen(up_).normalized().cross(back);
        const Vector3d right = across.isZero() ? back.unitOrthogonal() : across.normalized();
        placement.linear() << right, back.cross(right), back;
    }
    return placement.matrix();
}

Matrix4d TransformationMatrix::toMatrix() const {
    return Eigen::Map<const Eigen::Matrix4f>(matrix_.getMatrix()).cast<double>();
}

Matrix4d TransformationRotate::toMatrix() const {
    const Vector3d axis = toEigen(axis_).normalized();
    if (axis.isZero())
        return Matrix4d::Identity();

    // Quarter turns come out exact.
    const Matrix4d turn = Affine3d(Eigen::AngleAxisd(toRadians(degrees_), axis)).matrix();
    return (turn.array().abs() < roundingError).select(0, turn);
}

Matrix4d TransformationScale::toMatrix() const {
    return toEigen(scale_).homogeneous().eval().asDiagonal();
}

Matrix4d TransformationSkew::toMatrix() const {
    const Vector3d turned = toEigen(rotationAxis_).normalized();
    const Vector3d along = toEigen(translationAxis_).normalized();
    const Vector3d across = turned - turned.dot(along) * along;
    if (along.isZero() || across.isZero())
        return Matrix4d::Identity();

    // Both angles are measured from `across` towards `along`, which no shift can reach.
    const double before = std::atan2(turned.dot(along), across.norm());
    const double after = before + toRadians(degrees_);
    if (!(std::cos(after) > roundingError))
        return Matrix4d::Identity();

    const double shift = std::tan(after) - std::tan(before);
    const Matrix3d skew = Matrix3d::Identity() + shift * along * across.normalized().transpose();
    return Affine3d(skew).matrix();
}

Matrix4d TransformationTranslate::toMatrix() const {
    return Affine3d(Eigen::Translation3d(toEigen(translation_))).matrix();
}

} // namespace kestrane::scene
