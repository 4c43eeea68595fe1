#include <kestrane/engine/fx/FXPipeline.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/fx/FXMaterial.h>

#include <algorithm>
#include <utility>

namespace kestrane::engine::fx {

using core::event::Event;
namespace names = core::event::names;

namespace {

/// Empties `pending` if it holds `id`.
bool takeIfListed(std::set<std::string>& pending, const std::string& id) {
    if (pending.count(id) == 0)
        return false;
    pending.clear();
    return true;
}

} // namespace

FXPipeline::FXPipeline(boost::shared_ptr<core::event::EventManager> eventManager)
    : EventBase(std::move(eventManager)) {
    registerEventHandlers();
}

FXPipeline::~FXPipeline() {
    EventBase::setEventManager({});
}

void FXPipeline::update() {
    // "EffectReloaded" may take some frames to arrive, during which the stage could not draw.
    const auto needsActivation = [](const auto& stage) { return stage->needsActivation(); };
    if (takePendingChange() || std::any_of(stages_.begin(), stages_.end(), needsActivation))
        rebuild();
}

void FXPipeline::pushBack(const boost::shared_ptr<FXSceneEffect>& stage) {
    if (!stage)
        return;
    if (!stages_.empty())
        stages_.back()->setOutputs(stage->getInputs());
    stage->setOutputs(outputs_);
    stages_.push_back(stage);
}

void FXPipeline::pushFront(const boost::shared_ptr<FXSceneEffect>& stage) {
    if (!stage)
        return;
    if (!stages_.empty())
        stage->setOutputs(stages_.front()->getInputs());
    stages_.push_front(stage);
}

void FXPipeline::setOutputs(const FXRenderTargets& outputs) {
    outputs_ = outputs;
    if (!stages_.empty())
        stages_.back()->setOutputs(outputs_);
}

FXRenderTargets FXPipeline::getInputs() const {
    return stages_.empty() ? outputs_ : stages_.front()->getInputs();
}

void FXPipeline::clearCrossRTs() {
    for (const auto& stage : stages_)
        stage->clearInputs();
}

void FXPipeline::render(const boost::shared_ptr<renderer::IRenderer>& renderer,
                        const boost::shared_ptr<camera::ICamera>& camera) {
    for (const auto& stage : stages_)
        stage->render(renderer, camera);
}

void FXPipeline::resize(const Eigen::Vector2i& size) {
    for (const auto& stage : stages_)
        stage->resize(size);
    size_ = size;
}

void FXPipeline::registerEventHandlers() {
    registerHandler(names::effectReloaded,
                    [this](Event event) { handleEffectReloaded(std::move(event)); });
    registerHandler(names::materialTechniqueChanged,
                    [this](Event event) { handleMaterialTechniqueChanged(std::move(event)); });
}

void FXPipeline::handleEffectReloaded(Event event) {
    const std::lock_guard lock(pendingMutex_);
    pendingEffects_.insert(event.data().getArg(1));
}

void FXPipeline::handleMaterialTechniqueChanged(Event event) {
    const std::lock_guard lock(pendingMutex_);
    pendingMaterials_.insert(event.data().getArg(1));
}

bool FXPipeline::takePendingChange() {
    const std::lock_guard lock(pendingMutex_);
    for (const auto& stage : stages_) {
        const auto material = stage->getParentMaterial();
        const auto& effect = material->getFXEffect();
        const bool reloaded = effect && takeIfListed(pendingEffects_, effect->getID());
        if (takeIfListed(pendingMaterials_, material->getID()) || reloaded)
            return true;
    }
    return false;
}

void FXPipeline::rebuild() {
    for (const auto& stage : std::exchange(stages_, {})) {
        stage->activateTechnique("");
        pushBack(stage);
    }
    resize(size_);
}

} // namespace kestrane::engine::fx
