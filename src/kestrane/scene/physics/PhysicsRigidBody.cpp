#include <kestrane/scene/physics/PhysicsRigidBody.h>

#include <kestrane/scene/detail/Lists.h>

namespace kestrane::scene {

void PhysicsRigidBody::setShapesLibrary(std::vector<boost::shared_ptr<PhysicsShape>> shapes) {
    shapes_ = detail::withoutEmpty(std::move(shapes));
}

} // namespace kestrane::scene
