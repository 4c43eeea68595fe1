#include <kestrane/engine/camera/OrthographicCamera.h>

namespace kestrane::engine::camera {

OrthographicCamera::OrthographicCamera(boost::shared_ptr<scene::Camera> sceneCamera,
                                       boost::shared_ptr<scenegraph::RenderNode> node,
                                       std::string cameraInstanceID)
    : CameraBase(std::move(sceneCamera), std::move(node), std::move(cameraInstanceID)) {
    CameraBase::processUpdate();
}

std::pair<Eigen::Vector3f, Eigen::Vector3f> OrthographicCamera::createPickRay(float x, float y) {
    const Eigen::Affine3f world = worldTransform();
    Eigen::Vector3f origin = localPointSeenAt(x, y);
    origin.z() = 0;
    return {world * origin, -world.linear().col(2).normalized()};
}

Eigen::Matrix4f OrthographicCamera::projectionFor(const Optics& optics) const {
    const float depth = optics.zFar - optics.zNear;
    Eigen::Matrix4f projection = Eigen::Matrix4f::Identity();
    projection(0, 0) = 2 / (optics.aspectRatio * optics.fieldOfView);
    projection(1, 1) = 2 / optics.fieldOfView;
    projection(2, 2) = -2 / depth;
    projection(2, 3) = -(optics.zFar + optics.zNear) / depth;
    return projection;
}

void OrthographicCamera::placeSidePlanes(const Optics& optics, Frustum& frustum) const {
    const float top = optics.fieldOfView / 2;
    const float right = optics.aspectRatio * top;
    frustum.planes[Frustum::topPlane] = {{0, top, 0}, {0, -top, 0}};
    frustum.planes[Frustum::bottomPlane] = {{0, -top, 0}, {0, top, 0}};
    frustum.planes[Frustum::leftPlane] = {{-right, 0, 0}, {right, 0, 0}};
    frustum.planes[Frustum::rightPlane] = {{right, 0, 0}, {-right, 0, 0}};
}

} // namespace kestrane::engine::camera
