#pragma once

#include <kestrane/scene/SceneObject.h>

#include <atomic>

namespace kestrane::scene {

/// The optics of a camera. It looks along the negative z axis of a node, with y up.
///
/// Any thread. While a scene lists the camera, each setter raises "CameraUpdated".
class KESTRANE_SCENE_API Camera : public SceneObject {
public:
    enum class Type { Perspective = 0, Orthographic = 1 };

    /// A new camera is wide and deep enough to render the shadow map of a spot light.
    static constexpr float defaultYFov = 90.0f;
    static constexpr float defaultZNear = 0.1f;
    static constexpr float defaultZFar = 1000.0f;

    Camera(const boost::shared_ptr<SceneManager>& sceneManager, Type type, std::string id,
           std::string name);

    Type getCameraType() const { return type_; }

    /// The vertical field of view in degrees; for an orthographic camera, the view's height.
    void setYFov(float yFov);
    float getYFov() const { return yFov_; }

    void setZNear(float zNear);
    float getZNear() const { return zNear_; }

    void setZFar(float zFar);
    float getZFar() const { return zFar_; }

private:
    const Type type_;
    std::atomic<float> yFov_{defaultYFov};
    std::atomic<float> zNear_{defaultZNear};
    std::atomic<float> zFar_{defaultZFar};
};

} // namespace kestrane::scene
