#include <kestrane/engine/fx/FXSceneEffect.h>

#include <kestrane/engine/fx/FXMaterial.h>
#include <kestrane/engine/fx/detail/Support.h>
#include <kestrane/engine/renderer/IRenderer.h>
#include <kestrane/engine/renderer/StateNames.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::fx {

using namespace cg;

namespace {

void warnNotActivated(const std::string& reason) {
    detail::log("[WARN] Could not activate SceneEffect Technique: " + reason);
}

} // namespace

FXSceneEffect::FXSceneEffect(boost::shared_ptr<FXMaterial> material)
    : material_(std::move(material)) {}

FXSceneEffect::~FXSceneEffect() = default;

bool FXSceneEffect::activateTechnique(const std::string& name) {
    const CGtechnique technique = chooseTechnique(name);
    if (!technique) {
        warnNotActivated(name);
        return false;
    }
    triedRevision_ = material_->getFXEffect()->getRevision();
    const CGannotation script = cgGetNamedTechniqueAnnotation(technique, detail::scriptAnnotation);
    if (!script) {
        warnNotActivated("No Script Annotation");
        return false;
    }

    activeRevision_ = triedRevision_;
    passes_.clear();
    reset();
    for (const Command& command : commandsOf(script)) {
        if (command.key == "pass")
            addNamedPass(technique, command.value);
        else
            parseCommand(command, *material_);
    }
    return true;
}

bool FXSceneEffect::needsActivation() const {
    return wasReloadedSince(triedRevision_) && material_->getFXEffect()->getTechniqueCount() > 0;
}

void FXSceneEffect::clearInputs() {
    runActions();
}

void FXSceneEffect::render(boost::shared_ptr<renderer::IRenderer> renderer,
                           boost::shared_ptr<camera::ICamera> camera) {
    renderer_ = std::move(renderer);
    camera_ = std::move(camera);
    if (wasReloadedSince(activeRevision_))
        return;
    updateMipmaps();
    material_->bindParameters();
    for (const auto& pass : passes_)
        pass->render();
}

void FXSceneEffect::drawScene() {
    if (!renderer_ || !camera_)
        return;
    renderer_->setStateValue(renderer::states::shade, false);
    renderer_->setStateValue(renderer::states::material, material_);
    renderer_->render(camera_);
}

void FXSceneEffect::setOutputs(const FXRenderTargets& outputs) {
    for (const auto& pass : passes_)
        pass->setOutputRenderTargets(outputs);
}

void FXSceneEffect::resize(const Eigen::Vector2i& size) {
    resizeTargets(size);
    for (const auto& pass : passes_)
        pass->resize(size);
}

void FXSceneEffect::addPass(boost::shared_ptr<FXSceneEffectPass> pass) {
    passes_.push_back(std::move(pass));
}

boost::shared_ptr<FXRenderTarget>
FXSceneEffect::createRenderTarget(const boost::shared_ptr<FXMaterialParameter>&) {
    return {};
}

CGtechnique FXSceneEffect::chooseTechnique(const std::string& name) const {
    const auto& effect = material_->getFXEffect();
    if (!effect)
        return nullptr;
    if (const CGtechnique named = name.empty() ? nullptr : effect->getTechniqueByName(name))
        return named;
    if (const CGtechnique chosen = effect->getTechniqueByName(material_->getTechniqueName()))
        return chosen;
    return effect->getFirstTechnique();
}

void FXSceneEffect::addNamedPass(CGtechnique technique, const std::string& name) {
    if (const CGpass pass = cgGetNamedPass(technique, name.c_str()))
        addPass(boost::make_shared<FXSceneEffectPass>(pass, shared_from_this()));
    else
        detail::log("[WARN] Could not find pass " + name);
}

bool FXSceneEffect::wasReloadedSince(std::optional<unsigned> revision) const {
    const auto& effect = material_->getFXEffect();
    return revision && effect && effect->getRevision() != *revision;
}

} // namespace kestrane::engine::fx
