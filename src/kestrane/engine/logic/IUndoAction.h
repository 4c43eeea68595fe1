#pragma once

#include <kestrane/engine/Export.h>
#include <kestrane/scene/Forward.h>

namespace kestrane::engine::logic {

/// The record of an edit that has already been made.
class KESTRANE_ENGINE_API IUndoAction {
public:
    /// Both return false, and change nothing, if the edit does not apply to the scene.
    virtual bool undo(boost::shared_ptr<scene::SceneManager> sceneManager) = 0;
    virtual bool redo(boost::shared_ptr<scene::SceneManager> sceneManager) = 0;

protected:
    ~IUndoAction() = default;
};

} // namespace kestrane::engine::logic
