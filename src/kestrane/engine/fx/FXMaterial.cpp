#include <kestrane/engine/fx/FXMaterial.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/detail/Support.h>
#include <kestrane/scene/shading/Material.h>
#include <kestrane/scene/shading/MaterialParameter.h>

#include <boost/make_shared.hpp>

#include <algorithm>

namespace kestrane::engine::fx {

using namespace cg;

namespace {

template <typename Predicate>
boost::shared_ptr<FXMaterialParameter>
findParameter(const std::vector<boost::shared_ptr<FXMaterialParameter>>& parameters,
              Predicate matches) {
    for (const auto& parameter : parameters)
        if (matches(*parameter))
            return parameter;
    return {};
}

auto isNamed(const std::string& name) {
    return [&name](FXMaterialParameter& parameter) { return parameter.getParameterName() == name; };
}

} // namespace

FXMaterial::FXMaterial(const boost::shared_ptr<scene::Material>& material, FXManager* manager)
    : manager_(manager), id_(material->getMaterialID()), effectID_(material->getEffectID()),
      techniqueName_(material->getTechnique()),
      sceneParameters_(material->getMaterialParameters()) {}

bool FXMaterial::init() {
    if (!manager_) {
        detail::log("[ERROR] Trying to init an FXMaterial with a NULL FXManager.");
        return false;
    }
    effect_ = manager_->getFXEffect(effectID_);
    if (!effect_) {
        detail::log("[WARN] Effect \"" + effectID_ + "\" not loaded and required by Material: \"" +
                    id_);
        return false;
    }
    if (const int index = effect_->getTechniqueIdx(techniqueName_); index != -1)
        technique_ = index;

    const Parameters created = matchEffectParameters();
    for (const auto& parameter : parameters_) {
        if (std::find(created.begin(), created.end(), parameter) != created.end())
            parameter->init();
        else
            parameter->followEffect();
    }
    applySceneValues(created);
    boundFound_ = false;
    return true;
}

void FXMaterial::setTechnique(unsigned index) {
    if (!effect_ || !effect_->getTechniqueAt(index))
        return;
    technique_ = index;
    techniqueName_ = effect_->getTechniqueNameAt(index);
    boundFound_ = false;
    manager_->triggerEvent(core::event::names::materialTechniqueChanged,
                           id_ + ", " + techniqueName_);
}

void FXMaterial::setID(const std::string& id) {
    id_ = id;
    if (manager_)
        manager_->indexMaterials();
}

void FXMaterial::bindParameters() {
    // After a failed reload the parameters hold handles that are gone.
    if (!effect_ || effect_->getTechniqueCount() == 0)
        return;
    for (const auto& parameter : parameters_)
        parameter->bindParameter();
}

void FXMaterial::bindTechniqueParameters() {
    if (!effect_ || effect_->getTechniqueCount() == 0)
        return;
    if (!boundFound_)
        findBoundParameters();
    if (!boundFound_) {
        bindParameters();
        return;
    }
    for (FXMaterialParameter* parameter : bound_)
        parameter->bindParameter();
}

void FXMaterial::findBoundParameters() {
    // The effect manager draws with the chosen technique, and some of its calls with the first.
    const CGtechnique chosen = effect_->getTechniqueAt(technique_);
    const CGtechnique first = effect_->getTechniqueAt(0);
    if (!chosen || !cgIsTechniqueValidated(chosen) || !cgIsTechniqueValidated(first))
        return;
    bound_.clear();
    for (const auto& parameter : parameters_) {
        const CGparameter handle = parameter->getCGparameter();
        // Textures and samplers are always bound: all materials of the effect share the samplers.
        if (!parameter->holdsNumbers() || cgIsParameterUsed(handle, chosen) ||
            cgIsParameterUsed(handle, first))
            bound_.push_back(parameter.get());
    }
    boundFound_ = true;
}

boost::shared_ptr<FXMaterialParameter> FXMaterial::getParameterAt(unsigned index) const {
    return parameters_.at(index);
}

boost::shared_ptr<FXMaterialParameter>
FXMaterial::getParameterByName(const std::string& name) const {
    return findParameter(parameters_, isNamed(name));
}

boost::shared_ptr<FXMaterialParameter>
FXMaterial::getParameterForCGparam(CGparameter handle) const {
    return findParameter(parameters_, [handle](FXMaterialParameter& parameter) {
        return parameter.getCGparameter() == handle;
    });
}

boost::shared_ptr<FXMaterialParameter> FXMaterial::updateParameter(CGparameter handle) {
    return findParameter(parameters_, [handle](FXMaterialParameter& parameter) {
        return parameter.validateParameter(handle);
    });
}

FXMaterial::Parameters FXMaterial::matchEffectParameters() {
    const auto isTexture = [](CGparameter p) { return cgGetParameterBaseType(p) == CG_TEXTURE; };

    // Textures come first, so that one which a provider sets reaches its samplers in that binding.
    std::vector<CGparameter> handles = detail::parametersOf(effect_->getCGEffect());
    std::stable_partition(handles.begin(), handles.end(), isTexture);

    Parameters all;
    Parameters created;
    for (const CGparameter handle : handles) {
        auto parameter = updateParameter(handle);
        if (!parameter)
            parameter = created.emplace_back(boost::make_shared<FXMaterialParameter>(handle, this));
        else if (!isTexture(handle))
            parameter->setUpdated(true);
        all.push_back(std::move(parameter));
    }
    parameters_ = std::move(all);
    return created;
}

void FXMaterial::applySceneValues(const Parameters& parameters) const {
    for (const auto& sceneParameter : sceneParameters_)
        if (const auto parameter = findParameter(parameters, isNamed(sceneParameter->getName())))
            parameter->setParameterValue(sceneParameter->getValue());
}

} // namespace kestrane::engine::fx
