#pragma once

#include <kestrane/engine/camera/CameraBase.h>

namespace kestrane::engine::camera {

/// A camera that sees a box. The scene camera's field of view is its height, in scene units.
class KESTRANE_ENGINE_API OrthographicCamera : public CameraBase {
public:
    /// `sceneCamera` must not be empty; `node` may be.
    OrthographicCamera(boost::shared_ptr<scene::Camera> sceneCamera,
                       boost::shared_ptr<scenegraph::RenderNode> node,
                       std::string cameraInstanceID);

    /// The rays start in the camera's own plane and all run along the viewing direction.
    std::pair<Eigen::Vector3f, Eigen::Vector3f> createPickRay(float x, float y) override;

protected:
    Eigen::Matrix4f projectionFor(const Optics& optics) const override;
    void placeSidePlanes(const Optics& optics, Frustum& frustum) const override;
};

} // namespace kestrane::engine::camera
