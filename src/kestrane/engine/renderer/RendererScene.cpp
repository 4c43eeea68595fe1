#include <kestrane/engine/renderer/RendererScene.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/logger/LoggerSetUp.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/renderer/StateNames.h>
#include <kestrane/engine/renderer/detail/GLScopes.h>
#include <kestrane/engine/renderer/detail/Nodes.h>
#include <kestrane/engine/renderer/detail/Picker.h>
#include <kestrane/engine/renderer/detail/ScreenQuad.h>
#include <kestrane/engine/scenegraph/RenderSceneGraph.h>
#include <kestrane/scene/animation/Controller.h>
#include <kestrane/scene/animation/Skin.h>
#include <kestrane/scene/nodes/InstanceController.h>
#include <kestrane/scene/nodes/Node.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::renderer {

using detail::NodePtr;
using scenegraph::IRenderGeometry;
using scenegraph::RenderNode;
using scenegraph::RenderSceneGraph;

namespace {

void drawHighlight(IRenderGeometry& geometry) {
    const detail::SavedState saved(GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4f(1, 1, 0, 1);
    for (unsigned k = 0, count = geometry.getPrimitiveCount(); k < count; ++k)
        geometry.render(k, false);
    glColor4f(1, 1, 1, 1);
}

bool isJoint(const NodePtr& node) {
    return node && node->getSceneNode() &&
           node->getSceneNode()->getType() == scene::Node::jointType;
}

/// The topmost joint over the first joint of the controller's skin. Empty when there is none.
NodePtr rootJointOf(const scene::InstanceController& instance, RenderSceneGraph& graph) {
    const auto skin = instance.getController() ? instance.getController()->getSkin() : nullptr;
    const auto joints = skin ? skin->getJointsInput(scene::Skin::jointSemantic) : nullptr;
    if (!joints || joints->names.empty())
        return nullptr;

    NodePtr joint = graph.findJoint(joints->names.front());
    while (joint && isJoint(joint->getParent()))
        joint = joint->getParent();
    return joint;
}

} // namespace

RendererScene::RendererScene(boost::shared_ptr<RenderSceneGraph> graph,
                             boost::shared_ptr<fx::FXManager> fxManager)
    : RendererBase(graph, std::move(fxManager), {}) {
    core::logger::setUpLogger(logger_, core::logger::logs::rendererScene);
    RendererScene::resetStateValues();
}

RendererScene::~RendererScene() = default;

void RendererScene::init() {
    RendererBase::init();
    picker_ = boost::make_shared<detail::Picker>();
    if (!picker_->isComplete())
        logger_ << "[ERROR] Could not init picking FBO for RendererScene.";
}

// State values

void RendererScene::resetStateValues() {
    for (const char* name :
         {states::wireframe, states::highlight, states::pointSmooth, states::drawBV})
        setStateValue(name, false);
    setStateValue(states::pointSize, 1.0f);
    setStateValue(states::drawSurrounding, switches_.drawSurrounding);
    setStateValue(states::drawSkeletonJoints, switches_.drawSkeletonJoints);
    setStateValue(states::frustumCulling, isCulling());
}

void RendererScene::applyStateValue(const std::string& name, const boost::any& value) {
    static constexpr std::pair<const char*, bool Switches::*> switches[] = {
        {states::wireframe, &Switches::wireframe},
        {states::highlight, &Switches::highlight},
        {states::pointSmooth, &Switches::pointSmooth},
        {states::drawBV, &Switches::drawBV},
        {states::drawSurrounding, &Switches::drawSurrounding},
        {states::drawSkeletonJoints, &Switches::drawSkeletonJoints},
    };
    for (const auto& [switchName, field] : switches)
        if (name == switchName)
            switches_.*field = boost::any_cast<bool>(value);
    if (name == states::pointSize)
        pointSize_ = std::max(1.0f, boost::any_cast<float>(value));
}

// The lists

void RendererScene::collectNodes(const boost::shared_ptr<RenderSceneGraph>& graph) {
    renderList_.clear();
    postRenderList_.clear();
    pickList_.clear();
    skeletons_.reset();
    processRenderNodes(graph->getRootRenderNode());
    renderKept_ = detail::keptNodesOf(renderList_);
    calculateStats();
}

void RendererScene::processRenderNodes(NodePtr node) {
    NodeList opaque;
    detail::visitVisibleNodes(node, [&](const NodePtr& next) {
        if (detail::admits(pickLayers_, *next))
            pickList_.push_back(next);
        if (!detail::admits(renderLayers(), *next))
            return;
        if (next->inLayer(scene::layers::postRender))
            postRenderList_.push_back(next);
        else if (next->inLayer(scene::layers::transparent))
            renderList_.push_back(next);
        else
            opaque.push_back(next);
    });
    std::reverse(opaque.begin(), opaque.end());
    detail::groupByMaterial(opaque);
    renderList_.insert(renderList_.begin(), std::make_move_iterator(opaque.begin()),
                       std::make_move_iterator(opaque.end()));
}

void RendererScene::processJoints(boost::shared_ptr<RenderSceneGraph> graph, NodePtr node) {
    skeletons_.emplace();
    scenegraph::visitSubtree(node, [&](const NodePtr& next) {
        if (!next->getSceneNode())
            return true;
        for (const auto& instance : next->getSceneNode()->getInstancedControllers()) {
            if (NodePtr rootJoint = rootJointOf(*instance, *graph)) {
                skeletons_->push_back({next, std::move(rootJoint)});
                break;
            }
        }
        return true;
    });
}

void RendererScene::calculateStats() {
    triangleCount_ = 0;
    vertexCount_ = 0;
    for (const auto& node : renderList_) {
        const auto drawables = node->getDrawables();
        for (const auto& drawable : *drawables) {
            triangleCount_ += drawable.geometry->getNumberTriangles();
            vertexCount_ += drawable.geometry->getNumberVertices();
        }
    }
}

unsigned RendererScene::getTriangleCount() {
    return triangleCount_;
}

unsigned RendererScene::getVerticesCount() {
    return vertexCount_;
}

// Drawing

void RendererScene::render(boost::shared_ptr<camera::ICamera> camera) {
    if (!beginFrame(shared_from_this(), camera))
        return;
    (switches_.pointSmooth ? glEnable : glDisable)(GL_POINT_SMOOTH);
    glPointSize(pointSize_);

    if (switches_.drawSurrounding)
        drawSurrounding();
    if (switches_.drawBV)
        drawVolumeOverlay();

    {
        const KeptPasses kept(*this);
        detail::forEachVisibleKeptNode(
            renderKept_, cullingFrustum(),
            [this](const detail::KeptNode& kept) {
                return kept.skinned ? SemanticValues::Place()
                                    : placeOf(kept.world, kept.worldInverse);
            },
            [this](const detail::KeptNode& kept, const SemanticValues::Place& place) {
                drawNode(*kept.node, *kept.drawables, kept.skinned ? nullptr : &place);
            });
    }

    glClear(GL_DEPTH_BUFFER_BIT);
    {
        const KeptPasses kept(*this);
        for (const auto& node : postRenderList_)
            if (!detail::isCulled(cullingFrustum(), *node))
                drawNode(*node, *node->getDrawables());
    }
    endNodes();

    if (switches_.drawSkeletonJoints)
        drawSkeletons();
    answerPick();
}

void RendererScene::drawNode(RenderNode& node, const RenderNode::Drawables& drawables,
                             const SemanticValues::Place* place) {
    if (place)
        beginNode(*place);
    else
        beginNode(node);
    const bool highlighted = switches_.highlight && node.inLayer(scene::layers::selected);
    // The renderer's own drawing and state find GL as a pass leaves it.
    const bool drawsOnItsOwn = switches_.wireframe || highlighted;
    for (const auto& [geometry, materialIDs] : drawables) {
        if (drawsOnItsOwn)
            releasePass();
        if (switches_.wireframe) {
            glEnable(GL_DEPTH_TEST);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        }
        for (unsigned k = 0, count = geometry->getPrimitiveCount(); k < count; ++k) {
            if (!shadePrimitive(geometry, k, materialIDs)) {
                releasePass();
                loadNodeMatrix();
                geometry->render(k, true);
            }
        }
        if (drawsOnItsOwn)
            releasePass();
        if (switches_.wireframe)
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        if (highlighted) {
            loadNodeMatrix();
            drawHighlight(*geometry);
        }
    }
}

void RendererScene::drawSurrounding() {
    if (const auto fxManager = getFXManager()) {
        fxManager->bindMaterial(fx::builtin::surroundingMaterial);
        fxManager->shade(std::vector<boost::function<void()>>{[this] { drawAlignedQuad(); }});
    }
}

void RendererScene::drawAlignedQuad() {
    detail::ScreenQuad().draw();
}

void RendererScene::drawVolumeOverlay() {
    const auto scene = graph();
    if (!scene)
        return;
    const detail::SavedState saved(GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawBoundingVolumes(scene->getRootRenderNode(), 0);
    glColor3f(1, 1, 1);
}

void RendererScene::drawBoundingVolumes(NodePtr node, unsigned depth) {
    constexpr unsigned shadeCount = 5;
    std::vector<std::pair<NodePtr, unsigned>> waiting{{std::move(node), depth}};
    while (!waiting.empty()) {
        const auto [next, level] = std::move(waiting.back());
        waiting.pop_back();
        if (!next)
            continue;
        if (const auto& volume = next->getBoundingVolume()) {
            glColor3f(0, 1 - static_cast<float>(level % shadeCount) / shadeCount, 0);
            glPushMatrix();
            volume->draw();
            glPopMatrix();
        }
        for (int child = next->getChildCount() - 1; child >= 0; --child)
            waiting.emplace_back(next->getChild(static_cast<unsigned>(child)), level + 1);
    }
}

void RendererScene::drawSkeletons() {
    if (const auto scene = graph(); scene && !skeletons_)
        processJoints(scene, scene->getRootRenderNode());
    if (!skeletons_)
        return;
    // The joints are drawn at their places in the world, which the skinned node does not move.
    for (const Skeleton& skeleton : *skeletons_)
        drawSkeletonJoints(skeleton.rootJoint, switches_.highlight);
}

void RendererScene::drawSkeletonJoints(NodePtr node, bool) {
    glBegin(GL_LINES);
    scenegraph::visitSubtree(node, [&](const NodePtr& joint) {
        if (const NodePtr parent = joint->getParent(); parent && joint != node)
            for (const RenderNode* end : {parent.get(), joint.get()})
                glVertex3fv(end->getCombinedTransform().translation().data());
        return true;
    });
    glEnd();
}

// Picking

void RendererScene::setPickLayers(const std::set<std::string>& layers) {
    pickLayers_ = layers;
    processSceneUpdate();
}

void RendererScene::clearPickLayers() {
    pickLayers_.clear();
    processSceneUpdate();
}

void RendererScene::addLayerToPick(const std::string& layer) {
    pickLayers_.insert(layer);
    processSceneUpdate();
}

void RendererScene::removeLayerToPick(const std::string& layer) {
    pickLayers_.erase(layer);
    processSceneUpdate();
}

void RendererScene::pick(int x, int y, std::string tag, std::string purpose) {
    pickRequest_.set(PickRequest{{x, y}, std::move(tag), std::move(purpose)});
}

void RendererScene::answerPick() {
    const auto scene = graph();
    const auto request = scene && picker_ ? pickRequest_.exchange(std::nullopt) : std::nullopt;
    if (!request)
        return;

    const detail::Picker::View view{values().view(), values().projection(), size(),
                                    cullingFrustum()};
    const auto hit = picker_->pick(pickList_, view, request->position - position());
    scene->triggerEvent(core::event::names::objectPicked,
                        detail::pickPayload(hit, request->tag, request->purpose));
}

} // namespace kestrane::engine::renderer
