#pragma once

#include <kestrane/engine/camera/CameraBase.h>

namespace kestrane::engine::camera {

/// A camera that sees a pyramid. The scene camera's field of view is its height, in degrees.
class KESTRANE_ENGINE_API PerspectiveCamera : public CameraBase {
public:
    /// `sceneCamera` must not be empty; `node` may be.
    PerspectiveCamera(boost::shared_ptr<scene::Camera> sceneCamera,
                      boost::shared_ptr<scenegraph::RenderNode> node, std::string cameraInstanceID);

    /// Every ray starts at the camera.
    std::pair<Eigen::Vector3f, Eigen::Vector3f> createPickRay(float x, float y) override;

protected:
    Eigen::Matrix4f projectionFor(const Optics& optics) const override;
    void placeSidePlanes(const Optics& optics, Frustum& frustum) const override;
};

} // namespace kestrane::engine::camera
