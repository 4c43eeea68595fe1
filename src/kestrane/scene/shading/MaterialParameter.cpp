#include <kestrane/scene/shading/MaterialParameter.h>

namespace kestrane::scene {

MaterialParameter::MaterialParameter(std::string name, std::string type, std::string value)
    : name_(std::move(name)), type_(std::move(type)), value_(std::move(value)) {}

std::string MaterialParameter::getValue() const {
    const std::lock_guard lock(mutex_);
    return value_;
}

void MaterialParameter::setValue(std::string value) {
    const std::lock_guard lock(mutex_);
    value_ = std::move(value);
}

} // namespace kestrane::scene
