#pragma once

#include <kestrane/engine/logic/IUndoAction.h>

#include <Eigen/Core>

#include <string>

namespace kestrane::engine::logic {

/// The record of a turn of a node, in the node's own axes. The node is looked up at each use.
class KESTRANE_ENGINE_API RotationUndoAction : public IUndoAction {
public:
    /// A record whose `rotation` has no inverse does nothing, either way.
    RotationUndoAction(std::string nodeID, Eigen::Matrix3f rotation);

    bool undo(boost::shared_ptr<scene::SceneManager> sceneManager) override;
    bool redo(boost::shared_ptr<scene::SceneManager> sceneManager) override;

    virtual ~RotationUndoAction() = default;

private:
    bool apply(const scene::SceneManager* sceneManager, const Eigen::Matrix3f& rotation) const;

    std::string nodeID_;
    Eigen::Matrix3f rotation_;

    /// Not finite if there is none.
    Eigen::Matrix3f inverse_;
};

} // namespace kestrane::engine::logic
