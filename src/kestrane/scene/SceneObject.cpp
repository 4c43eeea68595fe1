#include <kestrane/scene/SceneObject.h>

#include <kestrane/scene/SceneManager.h>
#include <kestrane/scene/detail/Edit.h>
#include <kestrane/scene/detail/SceneData.h>

namespace kestrane::scene {

using namespace detail;

SceneObject::SceneObject(const boost::shared_ptr<SceneManager>& sceneManager, std::string id,
                         std::string name)
    : Named(std::move(id), std::move(name)), madeFor_(sceneManager) {}

boost::shared_ptr<SceneManager> SceneObject::getSceneManager() const {
    const std::lock_guard lock(modelMutex());
    return scene_ ? scene_->manager.weak_from_this().lock() : madeFor_.lock();
}

void SceneObject::announce(const char* eventName) const {
    Edit edit;
    if (scene_)
        edit.raise(*scene_, eventName, getID());
}

} // namespace kestrane::scene
