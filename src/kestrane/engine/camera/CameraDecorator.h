#pragma once

#include <kestrane/engine/camera/ICamera.h>

namespace kestrane::engine::camera {

/// Passes everything on to another camera.
///
/// Without one, it answers with identity matrices, zero vectors and empty values.
class KESTRANE_ENGINE_API CameraDecorator : public ICamera {
public:
    explicit CameraDecorator(boost::shared_ptr<ICamera> decoratee);

    boost::shared_ptr<scene::Camera> getSceneCamera() override;
    std::string getCameraInstanceID() override;
    void setRenderNode(boost::shared_ptr<scenegraph::RenderNode> node) override;
    boost::shared_ptr<scenegraph::RenderNode> getRenderNode() override;
    Eigen::Affine3f getViewMatrix() override;
    Eigen::Matrix4f getProjectionMatrix() override;
    void setProjectionMatrix(Eigen::Matrix4f projection) override;
    Eigen::Vector3f project(Eigen::Vector3f point) override;
    Eigen::Vector3f unproject(Eigen::Vector3f point) override;
    std::pair<Eigen::Vector3f, Eigen::Vector3f> createPickRay(float x, float y) override;
    boost::shared_ptr<Frustum> getFrustum() override;
    void processUpdate() override;
    void setAspectRatio(float aspectRatio) override;

    virtual ~CameraDecorator();

    /// An empty camera is ignored.
    virtual void setDecoratee(boost::shared_ptr<ICamera> decoratee);
    virtual boost::shared_ptr<ICamera> getDecoratee();

private:
    boost::shared_ptr<ICamera> decoratee_;
};

} // namespace kestrane::engine::camera
