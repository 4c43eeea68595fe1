#include <kestrane/engine/light/LightManager.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/FXRenderTarget.h>
#include <kestrane/engine/light/RenderLight.h>
#include <kestrane/engine/renderer/IRenderer.h>
#include <kestrane/engine/renderer/StateNames.h>
#include <kestrane/engine/scenegraph/RenderSceneGraph.h>
#include <kestrane/scene/LayerNames.h>

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>

namespace kestrane::engine::light {

using core::event::Event;
using fx::FXManager;
using LightPtr = boost::shared_ptr<RenderLight>;
using LightType = scene::Light::LightType;

namespace {

constexpr char shadowMapMember[] = "shadowMap";

bool hasID(const boost::shared_ptr<scenegraph::RenderNode>& node, const std::string& id) {
    return node && node->getNodeID() == id;
}

/// Fills one LightData record. Its attenuation and spot values are left alone.
void writeLight(cg::CGparameter record, const RenderLight& light) {
    const Eigen::Matrix4f world = light.getParentRenderNode()->getCombinedTransform().matrix();
    Eigen::Vector4f position = world.col(3);
    if (light.getType() == LightType::Directional)
        position.w() = 0;
    const Eigen::Vector4f direction = -world.col(2);
    const Eigen::Vector4f colour = light.getColor().homogeneous();

    const auto member = [&](const char* name) {
        return cg::cgGetNamedStructParameter(record, name);
    };
    cg::cgSetParameter4fv(member("position"), position.data());
    cg::cgSetParameter4fv(member("direction"), direction.data());
    cg::cgSetParameter4fv(member("color"), colour.data());
    cg::cgSetParameter1i(member("hasShadowMap"), light.hasShadowMap());
    cg::cgSetMatrixParameterfc(member("lightMatrix"), light.getLightMatrix().data());
    cg::cgGLSetTextureParameter(member(shadowMapMember), light.getShadowMap()->getTextureID());
}

/// Binding the name of a deleted texture would make a new one, so no record may keep it.
void forgetShadowMaps(cg::CGparameter lightArray) {
    for (int slot = 0; slot < cg::cgGetArraySize(lightArray, 0); ++slot) {
        const cg::CGparameter record = cg::cgGetArrayParameter(lightArray, slot);
        cg::cgGLSetTextureParameter(cg::cgGetNamedStructParameter(record, shadowMapMember), 0);
    }
}

} // namespace

LightManager::LightManager(boost::shared_ptr<core::event::EventManager> eventManager,
                           boost::shared_ptr<FXManager> fxManager)
    : EventBase(std::move(eventManager)), fxManager_(std::move(fxManager)) {
    namespace names = core::event::names;
    registerHandler(names::activeCamera, [this](const Event& event) { handleActiveCamera(event); });
    // Moves come from the graph, which hands on each move of a node that it holds once it has
    // taken it (processNodeMoved()), before the next frame draws the shadows.
    for (const char* name : {names::nodeAddedLayer, names::nodeRemovedLayer})
        registerHandler(name, [this](const Event& event) { handleLayerChange(event); });
}

LightManager::~LightManager() {
    EventBase::setEventManager(nullptr);
}

void LightManager::init(boost::shared_ptr<scenegraph::RenderSceneGraph> graph) {
    if (!graph)
        return;
    if (graph_.exchange(graph).lock() != graph || depthRenderer_->getFXManager() != fxManager_) {
        graph->releaseRenderer(depthRenderer_);
        depthRenderer_ = graph->createRenderer(true);
        depthRenderer_->setRenderLayers({scene::layers::castShadow});
        depthRenderer_->setStateValue(renderer::states::position, Eigen::Vector2i(0, 0));
    }
    if (!framebuffer_) {
        framebuffer_ = resource::GLFramebuffer::create();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.name());
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    initialised_ = true;
    invalidateShadowMaps();
    changed_ = true;
}

void LightManager::setFXManager(boost::shared_ptr<FXManager> fxManager) {
    if (std::exchange(fxManager_, fxManager) != fxManager)
        init(graph_.get().lock());
}

bool LightManager::needsUpdate() const {
    return initialised_ && changed_;
}

void LightManager::update() {
    if (!initialised_)
        return;
    changed_ = false;
    const auto shared = [this](const char* semantic) {
        return fxManager_ ? fxManager_->getSharedParameterWithSemantic(semantic) : nullptr;
    };
    const cg::CGparameter lightCount = shared(FXManager::lightCountSemantic);
    const cg::CGparameter lightArray = shared(FXManager::lightArraySemantic);
    releaseRemovedLights(lightArray);
    if (!lightCount || !lightArray)
        return;

    int slot = 0;
    for (const auto& [light, shadowIsStale] :
         takeLightsToWrite(cg::cgGetArraySize(lightArray, 0))) {
        if (!light->isInited())
            light->init();
        if (light->getType() == LightType::Ambient)
            continue;
        if (shadowIsStale)
            drawShadowMap(*light);
        writeLight(cg::cgGetArrayParameter(lightArray, slot++), *light);
    }
    cg::cgSetParameter1i(lightCount, slot);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void LightManager::releaseRemovedLights(cg::CGparameter lightArray) {
    std::vector<LightPtr> removed;
    {
        const std::lock_guard lock(mutex_);
        removed.swap(removed_);
    }
    if (lightArray && !removed.empty())
        forgetShadowMaps(lightArray);
}

std::vector<LightManager::Entry> LightManager::takeLightsToWrite(std::size_t limit) {
    // A mark is cleared before its shadow is drawn, so one that is set meanwhile is not lost.
    std::vector<Entry> lights;
    const std::lock_guard lock(mutex_);
    for (std::size_t index = 0; index < std::min(limit, entries_.size()); ++index) {
        Entry& entry = entries_[index];
        if (entry.light->getParentRenderNode())
            lights.push_back({entry.light, std::exchange(entry.shadowIsStale, false)});
        else
            changed_ = true;
    }
    return lights;
}

void LightManager::drawShadowMap(RenderLight& light) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.name());
    light.updateShadowMap(depthRenderer_, activeCamera_.get().lock());
    light.getShadowMap()->detach();
}

// The list of lights

void LightManager::addLight(LightPtr light) {
    if (!light)
        return;
    const std::lock_guard lock(mutex_);
    entries_.push_back({std::move(light)});
    lightCount_ = entries_.size();
    changed_ = true;
}

void LightManager::removeLight(LightPtr light) {
    const std::lock_guard lock(mutex_);
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& next) { return next.light == light; });
    if (entry == entries_.end())
        return;
    entries_.erase(entry);
    lightCount_ = entries_.size();
    removed_.push_back(std::move(light));
    changed_ = true;
}

void LightManager::clear() {
    const std::lock_guard lock(mutex_);
    for (Entry& entry : entries_)
        removed_.push_back(std::move(entry.light));
    entries_.clear();
    lightCount_ = 0;
    changed_ = true;
}

LightPtr LightManager::getLightAt(unsigned index) {
    const std::lock_guard lock(mutex_);
    return index < entries_.size() ? entries_[index].light : nullptr;
}

LightPtr LightManager::getLightByID(std::string id) {
    const std::lock_guard lock(mutex_);
    for (const Entry& entry : entries_)
        if (entry.light->getID() == id)
            return entry.light;
    return nullptr;
}

unsigned LightManager::getLightCount() {
    const std::lock_guard lock(mutex_);
    return static_cast<unsigned>(entries_.size());
}

void LightManager::updateSceneLight(boost::shared_ptr<scene::Light> light) {
    if (!light)
        return;
    const std::string id = light->getID();
    const Eigen::Vector3f colour = light->getColor();
    const std::lock_guard lock(mutex_);
    for (const Entry& entry : entries_)
        if (entry.light->getID() == id)
            entry.light->setColor(colour);
    changed_ = true;
}

// Stale shadows

void LightManager::processNodeMoved(scenegraph::RenderNode& node) {
    // Without lights there is no shadow to mark, and a move costs no look at the node.
    if (lightCount_ == 0)
        return;
    if (node.getChildCount() > 0 || node.getGeometryCount() > 0)
        invalidateShadowMaps();
    else
        invalidateForCarrier(node.getNodeID());
}

void LightManager::invalidateShadowMaps() {
    const std::lock_guard lock(mutex_);
    for (Entry& entry : entries_)
        entry.shadowIsStale = true;
    if (!entries_.empty())
        changed_ = true;
}

void LightManager::invalidateForCarrier(const std::string& nodeID) {
    const auto camera = activeCamera_.get().lock();
    bool isCarrier = camera && hasID(camera->getRenderNode(), nodeID);
    {
        const std::lock_guard lock(mutex_);
        for (Entry& entry : entries_) {
            if (hasID(entry.light->getParentRenderNode(), nodeID)) {
                entry.shadowIsStale = true;
                changed_ = true;
                isCarrier = true;
            }
        }
    }
    if (!isCarrier)
        invalidateShadowMaps();
}

void LightManager::handleActiveCamera(const Event& event) {
    const auto graph = graph_.get().lock();
    if (const auto camera = graph ? graph->getCameraInstanceByID(event.data().getArg(1)) : nullptr)
        activeCamera_.set(camera);
}

void LightManager::handleLayerChange(const Event& event) {
    if (event.data().getArg(2) == scene::layers::castShadow)
        invalidateShadowMaps();
}

// Semantics

std::vector<std::string> LightManager::getKnownSemantics() {
    return {FXManager::lightCountSemantic, FXManager::lightArraySemantic};
}

bool LightManager::handle(fx::FXMaterialParameter* parameter, std::string semantic) {
    return parameter && (boost::iequals(semantic, FXManager::lightCountSemantic) ||
                         boost::iequals(semantic, FXManager::lightArraySemantic));
}

bool LightManager::handleAt(fx::FXMaterialParameter&, std::size_t) {
    return true;
}

} // namespace kestrane::engine::light
