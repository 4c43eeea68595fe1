#pragma once

#include <kestrane/scene/Forward.h>

namespace kestrane::scene {

/// Saves a scene as a document.
class KESTRANE_SCENE_API ISceneWriter {
public:
    /// What `flags` means is up to the writer.
    virtual bool saveScene(boost::shared_ptr<SceneManager> sceneManager, unsigned flags) = 0;

protected:
    ~ISceneWriter() = default;
};

} // namespace kestrane::scene
