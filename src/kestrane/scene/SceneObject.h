#pragma once

#include <kestrane/scene/Forward.h>
#include <kestrane/scene/Named.h>
#include <kestrane/scene/ValueSids.h>

#include <boost/weak_ptr.hpp>

namespace kestrane::scene {

/// What cameras and lights share: they announce their changes while a scene's library lists them,
/// and keep the sids of their values.
class KESTRANE_SCENE_API SceneObject : public Named, public ValueSids {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    /// The scene that lists the object, or else the one it was made for. May be empty.
    boost::shared_ptr<SceneManager> getSceneManager() const;

protected:
    SceneObject(const boost::shared_ptr<SceneManager>& sceneManager, std::string id,
                std::string name);
    ~SceneObject() = default;

    /// Raises `eventName` with the object's id, if the object is in a scene.
    void announce(const char* eventName) const;

private:
    friend struct detail::SceneData;

    const boost::weak_ptr<SceneManager> madeFor_;
    detail::SceneData* scene_ = nullptr;
};

} // namespace kestrane::scene
