#pragma once

#include <kestrane/scene/Named.h>
#include <kestrane/scene/ValueSids.h>
#include <kestrane/scene/physics/PhysicsShape.h>

#include <vector>

namespace kestrane::scene {

/// Shapes that move as one. Its id need only be unique within its model.
class KESTRANE_SCENE_API PhysicsRigidBody : public Named, public ValueSids {
public:
    PhysicsRigidBody(std::string id, std::string name, bool dynamic)
        : Named(std::move(id), std::move(name)), dynamic_(dynamic) {}

    bool isDynamic() const { return dynamic_; }

    void setMass(float mass) { mass_ = mass; }
    float getMass() const { return mass_; }

    /// Empty pointers are left out.
    void setShapesLibrary(std::vector<boost::shared_ptr<PhysicsShape>> shapes);
    const std::vector<boost::shared_ptr<PhysicsShape>>& getShapesLibrary() const { return shapes_; }

    void setPhysicsMaterial(boost::shared_ptr<PhysicsMaterial> material) {
        material_ = std::move(material);
    }
    const boost::shared_ptr<PhysicsMaterial>& getPhysicsMaterial() const { return material_; }

private:
    bool dynamic_;
    float mass_ = notGiven;
    std::vector<boost::shared_ptr<PhysicsShape>> shapes_;
    boost::shared_ptr<PhysicsMaterial> material_;
};

} // namespace kestrane::scene
