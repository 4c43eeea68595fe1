#include <kestrane/engine/camera/PerspectiveCamera.h>

#include <cmath>

namespace kestrane::engine::camera {

namespace {

/// Half the height of the view at a distance of one.
double halfHeightFor(float degrees) {
    constexpr float radiansPerDegree = 0.017453292f;
    return std::tan(degrees * radiansPerDegree / 2.0);
}

} // namespace

PerspectiveCamera::PerspectiveCamera(boost::shared_ptr<scene::Camera> sceneCamera,
                                     boost::shared_ptr<scenegraph::RenderNode> node,
                                     std::string cameraInstanceID)
    : CameraBase(std::move(sceneCamera), std::move(node), std::move(cameraInstanceID)) {
    CameraBase::processUpdate();
}

std::pair<Eigen::Vector3f, Eigen::Vector3f> PerspectiveCamera::createPickRay(float x, float y) {
    const Eigen::Affine3f world = worldTransform();
    return {world.translation(), (world.linear() * localPointSeenAt(x, y)).normalized()};
}

Eigen::Matrix4f PerspectiveCamera::projectionFor(const Optics& optics) const {
    const auto focalLength = static_cast<float>(1 / halfHeightFor(optics.fieldOfView));
    Eigen::Matrix4f projection = Eigen::Matrix4f::Zero();
    projection(0, 0) = focalLength / optics.aspectRatio;
    projection(1, 1) = focalLength;
    projection(2, 2) = (optics.zFar + optics.zNear) / (optics.zNear - optics.zFar);
    projection(2, 3) = 2 * optics.zNear * optics.zFar / (optics.zNear - optics.zFar);
    projection(3, 2) = -1;
    return projection;
}

void PerspectiveCamera::placeSidePlanes(const Optics& optics, Frustum& frustum) const {
    const auto up = static_cast<float>(halfHeightFor(optics.fieldOfView));
    const float across = optics.aspectRatio * up;
    const float zNear = optics.zNear;
    frustum.planes[Frustum::topPlane] = {{0, up * zNear, -zNear}, {0, -1, -up}};
    frustum.planes[Frustum::bottomPlane] = {{0, -up * zNear, -zNear}, {0, 1, -up}};
    frustum.planes[Frustum::leftPlane] = {{-across * zNear, 0, -zNear}, {1, 0, -across}};
    frustum.planes[Frustum::rightPlane] = {{across * zNear, 0, -zNear}, {-1, 0, -across}};
}

} // namespace kestrane::engine::camera
