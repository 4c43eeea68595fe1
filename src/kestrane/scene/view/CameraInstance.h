#pragma once

#include <kestrane/scene/Forward.h>

#include <boost/weak_ptr.hpp>

#include <string>
#include <utility>

namespace kestrane::scene {

/// A camera placed on a node. Windows choose their view by its SID. Any thread.
class KESTRANE_SCENE_API CameraInstance {
public:
    CameraInstance(const boost::shared_ptr<Node>& parentNode, boost::shared_ptr<Camera> camera,
                   std::string sid)
        : parentNode_(parentNode), camera_(std::move(camera)), sid_(std::move(sid)) {}

    /// Empty once the node is gone.
    boost::shared_ptr<Node> getParentNode() const { return parentNode_.lock(); }
    const boost::shared_ptr<Camera>& getCamera() const { return camera_; }
    const std::string& getSID() const { return sid_; }

private:
    boost::weak_ptr<Node> parentNode_;
    boost::shared_ptr<Camera> camera_;
    std::string sid_;
};

} // namespace kestrane::scene
