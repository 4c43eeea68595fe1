#pragma once

#include <kestrane/scene/SceneObject.h>

#include <atomic>
#include <mutex>
#include <optional>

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

    /// The optics as a document gave them, which the field of view is made from: the horizontal
    /// and the vertical value (a perspective camera's fields of view in degrees, an orthographic
    /// one's magnifications) and the aspect ratio, each only when it was given, and the field of
    /// view that they gave. The camera renders with getYFov() alone; these are kept so that a
    /// save writes the optics as they were given, with what animations target in them. The values
    /// keep the document's double precision, from which the field of view was made.
    struct GivenOptics {
        std::optional<double> horizontal;
        std::optional<double> vertical;
        std::optional<double> aspectRatio;
        float field = 0;

        bool operator==(const GivenOptics& other) const {
            return horizontal == other.horizontal && vertical == other.vertical &&
                   aspectRatio == other.aspectRatio && field == other.field;
        }
        bool operator!=(const GivenOptics& other) const { return !(*this == other); }
    };

    /// Raises nothing: the optics that the camera renders with stay as they are. A camera that no
    /// document gave has none.
    void setGivenOptics(std::optional<GivenOptics> optics);
    std::optional<GivenOptics> getGivenOptics() const;

private:
    const Type type_;
    std::atomic<float> yFov_{defaultYFov};
    std::atomic<float> zNear_{defaultZNear};
    std::atomic<float> zFar_{defaultZFar};
    mutable std::mutex opticsMutex_;
    std::optional<GivenOptics> givenOptics_;
};

} // namespace kestrane::scene
