#pragma once

#include <kestrane/scene/Forward.h>

#include <list>
#include <string>
#include <utility>

namespace kestrane::scene {

/// One stage of an evaluator. Its material is a scene effect.
class KESTRANE_SCENE_API Render {
public:
    /// The node and the material may be empty.
    Render(boost::shared_ptr<Node> cameraNode, std::list<std::string> layers,
           boost::shared_ptr<Material> material)
        : cameraNode_(std::move(cameraNode)), layers_(std::move(layers)),
          material_(std::move(material)) {}

    const boost::shared_ptr<Node>& getCameraNode() const { return cameraNode_; }
    const std::list<std::string>& getLayers() const { return layers_; }
    const boost::shared_ptr<Material>& getMaterial() const { return material_; }

private:
    boost::shared_ptr<Node> cameraNode_;
    std::list<std::string> layers_;
    boost::shared_ptr<Material> material_;
};

} // namespace kestrane::scene
