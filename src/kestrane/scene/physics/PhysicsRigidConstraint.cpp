#include <kestrane/scene/physics/PhysicsRigidConstraint.h>

namespace kestrane::scene {

void PhysicsRigidConstraint::setLinearlimits(const Eigen::Vector3f& translationMin,
                                             const Eigen::Vector3f& translationMax,
                                             const Eigen::Vector3f& rotationMin,
                                             const Eigen::Vector3f& rotationMax) {
    translationMin_ = translationMin;
    translationMax_ = translationMax;
    rotationMin_ = rotationMin;
    rotationMax_ = rotationMax;
}

} // namespace kestrane::scene
