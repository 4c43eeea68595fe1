#pragma once

#include <kestrane/scene/nodes/Node.h>

#include <Eigen/Geometry>

namespace kestrane::engine::logic::detail {

/// From the world, in which bounding volumes lie, to the frame that the translation of `node` is
/// in.
inline Eigen::Affine3f worldToParentOf(const scene::Node& node) {
    const auto parent = node.getParent();
    return parent ? Eigen::Affine3f(parent->getCombinedTransformations()).inverse()
                  : Eigen::Affine3f::Identity();
}

} // namespace kestrane::engine::logic::detail
