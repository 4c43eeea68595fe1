#include <kestrane/engine/fx/FXManager.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/logger/LoggerSetUp.h>
#include <kestrane/engine/fx/FXSceneEffect.h>
#include <kestrane/engine/fx/detail/BuiltInCode.h>
#include <kestrane/engine/fx/detail/Support.h>
#include <kestrane/engine/scenegraph/IRenderGeometry.h>
#include <kestrane/scene/shading/Effect.h>
#include <kestrane/scene/shading/Material.h>
#include <kestrane/scene/shading/MaterialParameter.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <utility>

namespace kestrane::engine::fx {

using namespace cg;
using core::event::Event;
namespace names = core::event::names;

namespace {

/// Calls `draw` in each pass of a technique, which may be null. Only the last pass is reset.
template <typename Draw>
void drawPasses(CGtechnique technique, Draw draw) {
    CGpass pass = technique ? cgGetFirstPass(technique) : nullptr;
    while (pass) {
        cgSetPassState(pass);
        draw(pass);
        const CGpass next = cgGetNextPass(pass);
        if (!next)
            cgResetPassState(pass);
        pass = next;
    }
}

CGtechnique ifValid(CGtechnique technique) {
    return technique && cgValidateTechnique(technique) ? technique : nullptr;
}

} // namespace

FXManager::FXManager(boost::shared_ptr<core::event::EventManager> eventManager)
    : EventBase(std::move(eventManager)), defaultEffectCode_(detail::defaultEffectCode) {
    core::logger::setUpLogger(logger_, core::logger::logs::fxManager);
    logger_.log("[INFO] FXManager Instantiated.");
    registerEventHandlers();
}

FXManager::~FXManager() {
    EventBase::setEventManager({});
}

void FXManager::setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) {
    EventBase::setEventManager(eventManager);
    if (resources_)
        resources_->setEventManager(eventManager);
}

bool FXManager::init() {
    if (initialised_)
        return true;
    id_ = "FXManager Default Name.";
    if (!resources_) {
        if (!createContext())
            return false;
        resources_ = boost::make_shared<resource::ResourceManager>();
        resources_->init();
        resources_->setEventManager(getEventManager());
        semantics_ = boost::make_shared<SemanticManager>();
    }
    registerEventHandlers();
    clear();

    const auto defaultEffect = getFXEffect(builtin::defaultEffect);
    if (!defaultEffect) {
        logger_.log("[ERROR] The default effect does not compile. FXManager is not initialized.");
        return false;
    }
    createSharedParameters(*defaultEffect);
    initialised_ = true;
    logger_.log("[INFO] FXManager initialized.");
    return true;
}

boost::shared_ptr<core::system::IOHandler> FXManager::getIOHandler() const {
    return resources_ ? resources_->getIOHandler() : nullptr;
}

void FXManager::setIOHandler(boost::shared_ptr<core::system::IOHandler> handler) {
    if (resources_)
        resources_->setIOHandler(std::move(handler));
}

std::string FXManager::getSurroundingEffectCode() const {
    return detail::surroundingEffectCode;
}

void FXManager::setDefaultEffectCode(const std::string& code) {
    if (!code.empty())
        defaultEffectCode_ = code;
}

bool FXManager::addEffect(const std::string& id, const std::string& filename,
                          const std::string& name) {
    return addEffect(boost::make_shared<scene::Effect>(id, filename, name));
}

bool FXManager::addEffect(const boost::shared_ptr<scene::Effect>& effect) {
    if (!effect)
        return false;
    const auto added = boost::make_shared<FXEffect>(effect, this);
    if (getFXEffect(added->getID())) {
        logger_.log(
            "[WARN] Trying to load an effect with an already existing effectID. Skipping it.");
        return true;
    }
    if (!added->init()) {
        logger_.log("[WARN] Failed to add effect \"" + added->getID() + "\" to FXManager.");
        return false;
    }
    connectEffectSharedParameters(added);
    {
        const std::lock_guard lock(effectsMutex_);
        effects_.push_back(added);
    }
    logger_.log("[INFO] Added effect \"" + added->getID() + "\" to FXManager.");
    return true;
}

bool FXManager::addMaterial(const std::string& materialID, const std::string& effectID) {
    return addMaterial(boost::make_shared<scene::Material>(materialID, effectID));
}

bool FXManager::addMaterial(const boost::shared_ptr<scene::Material>& material) {
    if (!material)
        return false;
    if (const auto registered = getFXMaterial(material->getMaterialID()))
        return updateMaterial(*registered, *material);

    const auto added = boost::make_shared<FXMaterial>(material, this);
    if (!added->init()) {
        logger_.log("[WARN] Failed to add material \"" + added->getID() + "\" to FXManager.");
        return false;
    }
    materials_.push_back(added);
    materialsByID_.emplace(added->getID(), added);
    logger_.log("[INFO] Added material \"" + added->getID() + "\" to FXManager.");
    return true;
}

boost::shared_ptr<FXEffect> FXManager::getFXEffect(const std::string& id) const {
    const std::lock_guard lock(effectsMutex_);
    for (const auto& effect : effects_)
        if (effect->getID() == id)
            return effect;
    return {};
}

boost::shared_ptr<FXMaterial> FXManager::getFXMaterial(const std::string& id) const {
    const auto found = materialsByID_.find(id);
    return found == materialsByID_.end() ? nullptr : found->second;
}

std::vector<boost::shared_ptr<FXEffect>> FXManager::getFXEffects() const {
    const std::lock_guard lock(effectsMutex_);
    return effects_;
}

bool FXManager::reloadEffect(const std::string& id) {
    return reloadEffect(getFXEffect(id));
}

bool FXManager::reloadEffect(const boost::shared_ptr<FXEffect>& effect) {
    if (!effect) {
        logger_.log("[WARN] Failed to reload effect. Effect does not exists.");
        return false;
    }
    queueJob([this, effect] { internalReloadEffect(effect); });
    return true;
}

void FXManager::removeEffect(const std::string& id) {
    removeEffect(getFXEffect(id));
}

void FXManager::removeEffect(const boost::shared_ptr<FXEffect>& effect) {
    if (effect)
        queueJob([this, effect] { internalRemoveEffect(effect); });
}

bool FXManager::clear() {
    materials_.clear();
    materialsByID_.clear();
    currentIsIndexed_ = false;
    {
        std::vector<boost::shared_ptr<FXEffect>> freedAfterUnlocking;
        const std::lock_guard lock(effectsMutex_);
        effects_.swap(freedAfterUnlocking);
    }
    registerBuiltIns();
    return true;
}

boost::shared_ptr<FXSceneEffect>
FXManager::addSceneEffectInstance(const boost::shared_ptr<scene::Material>& material) {
    if (!material)
        return {};
    const auto effect = getFXEffect(material->getEffectID());
    const auto registered = getFXMaterial(material->getMaterialID());
    if (!effect || !registered) {
        logger_.log("[WARN] Invalid Effect for processSceneEffect.");
        return {};
    }
    if (!effect->isSceneEffect()) {
        logger_.log("[WARN] Could not processSceneEffect. (Not a scene effect)");
        return {};
    }
    const auto stage = boost::make_shared<FXSceneEffect>(registered);
    stage->activateTechnique("");
    return stage;
}

bool FXManager::changeMaterialParameter(const std::string& materialID,
                                        const std::string& parameterName,
                                        const std::string& value) {
    const auto material = getFXMaterial(materialID);
    const auto parameter = material ? material->getParameterByName(parameterName) : nullptr;
    if (parameter)
        parameter->setParameterValue(value);
    return parameter != nullptr;
}

void FXManager::addSemanticHandler(const boost::shared_ptr<ISemantic>& provider) {
    if (semantics_)
        semantics_->addSemanticHandler(provider);
}

void FXManager::removeSemanticHandler(const boost::shared_ptr<ISemantic>& provider) {
    if (semantics_)
        semantics_->removeSemanticHandler(provider);
}

CGparameter FXManager::getSharedParameterWithSemantic(const std::string& semantic) const {
    if (semantic == lightCountSemantic)
        return sharedLightCount_;
    return semantic == lightArraySemantic ? sharedLightArray_ : nullptr;
}

void FXManager::bindMaterial(const std::string& id) {
    // The nodes of a material are drawn one after the other.
    if (!currentIsIndexed_ || currentMaterial_->getID() != id) {
        const auto found = materialsByID_.find(id);
        currentIsIndexed_ = found != materialsByID_.end();
        if (!currentIsIndexed_)
            currentMaterial_ = getFXMaterial(builtin::defaultMaterial);
        else if (found->second != currentMaterial_)
            currentMaterial_ = found->second;
    }

    if (!currentMaterial_)
        return;
    // A kept pass takes the values that changed once, rather than at each of them.
    struct Hold {
        explicit Hold(CGcontext context) : context(context) {
            cgGLHoldPassUpdates(context, CG_TRUE);
        }
        ~Hold() { cgGLHoldPassUpdates(context, CG_FALSE); }
        CGcontext context;
    } hold(getCGContext());
    currentMaterial_->bindTechniqueParameters();
}

void FXManager::shade(const std::vector<boost::function<void()>>& drawCalls) {
    releasePass();
    if (!currentMaterial_)
        return;
    if (!currentTechnique(currentMaterial_->getTechnique()))
        currentMaterial_->setTechnique(0);
    drawPasses(ifValid(currentTechnique(currentMaterial_->getTechnique())), [&](CGpass) {
        for (const auto& draw : drawCalls)
            draw();
    });
}

void FXManager::shade(int primitive, const boost::shared_ptr<scenegraph::IRenderGeometry>& geometry,
                      bool withColours) {
    if (!currentMaterial_) {
        logger_.log("[ERROR] calling shade() with no material set.");
        return;
    }
    const auto draw = [&](CGpass pass) {
        if (cgGetPassProgram(pass, CG_TESSELLATION_CONTROL_DOMAIN))
            geometry->renderPatches(primitive);
        else
            geometry->render(primitive, withColours);
    };
    const CGtechnique technique = currentTechnique(currentMaterial_->getTechnique());
    const TechniqueFacts& facts = factsOf(technique);
    const CGpass only = keepingPasses_ ? facts.onlyPass : nullptr;
    if (!only) {
        releasePass();
        drawPasses(technique, draw);
        return;
    }
    // The values that bindMaterial() changed have reached a pass that is still applied.
    if (only != keptPass_) {
        releasePass();
        cgSetPassState(only);
        keptPass_ = only;
    }
    if (facts.drawsPatches)
        geometry->renderPatches(primitive);
    else
        geometry->render(primitive, withColours);
}

bool FXManager::shadingUsesModelView() const {
    return factsOf(currentMaterial_ ? currentTechnique(currentMaterial_->getTechnique()) : nullptr)
        .usesModelView;
}

const FXManager::TechniqueFacts& FXManager::factsOf(CGtechnique technique) const {
    // They stay the same for a technique; a recompiled effect has techniques of its own.
    if (technique == facts_.technique)
        return facts_;
    facts_ = {technique};
    const CGpass first = technique ? cgGetFirstPass(technique) : nullptr;
    if (first && !cgGetNextPass(first) && !cgGLIsPassPlacingByModelView(first)) {
        facts_.onlyPass = first;
        facts_.drawsPatches = cgGetPassProgram(first, CG_TESSELLATION_CONTROL_DOMAIN) != nullptr;
    }
    for (CGpass pass = first; pass && !facts_.usesModelView; pass = cgGetNextPass(pass))
        facts_.usesModelView = cgGLIsPassUsingModelView(pass);
    return facts_;
}

void FXManager::keepPasses(bool keep) {
    keepingPasses_ = keep;
    if (!keep)
        releasePass();
}

void FXManager::releasePass() {
    if (keptPass_)
        cgResetPassState(std::exchange(keptPass_, nullptr));
}

void FXManager::shade(unsigned displayList) {
    releasePass();
    drawPasses(ifValid(currentTechnique(0)), [displayList](CGpass) { glCallList(displayList); });
}

void FXManager::shade(void (*draw)()) {
    releasePass();
    drawPasses(ifValid(currentTechnique(0)), [draw](CGpass) { draw(); });
}

void FXManager::update() {
    if (!resources_)
        return;
    resources_->update();
    if (!needsUpdate_)
        return;

    std::vector<std::function<void()>> jobs;
    {
        const std::lock_guard lock(jobsMutex_);
        jobs.swap(jobs_);
        needsUpdate_ = false;
    }
    for (const auto& job : jobs)
        job();
}

bool FXManager::checkForCgError(const std::string& where) {
    CGerror error = cgGetError();
    const char* const text = cgGetLastErrorString(&error);
    if (const char* listing = context_ ? cgGetLastListing(context_.get()) : nullptr)
        logger_.log(std::string("[INFO] Compiler log:\n") + listing);
    if (error == CG_NO_ERROR)
        return true;
    logger_.log("[CG_ERROR] " + where + ' ' + text);
    return false;
}

void FXManager::registerEventHandlers() {
    registerHandler(names::changeMaterialParameter,
                    [this](Event event) { handleChangeMaterialParameter(std::move(event)); });
}

void FXManager::handleChangeMaterialParameter(Event event) {
    queueJob([this, data = event.data()] {
        changeMaterialParameter(data.getArg(1), data.getArg(2), data.getArg(3));
    });
    triggerEvent(names::updateViews, "");
    triggerEvent(names::syncScene, "");
}

void FXManager::connectEffectSharedParameters(const boost::shared_ptr<FXEffect>& effect) {
    const auto connect = [&](CGparameter shared, const char* semantic, auto fits) {
        const CGparameter own = shared ? effect->getParameterForSemantic(semantic) : nullptr;
        if (own && fits(own))
            cgConnectParameter(shared, own);
        else if (own)
            logger_.log("[WARN] Effect " + effect->getFilename() + " is using incorrect type for " +
                        semantic);
    };
    connect(sharedLightCount_, "LightCount",
            [](CGparameter count) { return cgGetParameterType(count) == CG_INT; });
    connect(sharedLightArray_, "LightArray", [this](CGparameter lights) {
        return cgGetParameterType(lights) == CG_ARRAY &&
               cgGetArrayType(lights) == cgGetArrayType(sharedLightArray_) &&
               cgGetArraySize(lights, 0) == maxLights;
    });
}

void FXManager::internalReloadEffect(const boost::shared_ptr<FXEffect>& effect) {
    if (!effect->reload())
        return;
    connectEffectSharedParameters(effect);
    for (const auto& material : materials_)
        if (material->getFXEffect() == effect)
            material->init();
    triggerEvent(names::effectReloaded, effect->getID());
}

void FXManager::internalRemoveEffect(const boost::shared_ptr<FXEffect>& effect) {
    for (auto& material : materials_) {
        if (material->getFXEffect() != effect)
            continue;
        const auto plain =
            boost::make_shared<scene::Material>(material->getID(), builtin::defaultEffect);
        material = boost::make_shared<FXMaterial>(plain, this);
        material->init();
    }
    indexMaterials();

    const std::lock_guard lock(effectsMutex_);
    effects_.erase(std::remove(effects_.begin(), effects_.end(), effect), effects_.end());
}

bool FXManager::createContext() {
    detail::discardCgErrors();
    const CGcontext context = cgCreateContext();
    if (!context) {
        logger_.log("[ERROR] Failed to create CGcontext.");
        return false;
    }
    context_.reset(context, cgDestroyContext);
    if (!checkForCgError("creating context"))
        return false;
    cgGLRegisterStates(context);
    if (!checkForCgError("registering standard CgFX states"))
        return false;
    cgGLSetManageTextureParameters(context, CG_TRUE);
    if (!checkForCgError("manage texture parameters"))
        return false;
    cgSetParameterSettingMode(context, CG_IMMEDIATE_PARAMETER_SETTING);
    return true;
}

void FXManager::registerBuiltIns() {
    addEffect(builtin::defaultEffect, builtin::defaultFile, "Default Effect");
    addMaterial(builtin::defaultMaterial, builtin::defaultEffect);
    addEffect(builtin::surroundingEffect, builtin::surroundingFile, "Surrounding Effect");
    addMaterial(builtin::surroundingMaterial, builtin::surroundingEffect);
}

void FXManager::createSharedParameters(const FXEffect& defaultEffect) {
    sharedLightCount_ = cgCreateParameter(context_.get(), CG_INT);
    const CGtype light = cgGetNamedUserType(defaultEffect.getCGEffect(), "LightData");
    if (light == CG_UNKNOWN_TYPE)
        logger_.log("[WARN] The default effect declares no LightData. Effects get no lights.");
    else
        sharedLightArray_ = cgCreateParameterArray(context_.get(), light, maxLights);
}

bool FXManager::updateMaterial(FXMaterial& registered, scene::Material& material) {
    if (registered.getEffectID() != material.getEffectID()) {
        logger_.log("[WARN] Trying to load two materials with same id BUT different effects!");
        return false;
    }
    for (const auto& value : material.getMaterialParameters())
        if (const auto parameter = registered.getParameterByName(value->getName()))
            parameter->setParameterValue(value->getValue());
    return true;
}

void FXManager::indexMaterials() {
    materialsByID_.clear();
    currentIsIndexed_ = false;
    for (const auto& material : materials_)
        materialsByID_.emplace(material->getID(), material);
}

void FXManager::queueJob(std::function<void()> job) {
    const std::lock_guard lock(jobsMutex_);
    jobs_.push_back(std::move(job));
    needsUpdate_ = true;
}

CGtechnique FXManager::currentTechnique(unsigned index) const {
    const FXEffect* effect = currentMaterial_ ? currentMaterial_->getFXEffect().get() : nullptr;
    return effect ? effect->getTechniqueAt(index) : nullptr;
}

} // namespace kestrane::engine::fx
