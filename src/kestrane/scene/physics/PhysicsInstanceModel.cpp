#include <kestrane/scene/physics/PhysicsInstanceModel.h>

#include <kestrane/scene/detail/Lists.h>

namespace kestrane::scene {

void PhysicsInstanceModel::setInstancedRigidBodies(
    std::vector<boost::shared_ptr<PhysicsInstanceRigidBody>> bodies) {
    bodies_ = detail::withoutEmpty(std::move(bodies));
}

const std::vector<boost::shared_ptr<PhysicsInstanceRigidBody>>&
PhysicsInstanceModel::getInstancedRigidBodies() const {
    return bodies_;
}

void PhysicsInstanceModel::setInstancedRigidConstraints(
    std::vector<boost::shared_ptr<PhysicsInstanceRigidConstraint>> constraints) {
    constraints_ = detail::withoutEmpty(std::move(constraints));
}

const std::vector<boost::shared_ptr<PhysicsInstanceRigidConstraint>>&
PhysicsInstanceModel::getInstancedRigidConstraint() const {
    return constraints_;
}

} // namespace kestrane::scene
