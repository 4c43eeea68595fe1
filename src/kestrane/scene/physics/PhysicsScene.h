#pragma once

#include <kestrane/scene/Forward.h>
#include <kestrane/scene/Named.h>
#include <kestrane/scene/ValueSids.h>

#include <Eigen/Core>

#include <vector>

namespace kestrane::scene {

/// The physics models that would be simulated together.
class KESTRANE_SCENE_API PhysicsScene : public Named, public ValueSids {
public:
    /// With the Earth's gravity along the negative y axis, and sixty steps to the second.
    PhysicsScene(std::string id, std::string name) : Named(std::move(id), std::move(name)) {}

    /// Empty pointers are left out.
    void setInstancedModels(std::vector<boost::shared_ptr<PhysicsInstanceModel>> models);
    const std::vector<boost::shared_ptr<PhysicsInstanceModel>>& getInstancedModels() const {
        return models_;
    }

    void setGravity(const Eigen::Vector3f& gravity) { gravity_ = gravity; }
    const Eigen::Vector3f& getGravity() const { return gravity_; }

    void setTimeStep(float seconds) { timeStep_ = seconds; }
    float getTimeStep() const { return timeStep_; }

private:
    std::vector<boost::shared_ptr<PhysicsInstanceModel>> models_;
    Eigen::Vector3f gravity_{0, -9.81f, 0};
    float timeStep_ = 1.0f / 60;
};

} // namespace kestrane::scene
