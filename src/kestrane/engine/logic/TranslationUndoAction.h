#pragma once

#include <kestrane/engine/logic/IUndoAction.h>

#include <Eigen/Core>

#include <string>

namespace kestrane::engine::logic {

/// The record of a move of a node, in the node's own frame. The node is looked up at each use.
class KESTRANE_ENGINE_API TranslationUndoAction : public IUndoAction {
public:
    TranslationUndoAction(std::string nodeID, Eigen::Vector3f translation);

    bool undo(boost::shared_ptr<scene::SceneManager> sceneManager) override;
    bool redo(boost::shared_ptr<scene::SceneManager> sceneManager) override;

    virtual ~TranslationUndoAction() = default;

private:
    bool apply(const scene::SceneManager* sceneManager, const Eigen::Vector3f& translation) const;

    std::string nodeID_;
    Eigen::Vector3f translation_;
};

} // namespace kestrane::engine::logic
