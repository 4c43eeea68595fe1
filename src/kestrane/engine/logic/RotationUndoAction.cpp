#include <kestrane/engine/logic/RotationUndoAction.h>

#include <kestrane/scene/SceneManager.h>
#include <kestrane/scene/nodes/Node.h>

#include <Eigen/LU>

namespace kestrane::engine::logic {

RotationUndoAction::RotationUndoAction(std::string nodeID, Eigen::Matrix3f rotation)
    : nodeID_(std::move(nodeID)), rotation_(rotation), inverse_(rotation.inverse()) {}

bool RotationUndoAction::undo(boost::shared_ptr<scene::SceneManager> sceneManager) {
    return apply(sceneManager.get(), inverse_);
}

bool RotationUndoAction::redo(boost::shared_ptr<scene::SceneManager> sceneManager) {
    return apply(sceneManager.get(), rotation_);
}

bool RotationUndoAction::apply(const scene::SceneManager* sceneManager,
                               const Eigen::Matrix3f& rotation) const {
    if (!sceneManager || !inverse_.allFinite())
        return false;
    const auto node = sceneManager->getNodeByID(nodeID_);
    return node && node->addRotation(rotation);
}

} // namespace kestrane::engine::logic
