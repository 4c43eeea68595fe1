#include <kestrane/scene/shading/Light.h>

#include <kestrane/core/event/EventNames.h>

namespace kestrane::scene {

Light::Light(const boost::shared_ptr<SceneManager>& sceneManager, LightType type, std::string id,
             std::string name)
    : SceneObject(sceneManager, std::move(id), std::move(name)), type_(type) {}

template <typename Value>
void Light::change(Value& field, const Value& value) {
    {
        const std::lock_guard lock(mutex_);
        field = value;
    }
    announce(core::event::names::lightUpdated);
}

void Light::setColor(float red, float green, float blue) {
    change(color_, {red, green, blue});
}

Eigen::Vector3f Light::getColor() const {
    const std::lock_guard lock(mutex_);
    return color_;
}

void Light::setAttenuation(float constant, float linear, float quadratic) {
    change(attenuation_, {constant, linear, quadratic});
}

float Light::getConstantAttenuation() const {
    const std::lock_guard lock(mutex_);
    return attenuation_[0];
}

float Light::getLinearAttenuation() const {
    const std::lock_guard lock(mutex_);
    return attenuation_[1];
}

float Light::getQuadraticAttenuation() const {
    const std::lock_guard lock(mutex_);
    return attenuation_[2];
}

void Light::setFallOff(float degrees, float exponent) {
    change(fallOff_, {degrees, exponent});
}

float Light::getFallOffAngle() const {
    const std::lock_guard lock(mutex_);
    return fallOff_[0];
}

float Light::getFallOffExponent() const {
    const std::lock_guard lock(mutex_);
    return fallOff_[1];
}

} // namespace kestrane::scene
