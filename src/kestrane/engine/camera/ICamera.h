#pragma once

#include <kestrane/engine/Export.h>

#include <Eigen/Geometry>
#include <boost/shared_ptr.hpp>

#include <string>
#include <utility>

namespace kestrane::scene {
class Camera;
}

namespace kestrane::engine::scenegraph {
class RenderNode;
}

namespace kestrane::engine::camera {

class Frustum;

/// The matrices that a view is drawn with.
///
/// A camera looks along the negative z axis of its node, with y up and x to the right. Points on
/// the screen are in normalised device coordinates: -1 to 1 across the view and from near to far.
class KESTRANE_ENGINE_API ICamera {
public:
    virtual boost::shared_ptr<scene::Camera> getSceneCamera() = 0;
    virtual std::string getCameraInstanceID() = 0;

    /// The node that carries the camera. Without one, the camera stands at the origin.
    virtual void setRenderNode(boost::shared_ptr<scenegraph::RenderNode> node) = 0;
    virtual boost::shared_ptr<scenegraph::RenderNode> getRenderNode() = 0;

    /// From the world to the camera's frame, as the node stands now.
    virtual Eigen::Affine3f getViewMatrix() = 0;
    virtual Eigen::Matrix4f getProjectionMatrix() = 0;

    /// Fixes the projection for good: the optics and the aspect ratio no longer change it.
    virtual void setProjectionMatrix(Eigen::Matrix4f projection) = 0;

    /// From the world to device coordinates, and back. Zero where there is no such point.
    virtual Eigen::Vector3f project(Eigen::Vector3f point) = 0;
    virtual Eigen::Vector3f unproject(Eigen::Vector3f point) = 0;

    /// The origin and unit direction, in the world, of the ray through a point of the view.
    virtual std::pair<Eigen::Vector3f, Eigen::Vector3f> createPickRay(float x, float y) = 0;

    /// Brings the camera's one frustum up to date and returns it. Render thread.
    virtual boost::shared_ptr<Frustum> getFrustum() = 0;

    /// Reads the optics of the scene camera again.
    virtual void processUpdate() = 0;

    /// Width over height.
    virtual void setAspectRatio(float aspectRatio) = 0;

protected:
    ~ICamera() = default;
};

} // namespace kestrane::engine::camera
