#include <kestrane/engine/renderer/RendererBase.h>

#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/renderer/StateNames.h>
#include <kestrane/engine/renderer/detail/ViewSize.h>
#include <kestrane/engine/scenegraph/RenderSceneGraph.h>
#include <kestrane/engine/scenegraph/detail/VertexBatch.h>

#include <GL/glew.h>

#include <algorithm>
#include <atomic>

namespace kestrane::engine::renderer {

using scenegraph::RenderSceneGraph;

namespace {

/// What stays the same while a renderer draws a frame: the camera's matrices and the view's size.
bool isFrameValue(Semantic semantic) {
    switch (semantic) {
    case Semantic::view:
    case Semantic::viewInverse:
    case Semantic::cameraPosition:
    case Semantic::projection:
    case Semantic::viewportPixelSize:
        return true;
    default:
        return false;
    }
}

/// Tells the values of one renderer's frame from those of every other frame and renderer. Never 0,
/// which stands for a material's own value.
std::uint64_t newStamp() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

RendererBase::RendererBase(const boost::shared_ptr<RenderSceneGraph>& graph,
                           boost::shared_ptr<fx::FXManager> fxManager,
                           std::initializer_list<Semantic> unknownSemantics)
    : graph_(graph), fxManager_(std::move(fxManager)), size_(detail::initialViewSize()),
      frameStamp_(newStamp()) {
    for (std::size_t index = 0; index < semanticCount; ++index) {
        const auto semantic = static_cast<Semantic>(index);
        if (std::count(unknownSemantics.begin(), unknownSemantics.end(), semantic) == 0)
            semantics_.push_back(semantic);
    }
}

RendererBase::~RendererBase() = default;

void RendererBase::processSceneUpdate() {
    listsAreStale_.set(true);
}

void RendererBase::update() {
    if (!initialised_)
        init();
    if (const auto scene = graph(); scene && listsAreStale_.exchange(false))
        collectNodes(scene);
}

bool RendererBase::needsUpdate() const {
    return listsAreStale_.get();
}

void RendererBase::init() {
    glShadeModel(GL_SMOOTH);
    glDisable(GL_BLEND);
    glClearColor(0.2f, 0.2f, 0.4f, 0.0f);
    glClearDepth(1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    initialised_ = true;
}

boost::shared_ptr<fx::FXManager> RendererBase::getFXManager() {
    return fxManager_;
}

void RendererBase::setRenderScene(boost::shared_ptr<scenegraph::IRenderScene> scene) {
    if (const auto graph = boost::dynamic_pointer_cast<RenderSceneGraph>(scene))
        graph_ = graph;
}

boost::shared_ptr<scenegraph::IRenderScene> RendererBase::getRenderScene() {
    return graph();
}

void RendererBase::setRenderLayers(const std::set<std::string>& layers) {
    renderLayers_ = layers;
    processSceneUpdate();
}

void RendererBase::clearRenderLayers() {
    renderLayers_.clear();
    processSceneUpdate();
}

void RendererBase::addLayerToRender(const std::string& layer) {
    renderLayers_.insert(layer);
    processSceneUpdate();
}

void RendererBase::removeLayerToRender(const std::string& layer) {
    renderLayers_.erase(layer);
    processSceneUpdate();
}

boost::any RendererBase::getStateValue(std::string name) {
    return stateValues_[name];
}

void RendererBase::setStateValue(std::string name, boost::any value) {
    if (name == states::position)
        position_ = boost::any_cast<Eigen::Vector2i>(value);
    else if (name == states::size) {
        size_ = boost::any_cast<Eigen::Vector2i>(value);
        frameStamp_ = newStamp();
    } else if (name == states::frustumCulling)
        frustumCulling_ = boost::any_cast<bool>(value);
    else
        applyStateValue(name, value);
    stateValues_.insert_or_assign(std::move(name), std::move(value));
}

std::vector<std::string> RendererBase::getStateParametersList() {
    std::vector<std::string> names;
    for (const auto& [name, value] : stateValues_)
        names.push_back(name);
    return names;
}

std::vector<std::string> RendererBase::getKnownSemantics() {
    std::vector<std::string> names(semantics_.size());
    std::transform(semantics_.begin(), semantics_.end(), names.begin(), nameOf);
    return names;
}

bool RendererBase::handle(fx::FXMaterialParameter* parameter, std::string semantic) {
    const auto known = std::find_if(semantics_.begin(), semantics_.end(),
                                    [&](Semantic next) { return semantic == nameOf(next); });
    return parameter && known != semantics_.end() && write(*known, *parameter);
}

bool RendererBase::handleAt(fx::FXMaterialParameter& parameter, std::size_t index) {
    return index < semantics_.size() && write(semantics_[index], parameter);
}

bool RendererBase::write(Semantic semantic, fx::FXMaterialParameter& parameter) {
    if (!isFrameValue(semantic))
        return writeValue(semantic, parameter);
    // A value of the frame is written once for every parameter that takes it.
    if (parameter.holdsWritten(frameStamp_))
        return true;
    const bool written = writeValue(semantic, parameter);
    if (written)
        parameter.noteWritten(frameStamp_);
    return written;
}

bool RendererBase::writeValue(Semantic semantic, fx::FXMaterialParameter& parameter) {
    const cg::CGparameter handle = parameter.getCGparameter();
    switch (semantic) {
    case Semantic::worldViewProjection:
        // It is GL's present matrix. While a node is drawn, that is known without reading it back.
        if (isDrawingNode_)
            return values_.write(semantic, handle);
        cg::cgGLSetStateMatrixParameter(handle, cg::CG_GL_MODELVIEW_PROJECTION_MATRIX,
                                        cg::CG_GL_MATRIX_IDENTITY);
        return true;
    case Semantic::viewportPixelSize:
        cg::cgSetParameter2f(handle, static_cast<float>(size_.x()), static_cast<float>(size_.y()));
        return true;
    case Semantic::surrounding:
    case Semantic::sceneUpAxis:
        return writeSceneValue(semantic, parameter);
    default:
        return values_.write(semantic, handle);
    }
}

bool RendererBase::writeSceneValue(Semantic semantic, fx::FXMaterialParameter& parameter) {
    const auto scene = graph();
    if (!scene)
        return false;
    if (semantic == Semantic::surrounding)
        parameter.setParameterValue(scene->getSurrounding());
    else
        cg::cgSetParameter1f(parameter.getCGparameter(), static_cast<float>(scene->getUpAxis()));
    return true;
}

bool RendererBase::beginFrame(const boost::shared_ptr<fx::ISemantic>& self,
                              const boost::shared_ptr<camera::ICamera>& camera) {
    if (!camera || !detail::hasArea(size_))
        return false;
    if (fxManager_)
        fxManager_->addSemanticHandler(self);

    camera->setAspectRatio(detail::aspectRatioOf(size_));
    values_.setCamera(camera->getViewMatrix(), camera->getProjectionMatrix());
    frameStamp_ = newStamp();
    frustum_ = camera->getFrustum();

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(values_.projection().data());
    glMatrixMode(GL_MODELVIEW);
    endNodes();
    return true;
}

void RendererBase::beginNode(scenegraph::RenderNode& node) {
    values_.setNode(node);
    startNode();
}

void RendererBase::beginNode(const SemanticValues::Place& place) {
    values_.setPlace(place);
    startNode();
}

void RendererBase::startNode() {
    isDrawingNode_ = true;
    // Loading it makes the driver work the matrices out again at the next draw, which most passes
    // do not read.
    hasNodeMatrix_ = false;
}

void RendererBase::loadNodeMatrix() {
    if (isDrawingNode_ && !hasNodeMatrix_)
        glLoadMatrixf(values_.worldView().data());
    hasNodeMatrix_ = true;
}

void RendererBase::endNodes() {
    glLoadMatrixf(values_.view().data());
    isDrawingNode_ = false;
}

RendererBase::KeptPasses::KeptPasses(const RendererBase& renderer)
    : fxManager_(renderer.fxManager_.get()) {
    if (fxManager_)
        fxManager_->keepPasses(true);
    scenegraph::detail::VertexBatch::keepArrays(true);
}

RendererBase::KeptPasses::~KeptPasses() {
    scenegraph::detail::VertexBatch::keepArrays(false);
    if (fxManager_)
        fxManager_->keepPasses(false);
}

void RendererBase::releasePass() {
    scenegraph::detail::VertexBatch::releaseArrays();
    if (fxManager_)
        fxManager_->releasePass();
}

bool RendererBase::shadePrimitive(const boost::shared_ptr<scenegraph::IRenderGeometry>& geometry,
                                  unsigned primitive, const std::vector<std::string>& materialIDs) {
    if (!fxManager_ || primitive >= materialIDs.size() || materialIDs[primitive].empty())
        return false;
    fxManager_->bindMaterial(materialIDs[primitive]);
    if (fxManager_->shadingUsesModelView())
        loadNodeMatrix();
    fxManager_->shade(static_cast<int>(primitive), geometry, true);
    return true;
}

} // namespace kestrane::engine::renderer
