#include <kestrane/engine/camera/CameraDecorator.h>

namespace kestrane::engine::camera {

using Eigen::Vector3f;

CameraDecorator::CameraDecorator(boost::shared_ptr<ICamera> decoratee)
    : decoratee_(std::move(decoratee)) {}

CameraDecorator::~CameraDecorator() = default;

boost::shared_ptr<scene::Camera> CameraDecorator::getSceneCamera() {
    return decoratee_ ? decoratee_->getSceneCamera() : nullptr;
}

std::string CameraDecorator::getCameraInstanceID() {
    return decoratee_ ? decoratee_->getCameraInstanceID() : std::string();
}

void CameraDecorator::setRenderNode(boost::shared_ptr<scenegraph::RenderNode> node) {
    if (decoratee_)
        decoratee_->setRenderNode(std::move(node));
}

boost::shared_ptr<scenegraph::RenderNode> CameraDecorator::getRenderNode() {
    return decoratee_ ? decoratee_->getRenderNode() : nullptr;
}

Eigen::Affine3f CameraDecorator::getViewMatrix() {
    return decoratee_ ? decoratee_->getViewMatrix() : Eigen::Affine3f::Identity();
}

Eigen::Matrix4f CameraDecorator::getProjectionMatrix() {
    return decoratee_ ? decoratee_->getProjectionMatrix() : Eigen::Matrix4f::Identity();
}

void CameraDecorator::setProjectionMatrix(Eigen::Matrix4f projection) {
    if (decoratee_)
        decoratee_->setProjectionMatrix(projection);
}

Vector3f CameraDecorator::project(Vector3f point) {
    return decoratee_ ? decoratee_->project(point) : Vector3f::Zero();
}

Vector3f CameraDecorator::unproject(Vector3f point) {
    return decoratee_ ? decoratee_->unproject(point) : Vector3f::Zero();
}

std::pair<Vector3f, Vector3f> CameraDecorator::createPickRay(float x, float y) {
    if (!decoratee_)
        return {Vector3f::Zero(), Vector3f::Zero()};
    return decoratee_->createPickRay(x, y);
}

boost::shared_ptr<Frustum> CameraDecorator::getFrustum() {
    return decoratee_ ? decoratee_->getFrustum() : nullptr;
}

void CameraDecorator::processUpdate() {
    if (decoratee_)
        decoratee_->processUpdate();
}

void CameraDecorator::setAspectRatio(float aspectRatio) {
    if (decoratee_)
        decoratee_->setAspectRatio(aspectRatio);
}

void CameraDecorator::setDecoratee(boost::shared_ptr<ICamera> decoratee) {
    if (decoratee)
        decoratee_ = std::move(decoratee);
}

boost::shared_ptr<ICamera> CameraDecorator::getDecoratee() {
    return decoratee_;
}

} // namespace kestrane::engine::camera
