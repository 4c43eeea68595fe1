#pragma once

#include <kestrane/scene/Forward.h>

#include <Eigen/Geometry>

#include <string>
#include <utility>

namespace kestrane::scene {

/// One end of a constraint: a frame on a rigid body.
class KESTRANE_SCENE_API PhysicsAttachment {
public:
    /// `body` may be empty.
    explicit PhysicsAttachment(boost::shared_ptr<PhysicsRigidBody> body) : body_(std::move(body)) {}

    const boost::shared_ptr<PhysicsRigidBody>& getAttachment() const { return body_; }

    void setTranslate(const Eigen::Translation3f& translation) { translation_ = translation; }
    const Eigen::Translation3f& getTranslate() const { return translation_; }

    void setRotation(const Eigen::AngleAxisf& rotation) { rotation_ = rotation; }
    const Eigen::AngleAxisf& getRotation() const { return rotation_; }

private:
    boost::shared_ptr<PhysicsRigidBody> body_;
    Eigen::Translation3f translation_{0, 0, 0};
    Eigen::AngleAxisf rotation_{0, Eigen::Vector3f::UnitX()};
};

/// Limits how two rigid bodies move against each other.
class KESTRANE_SCENE_API PhysicsRigidConstraint {
public:
    PhysicsRigidConstraint(std::string sid, std::string name, bool enabled, bool interpenetrate)
        : sid_(std::move(sid)), name_(std::move(name)), enabled_(enabled),
          interpenetrate_(interpenetrate) {}

    const std::string& getSid() const { return sid_; }
    const std::string& getName() const { return name_; }
    bool isEnabled() const { return enabled_; }
    bool allowInterpenetrate() const { return interpenetrate_; }

    void setRefAttachment(boost::shared_ptr<PhysicsAttachment> attachment) {
        refAttachment_ = std::move(attachment);
    }
    const boost::shared_ptr<PhysicsAttachment>& getRefAttachment() const { return refAttachment_; }

    void setAttachment(boost::shared_ptr<PhysicsAttachment> attachment) {
        attachment_ = std::move(attachment);
    }
    const boost::shared_ptr<PhysicsAttachment>& getAttachment() const { return attachment_; }

    /// The limits of translation, and of swing and twist. All are zero at first.
    void setLinearlimits(const Eigen::Vector3f& translationMin,
                         const Eigen::Vector3f& translationMax, const Eigen::Vector3f& rotationMin,
                         const Eigen::Vector3f& rotationMax);
    const Eigen::Vector3f& getLinearTranslationMin() const { return translationMin_; }
    const Eigen::Vector3f& getLinearTranslationMax() const { return translationMax_; }
    const Eigen::Vector3f& getLinearRotationMin() const { return rotationMin_; }
    const Eigen::Vector3f& getLinearRotationMax() const { return rotationMax_; }

private:
    std::string sid_;
    std::string name_;
    bool enabled_;
    bool interpenetrate_;
    boost::shared_ptr<PhysicsAttachment> refAttachment_;
    boost::shared_ptr<PhysicsAttachment> attachment_;
    Eigen::Vector3f translationMin_{0, 0, 0};
    Eigen::Vector3f translationMax_{0, 0, 0};
    Eigen::Vector3f rotationMin_{0, 0, 0};
    Eigen::Vector3f rotationMax_{0, 0, 0};
};

} // namespace kestrane::scene
