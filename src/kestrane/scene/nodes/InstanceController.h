#pragma once

#include <kestrane/scene/Forward.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrane::scene {

/// A controller on a node, with the instance of the geometry that it deforms.
///
/// A record without a lock: complete it before it is added to a node.
class KESTRANE_SCENE_API InstanceController {
public:
    InstanceController(boost::shared_ptr<InstanceGeometry> instanceGeometry,
                       boost::shared_ptr<Controller> controller)
        : instanceGeometry_(std::move(instanceGeometry)), controller_(std::move(controller)) {}

    const boost::shared_ptr<InstanceGeometry>& getInstanceGeometry() const {
        return instanceGeometry_;
    }
    const boost::shared_ptr<Controller>& getController() const { return controller_; }

    /// The ids of the nodes under which the skin's joints are found.
    void setSkeletons(std::vector<std::string> skeletons) { skeletons_ = std::move(skeletons); }
    const std::vector<std::string>& getSkeletons() const { return skeletons_; }

private:
    boost::shared_ptr<InstanceGeometry> instanceGeometry_;
    boost::shared_ptr<Controller> controller_;
    std::vector<std::string> skeletons_;
};

} // namespace kestrane::scene
