#pragma once

#include <kestrane/scene/Forward.h>

namespace kestrane::scene {

/// Fills a scene from a document.
class KESTRANE_SCENE_API ISceneReader {
public:
    virtual bool loadScene(boost::shared_ptr<SceneManager> sceneManager) = 0;

protected:
    ~ISceneReader() = default;
};

} // namespace kestrane::scene
