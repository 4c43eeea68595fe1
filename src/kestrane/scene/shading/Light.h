#pragma once

#include <kestrane/scene/SceneObject.h>

#include <Eigen/Core>

#include <mutex>

namespace kestrane::scene {

/// A light, which shines along the negative z axis of each node that instances it.
///
/// Any thread. While a scene lists the light, each setter raises "LightUpdated".
class KESTRANE_SCENE_API Light : public SceneObject {
public:
    enum class LightType { Ambient = 0, Directional = 1, Point = 2, Spot = 3 };

    /// White, with attenuation 1, 0, 0, a fall-off angle of 180 degrees and an exponent of 0.
    Light(const boost::shared_ptr<SceneManager>& sceneManager, LightType type, std::string id,
          std::string name);

    LightType getLightType() const { return type_; }

    void setColor(float red, float green, float blue);
    Eigen::Vector3f getColor() const;

    void setAttenuation(float constant, float linear, float quadratic);
    float getConstantAttenuation() const;
    float getLinearAttenuation() const;
    float getQuadraticAttenuation() const;

    void setFallOff(float degrees, float exponent);
    float getFallOffAngle() const;
    float getFallOffExponent() const;

private:
    template <typename Value>
    void change(Value& field, const Value& value);

    const LightType type_;
    mutable std::mutex mutex_;
    Eigen::Vector3f color_{1, 1, 1};
    Eigen::Vector3f attenuation_{1, 0, 0};
    Eigen::Vector2f fallOff_{180, 0};
};

} // namespace kestrane::scene
