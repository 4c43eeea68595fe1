#include <kestrane/engine/logic/TranslationUndoAction.h>

#include <kestrane/scene/SceneManager.h>
#include <kestrane/scene/nodes/Node.h>

namespace kestrane::engine::logic {

TranslationUndoAction::TranslationUndoAction(std::string nodeID, Eigen::Vector3f translation)
    : nodeID_(std::move(nodeID)), translation_(translation) {}

bool TranslationUndoAction::undo(boost::shared_ptr<scene::SceneManager> sceneManager) {
    return apply(sceneManager.get(), -translation_);
}

bool TranslationUndoAction::redo(boost::shared_ptr<scene::SceneManager> sceneManager) {
    return apply(sceneManager.get(), translation_);
}

bool TranslationUndoAction::apply(const scene::SceneManager* sceneManager,
                                  const Eigen::Vector3f& translation) const {
    const auto node = sceneManager ? sceneManager->getNodeByID(nodeID_) : nullptr;
    return node && node->move(translation);
}

} // namespace kestrane::engine::logic
