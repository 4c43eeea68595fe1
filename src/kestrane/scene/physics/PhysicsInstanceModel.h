#pragma once

#include <kestrane/scene/Forward.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrane::scene {

/// Ties a rigid body to the node that it moves.
class KESTRANE_SCENE_API PhysicsInstanceRigidBody {
public:
    PhysicsInstanceRigidBody(boost::shared_ptr<PhysicsRigidBody> body,
                             boost::shared_ptr<Node> target)
        : body_(std::move(body)), target_(std::move(target)) {}

    const boost::shared_ptr<PhysicsRigidBody>& getBody() const { return body_; }
    const boost::shared_ptr<Node>& getTarget() const { return target_; }

private:
    boost::shared_ptr<PhysicsRigidBody> body_;
    boost::shared_ptr<Node> target_;
};

/// Puts one of a model's constraints to use.
class KESTRANE_SCENE_API PhysicsInstanceRigidConstraint {
public:
    PhysicsInstanceRigidConstraint(boost::shared_ptr<PhysicsRigidConstraint> constraint,
                                   std::string sid, std::string name)
        : constraint_(std::move(constraint)), sid_(std::move(sid)), name_(std::move(name)) {}

    const boost::shared_ptr<PhysicsRigidConstraint>& getConstraint() const { return constraint_; }
    const std::string& getSid() const { return sid_; }
    const std::string& getName() const { return name_; }

private:
    boost::shared_ptr<PhysicsRigidConstraint> constraint_;
    std::string sid_;
    std::string name_;
};

/// A physics model in a physics scene. Its setters leave out empty pointers.
class KESTRANE_SCENE_API PhysicsInstanceModel {
public:
    /// `parent` may be empty.
    PhysicsInstanceModel(boost::shared_ptr<PhysicsModel> model, boost::shared_ptr<Node> parent)
        : model_(std::move(model)), parent_(std::move(parent)) {}

    const boost::shared_ptr<PhysicsModel>& getPhysicsModel() const { return model_; }
    const boost::shared_ptr<Node>& getParent() const { return parent_; }

    void setInstancedRigidBodies(std::vector<boost::shared_ptr<PhysicsInstanceRigidBody>> bodies);
    const std::vector<boost::shared_ptr<PhysicsInstanceRigidBody>>& getInstancedRigidBodies() const;

    void setInstancedRigidConstraints(
        std::vector<boost::shared_ptr<PhysicsInstanceRigidConstraint>> constraints);
    const std::vector<boost::shared_ptr<PhysicsInstanceRigidConstraint>>&
    getInstancedRigidConstraint() const;

private:
    boost::shared_ptr<PhysicsModel> model_;
    boost::shared_ptr<Node> parent_;
    std::vector<boost::shared_ptr<PhysicsInstanceRigidBody>> bodies_;
    std::vector<boost::shared_ptr<PhysicsInstanceRigidConstraint>> constraints_;
};

} // namespace kestrane::scene
