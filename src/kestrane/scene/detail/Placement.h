#pragma once

#include <Eigen/Core>

#include <memory>
#include <optional>

namespace kestrane::scene::detail {

/// A node's local matrix, and its reading as translation * rotation * stretch.
///
/// Kept in double precision, so that edits do not drift. The matrix is split only when asked, and
/// the split is kept across edits: a mirrored or flattened matrix has more than one.
class Placement {
public:
    const Eigen::Matrix4d& matrix() const { return matrix_; }
    void setMatrix(const Eigen::Matrix4d& matrix);

    Eigen::Vector3d translation() const { return matrix_.topRightCorner<3, 1>(); }
    Eigen::Matrix3d linear() const { return matrix_.topLeftCorner<3, 3>(); }
    const Eigen::Matrix3d& rotation() const { return factors().rotation; }
    Eigen::Vector3d scale() const { return factors().stretch.diagonal(); }

    /// These refuse what is not finite in single precision, and a singular rotation. Any other
    /// matrix stands for the rotation nearest to it.
    bool setTranslation(const Eigen::Vector3d& translation);
    bool setRotation(const Eigen::Matrix3d& rotation);
    bool setScale(const Eigen::Vector3d& scale);
    bool rotate(const Eigen::Matrix3d& turn);

private:
    struct Factors {
        Eigen::Matrix3d rotation;
        Eigen::Matrix3d stretch; ///< Diagonal unless the matrix shears.
    };

    const Factors& factors() const;
    void setFactors(const Factors& factors);

    Eigen::Matrix4d matrix_ = Eigen::Matrix4d::Identity();
    /// Apart, as most nodes are never asked: a scene holds a placement for each of its nodes.
    mutable std::unique_ptr<Factors> factors_;
};

} // namespace kestrane::scene::detail
