#pragma once

#include <kestrane/scene/Forward.h>
#include <kestrane/scene/ValueSids.h>

#include <Eigen/Geometry>

#include <utility>

namespace kestrane::scene {

/// The mass or density of something for which none was given.
inline constexpr float notGiven = -1.0f;

/// A piece of a rigid body: a form or an instanced geometry, placed in the body's frame.
///
/// Like all physics records it has no lock: complete it before it is added to a scene.
class KESTRANE_SCENE_API PhysicsShape : public ValueSids {
public:
    void setHollow(bool hollow) { hollow_ = hollow; }
    bool getHollow() const { return hollow_; }

    void setMass(float mass) { mass_ = mass; }
    float getMass() const { return mass_; }

    void setDensity(float density) { density_ = density; }
    float getDensity() const { return density_; }

    void setTranslation(const Eigen::Translation3f& translation) { translation_ = translation; }
    const Eigen::Translation3f& getTranslation() const { return translation_; }

    void setRotation(const Eigen::AngleAxisf& rotation) { rotation_ = rotation; }
    const Eigen::AngleAxisf& getRotation() const { return rotation_; }

    void setPhysicsMaterial(boost::shared_ptr<PhysicsMaterial> material) {
        material_ = std::move(material);
    }
    const boost::shared_ptr<PhysicsMaterial>& getPhysicsMaterial() const { return material_; }

    void setShape(boost::shared_ptr<IPhysicsShape> shape) { shape_ = std::move(shape); }
    const boost::shared_ptr<IPhysicsShape>& getShape() const { return shape_; }

    void setInstanceGeometry(boost::shared_ptr<InstanceGeometry> instance) {
        instance_ = std::move(instance);
    }
    const boost::shared_ptr<InstanceGeometry>& getInstanceGeometry() const { return instance_; }

private:
    bool hollow_ = false;
    float mass_ = notGiven;
    float density_ = notGiven;
    Eigen::Translation3f translation_{0, 0, 0};
    Eigen::AngleAxisf rotation_{0, Eigen::Vector3f::UnitX()};
    boost::shared_ptr<PhysicsMaterial> material_;
    boost::shared_ptr<IPhysicsShape> shape_;
    boost::shared_ptr<InstanceGeometry> instance_;
};

} // namespace kestrane::scene
