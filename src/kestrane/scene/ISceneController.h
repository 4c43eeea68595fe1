#pragma once

#include <kestrane/scene/Forward.h>

#include <boost/date_time/posix_time/posix_time_duration.hpp>

namespace kestrane::scene {

/// Follows or changes a scene. The scene manager calls it under the scene's lock.
class KESTRANE_SCENE_API ISceneController {
public:
    /// True if the controller never edits the scene.
    virtual bool isReadOnly() = 0;

    /// Called by SceneManager::addSceneController(), on the thread that calls that.
    virtual void attach(boost::shared_ptr<SceneManager> sceneManager) = 0;

    /// Called in each update of the scene. Returns whether anything changed that should be shown.
    virtual bool update(boost::posix_time::time_duration elapsed) = 0;

protected:
    ~ISceneController() = default;
};

} // namespace kestrane::scene
