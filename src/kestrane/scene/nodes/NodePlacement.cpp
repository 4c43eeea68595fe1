#include <kestrane/scene/nodes/Node.h>

#include <kestrane/core/event/EventAttachment.h>
#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/utils/Matrix.h>
#include <kestrane/scene/detail/Bounds.h>
#include <kestrane/scene/detail/Edit.h>
#include <kestrane/scene/detail/NodeData.h>
#include <kestrane/scene/detail/SceneData.h>
#include <kestrane/scene/nodes/ITransformation.h>

namespace kestrane::scene {

using namespace detail;

namespace {

/// Runs `change` on the node's placement, and announces it unless it returns false.
template <typename Change>
bool changePlacement(NodeData& node, Change change) {
    Edit edit;
    if (!change(node.placement))
        return false;
    node.markMoved();
    if (node.scene && node.isAddressable()) {
        const Eigen::Matrix4f local = node.placement.matrix().cast<float>();
        // The text reads back to exactly these floats, so the graphs may take them as they are.
        std::string data = payload(node.id, "");
        core::utils::Matrix(local.data()).appendEventDataString(data);
        edit.raise(*node.scene, core::event::names::nodeTransformationUpdate, std::move(data),
                   std::make_shared<const core::event::MatrixAttachment>(local.data(),
                                                                         &node.scene->manager));
    }
    return true;
}

Eigen::Matrix4f homogeneous(const Eigen::Matrix3d& linear) {
    Eigen::Matrix4f matrix = Eigen::Matrix4f::Identity();
    matrix.topLeftCorner<3, 3>() = linear.cast<float>();
    return matrix;
}

Eigen::AlignedBox3d boundsOrPosition(NodeData& node) {
    const std::lock_guard lock(modelMutex());
    const Eigen::AlignedBox3d& box = node.worldBounds();
    return box.isEmpty() ? Eigen::AlignedBox3d(node.worldMatrix().translation()) : box;
}

} // namespace

bool Node::addTransformation(boost::shared_ptr<ITransformation> transformation) {
    if (!transformation)
        return false;
    const Eigen::Matrix4d step = transformation->toMatrix();
    return changePlacement(*data_, [&](Placement& placement) {
        data_->transformations.push_back(std::move(transformation));
        placement.setMatrix(placement.matrix() * step);
        return true;
    });
}

std::vector<boost::shared_ptr<ITransformation>> Node::getOriginalTransformations() const {
    return guardedCopy(data_->transformations);
}

Eigen::Matrix4f Node::getTransformations() const {
    const std::lock_guard lock(modelMutex());
    return data_->placement.matrix().cast<float>();
}

bool Node::setTransformations(const Eigen::Matrix4f& local) {
    return local.allFinite() && changePlacement(*data_, [&](Placement& placement) {
               placement.setMatrix(local.cast<double>());
               return true;
           });
}

Eigen::Matrix4f Node::getCombinedTransformations() const {
    Eigen::Matrix4f world = Eigen::Matrix4f::Identity();
    const std::lock_guard lock(modelMutex());
    world.topRows<3>() = data_->worldMatrix().matrix().cast<float>();
    return world;
}

Eigen::Matrix4f Node::getCombinedRotations() const {
    Eigen::Matrix3d product = Eigen::Matrix3d::Identity();
    const std::lock_guard lock(modelMutex());
    for (const NodeData* above = data_.get(); above; above = above->parent)
        product = above->placement.rotation() * product;
    return homogeneous(product);
}

Eigen::Vector3f Node::getTranslation() const {
    const std::lock_guard lock(modelMutex());
    return data_->placement.translation().cast<float>();
}

Eigen::Matrix4f Node::getRotation() const {
    const std::lock_guard lock(modelMutex());
    return homogeneous(data_->placement.rotation());
}

Eigen::Vector3f Node::getScale() const {
    const std::lock_guard lock(modelMutex());
    return data_->placement.scale().cast<float>();
}

bool Node::setTranslation(const Eigen::Vector3f& translation) {
    return changePlacement(*data_, [&](Placement& placement) {
        return placement.setTranslation(translation.cast<double>());
    });
}

bool Node::setRotation(const Eigen::Matrix4f& rotation) {
    return changePlacement(*data_, [&](Placement& placement) {
        return placement.setRotation(rotation.topLeftCorner<3, 3>().cast<double>());
    });
}

bool Node::setScale(const Eigen::Vector3f& scale) {
    return changePlacement(
        *data_, [&](Placement& placement) { return placement.setScale(scale.cast<double>()); });
}

bool Node::move(float x, float y, float z) {
    return changePlacement(*data_, [&](Placement& placement) {
        const Eigen::Vector3d step = placement.rotation() * Eigen::Vector3d(x, y, z);
        return placement.setTranslation(placement.translation() + step);
    });
}

bool Node::move(const Eigen::Vector3f& offset) {
    return changePlacement(*data_, [&](Placement& placement) {
        const Eigen::Vector3d step = placement.linear() * offset.cast<double>();
        return placement.setTranslation(placement.translation() + step);
    });
}

bool Node::rotate(const Eigen::Matrix3f& rotation) {
    return changePlacement(
        *data_, [&](Placement& placement) { return placement.rotate(rotation.cast<double>()); });
}

bool Node::addRotation(const Eigen::Matrix3f& rotation) {
    return rotate(rotation);
}

Eigen::Vector3f Node::getBVMin() const {
    return finite(boundsOrPosition(*data_).min());
}

Eigen::Vector3f Node::getBVMax() const {
    return finite(boundsOrPosition(*data_).max());
}

Eigen::Vector3f Node::getBVCenter() const {
    return finite(boundsOrPosition(*data_).center());
}

} // namespace kestrane::scene
