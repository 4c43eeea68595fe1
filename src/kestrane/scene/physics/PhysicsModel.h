#pragma once

#include <kestrane/scene/Library.h>
#include <kestrane/scene/Named.h>
#include <kestrane/scene/physics/PhysicsRigidBody.h>
#include <kestrane/scene/physics/PhysicsRigidConstraint.h>

namespace kestrane::scene {

/// Rigid bodies, and the constraints between them.
class KESTRANE_SCENE_API PhysicsModel : public Named {
public:
    PhysicsModel(std::string id, std::string name) : Named(std::move(id), std::move(name)) {}

    void setRigidBodyLibrary(std::vector<boost::shared_ptr<PhysicsRigidBody>> bodies);
    const std::vector<boost::shared_ptr<PhysicsRigidBody>>& getRigidBodyLibrary() const;
    boost::shared_ptr<PhysicsRigidBody> getRigidBodyById(const std::string& id) const;

    void
    setRigidConstraintLibrary(std::vector<boost::shared_ptr<PhysicsRigidConstraint>> constraints);
    const std::vector<boost::shared_ptr<PhysicsRigidConstraint>>& getRigidConstraintLibrary() const;
    boost::shared_ptr<PhysicsRigidConstraint> getRigidConstraintById(const std::string& sid) const;

private:
    Library<PhysicsRigidBody, &PhysicsRigidBody::getID> bodies_;
    Library<PhysicsRigidConstraint, &PhysicsRigidConstraint::getSid> constraints_;
};

} // namespace kestrane::scene
