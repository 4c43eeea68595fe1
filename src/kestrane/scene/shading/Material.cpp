#include <kestrane/scene/shading/Material.h>

#include <kestrane/scene/detail/Lists.h>

namespace kestrane::scene {

Material::Material(std::string materialID, std::string effectID)
    : materialID_(std::move(materialID)), effectID_(std::move(effectID)) {}

void Material::setTechnique(std::string technique) {
    const std::lock_guard lock(mutex_);
    technique_ = std::move(technique);
}

std::string Material::getTechnique() const {
    const std::lock_guard lock(mutex_);
    return technique_;
}

bool Material::addMaterialParameter(boost::shared_ptr<MaterialParameter> parameter) {
    const std::lock_guard lock(mutex_);
    return detail::appendItem(parameters_, std::move(parameter));
}

std::vector<boost::shared_ptr<MaterialParameter>> Material::getMaterialParameters() const {
    const std::lock_guard lock(mutex_);
    return parameters_;
}

int Material::getParametersCount() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(parameters_.size());
}

boost::shared_ptr<MaterialParameter> Material::getParameterAt(int index) const {
    const std::lock_guard lock(mutex_);
    return detail::itemAt(parameters_, static_cast<std::size_t>(index));
}

} // namespace kestrane::scene
