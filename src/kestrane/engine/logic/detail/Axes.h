#pragma once

#include <kestrane/engine/logic/IManipulator.h>

#include <Eigen/Core>

namespace kestrane::engine::logic::detail {

/// `linear` without its scale and shear. It still mirrors if `linear` does.
Eigen::Matrix3f orthogonalPart(const Eigen::Matrix3f& linear);

/// The right-handed unit axes, as columns, of a tool on a node that `linear` places in the world.
Eigen::Matrix3f toolAxes(IManipulator::CoordinateSystem system, const Eigen::Matrix3f& linear);

/// The rotation that takes z onto axis 0, 1 or 2.
Eigen::Matrix3f ontoAxis(int axis);

} // namespace kestrane::engine::logic::detail
