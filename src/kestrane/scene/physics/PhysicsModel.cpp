#include <kestrane/scene/physics/PhysicsModel.h>

namespace kestrane::scene {

void PhysicsModel::setRigidBodyLibrary(std::vector<boost::shared_ptr<PhysicsRigidBody>> bodies) {
    bodies_ = decltype(bodies_)(std::move(bodies));
}

const std::vector<boost::shared_ptr<PhysicsRigidBody>>& PhysicsModel::getRigidBodyLibrary() const {
    return bodies_.items();
}

boost::shared_ptr<PhysicsRigidBody> PhysicsModel::getRigidBodyById(const std::string& id) const {
    return bodies_.find(id);
}

void PhysicsModel::setRigidConstraintLibrary(
    std::vector<boost::shared_ptr<PhysicsRigidConstraint>> constraints) {
    constraints_ = decltype(constraints_)(std::move(constraints));
}

const std::vector<boost::shared_ptr<PhysicsRigidConstraint>>&
PhysicsModel::getRigidConstraintLibrary() const {
    return constraints_.items();
}

boost::shared_ptr<PhysicsRigidConstraint>
PhysicsModel::getRigidConstraintById(const std::string& sid) const {
    return constraints_.find(sid);
}

} // namespace kestrane::scene
