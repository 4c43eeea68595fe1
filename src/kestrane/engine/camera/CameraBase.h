#pragma once

#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/camera/Frustum.h>
#include <kestrane/engine/camera/ICamera.h>

namespace kestrane::engine::camera {

/// A camera with the optics of a scene camera, placed by a render node.
///
/// The optics and the projection may be used from any thread. The frustum belongs to the render
/// thread. Degenerate optics are taken as they come and give matrices that are not finite.
class KESTRANE_ENGINE_API CameraBase : public ICamera {
public:
    boost::shared_ptr<scene::Camera> getSceneCamera() override;
    std::string getCameraInstanceID() override;
    void setRenderNode(boost::shared_ptr<scenegraph::RenderNode> node) override;
    boost::shared_ptr<scenegraph::RenderNode> getRenderNode() override;
    Eigen::Affine3f getViewMatrix() override;
    Eigen::Matrix4f getProjectionMatrix() override;
    void setProjectionMatrix(Eigen::Matrix4f projection) override;
    Eigen::Vector3f project(Eigen::Vector3f point) override;
    Eigen::Vector3f unproject(Eigen::Vector3f point) override;
    boost::shared_ptr<Frustum> getFrustum() override;
    void processUpdate() override;
    void setAspectRatio(float aspectRatio) override;

    virtual ~CameraBase();

protected:
    struct Optics {
        float zNear = 0;
        float zFar = 0;
        /// Degrees in perspective; the height of the view, in scene units, without.
        float fieldOfView = 0;
        float aspectRatio = 1;
    };

    /// The constructor of the derived class ends with processUpdate().
    CameraBase(boost::shared_ptr<scene::Camera> sceneCamera,
               boost::shared_ptr<scenegraph::RenderNode> node, std::string cameraInstanceID);

    virtual Eigen::Matrix4f projectionFor(const Optics& optics) const = 0;

    /// Sets the four side planes, in the camera's own frame. Their normals may have any length.
    virtual void placeSidePlanes(const Optics& optics, Frustum& frustum) const = 0;

    void updateProjectionMatrix();
    void updateFrustum();

    /// From the camera's frame to the world.
    Eigen::Affine3f worldTransform() const;

    /// A point of the camera's own frame that is seen at (x, y).
    Eigen::Vector3f localPointSeenAt(float x, float y) const;

private:
    struct Lens {
        Optics optics;
        Eigen::Matrix4f projection = Eigen::Matrix4f::Identity();
        Eigen::Matrix4f inverseProjection = Eigen::Matrix4f::Identity();
        bool followsOptics = true;

        void setProjection(const Eigen::Matrix4f& matrix);
    };

    boost::shared_ptr<scene::Camera> sceneCamera_;
    std::string cameraInstanceID_;
    boost::shared_ptr<Frustum> frustum_;
    core::utils::Guarded<boost::shared_ptr<scenegraph::RenderNode>> node_;
    core::utils::Guarded<Lens> lens_;
};

} // namespace kestrane::engine::camera
