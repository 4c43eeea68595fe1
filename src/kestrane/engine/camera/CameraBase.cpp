#include <kestrane/engine/camera/CameraBase.h>

#include <kestrane/engine/camera/detail/Projection.h>
#include <kestrane/engine/scenegraph/RenderNode.h>
#include <kestrane/scene/view/Camera.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::camera {

using Eigen::Affine3f;
using Eigen::Matrix4f;
using Eigen::Vector3f;

void CameraBase::Lens::setProjection(const Matrix4f& matrix) {
    projection = matrix;
    inverseProjection = matrix.inverse();
}

CameraBase::CameraBase(boost::shared_ptr<scene::Camera> sceneCamera,
                       boost::shared_ptr<scenegraph::RenderNode> node, std::string cameraInstanceID)
    : sceneCamera_(std::move(sceneCamera)), cameraInstanceID_(std::move(cameraInstanceID)),
      frustum_(boost::make_shared<Frustum>()), node_(std::move(node)) {}

CameraBase::~CameraBase() = default;

boost::shared_ptr<scene::Camera> CameraBase::getSceneCamera() {
    return sceneCamera_;
}

std::string CameraBase::getCameraInstanceID() {
    return cameraInstanceID_;
}

void CameraBase::setRenderNode(boost::shared_ptr<scenegraph::RenderNode> node) {
    node_.set(std::move(node));
}

boost::shared_ptr<scenegraph::RenderNode> CameraBase::getRenderNode() {
    return node_.get();
}

Affine3f CameraBase::getViewMatrix() {
    return worldTransform().inverse();
}

Matrix4f CameraBase::getProjectionMatrix() {
    return lens_.get().projection;
}

void CameraBase::setProjectionMatrix(Matrix4f projection) {
    lens_.with([&](Lens& lens) {
        lens.setProjection(projection);
        lens.followsOptics = false;
    });
}

Vector3f CameraBase::project(Vector3f point) {
    return detail::projected(lens_.get().projection * getViewMatrix().matrix(), point);
}

Vector3f CameraBase::unproject(Vector3f point) {
    return detail::projected(worldTransform().matrix() * lens_.get().inverseProjection, point);
}

boost::shared_ptr<Frustum> CameraBase::getFrustum() {
    updateFrustum();
    return frustum_;
}

void CameraBase::processUpdate() {
    Optics optics{sceneCamera_->getZNear(), sceneCamera_->getZFar(), sceneCamera_->getYFov()};
    lens_.with([&](Lens& lens) {
        optics.aspectRatio = lens.optics.aspectRatio;
        lens.optics = optics;
    });
    updateProjectionMatrix();
}

void CameraBase::setAspectRatio(float aspectRatio) {
    lens_.with([&](Lens& lens) { lens.optics.aspectRatio = aspectRatio; });
    updateProjectionMatrix();
}

void CameraBase::updateProjectionMatrix() {
    lens_.with([this](Lens& lens) {
        if (lens.followsOptics)
            lens.setProjection(projectionFor(lens.optics));
    });
}

void CameraBase::updateFrustum() {
    const Optics optics = lens_.get().optics;
    Frustum& frustum = *frustum_;
    placeSidePlanes(optics, frustum);
    frustum.planes[Frustum::nearPlane] = {{0, 0, -optics.zNear}, -Vector3f::UnitZ()};
    frustum.planes[Frustum::farPlane] = {{0, 0, -optics.zFar}, Vector3f::UnitZ()};

    // Carried over as points and normals, the planes stay true under a scaled node as well.
    const Affine3f world = worldTransform();
    const Eigen::Matrix3f normalMatrix = world.linear().inverse().transpose();
    for (Frustum::Plane& plane : frustum.planes)
        plane = {world * plane.point, (normalMatrix * plane.normal).normalized()};
}

Affine3f CameraBase::worldTransform() const {
    const auto node = node_.get();
    return node ? node->getCombinedTransform() : Affine3f::Identity();
}

Vector3f CameraBase::localPointSeenAt(float x, float y) const {
    return detail::projected(lens_.get().inverseProjection, {x, y, -1});
}

} // namespace kestrane::engine::camera
