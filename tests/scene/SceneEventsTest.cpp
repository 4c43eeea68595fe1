#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/utils/Matrix.h>

#include <support/SceneBuilding.h>

#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

namespace kestrane::scene {

namespace {

using namespace test;
using boost::make_shared;
using testing::ElementsAre;
using testing::IsEmpty;

/// Keeps events as they are raised, before the queue can drop those that repeat.
class Tap : public core::event::EventManager {
public:
    Tap() : EventManager(false) {}

    void triggerEvent(const core::event::Event& event) override {
        const std::lock_guard lock(mutex_);
        events_.push_back(event.type().text() + ":" + event.data().text());
        raised_.push_back(event);
    }

    /// The events themselves, with what they carry beside the text.
    std::vector<core::event::Event> takeRaised() {
        const std::lock_guard lock(mutex_);
        return std::exchange(raised_, {});
    }

    std::vector<std::string> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<core::event::Event> raised_;
};

class SceneEvents : public testing::Test {
protected:
    SceneEvents() {
        const QuietScope quiet(*manager);
        manager->getGeometryManager()->addGeometry(mesh);
        manager->getRoot()->addNode(node);
    }

    const boost::shared_ptr<Tap> tap = make_shared<Tap>();
    const boost::shared_ptr<SceneManager> manager = makeScene(tap);
    const boost::shared_ptr<Mesh> mesh = makeQuad("quad");
    const boost::shared_ptr<Node> node = makeShape("shape", mesh);
};

TEST_F(SceneEvents, TellOfChangesToNodes) {
    const auto child = makeNode("child");
    const auto light = make_shared<Light>(nullptr, Light::LightType::Spot, "lamp", "");
    node->addNode(child);
    child->setTranslation({1.5f, 2, 3});
    child->addToLayer(layers::hidden);
    child->addToLayer(layers::hidden);
    child->removeFromLayer(manager->getLayerManager()->getLayerID(layers::hidden));
    child->removeFromLayer(layers::hidden);
    child->addInstanceLight(light);
    node->removeNode(child);
    EXPECT_THAT(tap->take(),
                ElementsAre("SceneTopologyUpdate:NodeAdded,shape,child",
                            "NodeTransformationUpdate:child,1 0 0 0 0 1 0 0 0 0 1 0 1.5 2 3 1 ",
                            "NodeAddedLayer:child,hidden", "NodeRemovedLayer:child,hidden",
                            "NodeAddedLight:child,lamp",
                            "SceneTopologyUpdate:NodeRemoved,shape,child"));
    EXPECT_EQ(manager->getLightByID("lamp"), light);
}

TEST_F(SceneEvents, HandAMovesFloatsOnBesideItsTextExactlyAsTheTextReads) {
    Eigen::Matrix4f awkward;
    awkward << 0.1f, 1.0f / 3, -0.0f, 1e-40f, 3.4e38f, -2.5e-20f, 123456.79f, 1e-7f, 16777215.0f,
        -1.17549435e-38f, 0.3f, 9.99999944e-11f, 7.0f, -0.0001f, 2.71828175f, 1.0f;
    ASSERT_TRUE(node->setTransformations(awkward));
    tap->takeRaised();
    ASSERT_TRUE(node->setTranslation({0.7f, -1e-30f, 5e6f}));

    const auto raised = tap->takeRaised();
    ASSERT_EQ(raised.size(), 1u);
    const auto* floats = dynamic_cast<const core::event::MatrixAttachment*>(raised[0].attachment());
    ASSERT_NE(floats, nullptr);
    core::utils::Matrix read(true);
    read.fromEventDataString(raised[0].data().getArg(2));
    const Eigen::Matrix4f placed = node->getTransformations();
    const auto bits = [](float value) {
        std::uint32_t word = 0;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const float value = floats->values()[static_cast<std::size_t>(i)];
        EXPECT_EQ(bits(value), bits(read[i]));
        EXPECT_EQ(bits(value), bits(placed.data()[i]));
    }
}

TEST_F(SceneEvents, TellOfChangesToTheLibraries) {
    const auto light = make_shared<Light>(manager, Light::LightType::Point, "lamp", "");
    manager->setLightLibrary({light});
    light->setColor(1, 0, 0);
    manager->createNewCamera(Camera::Type::Perspective, "eye", "");
    manager->getCameraByID("eye")->setYFov(30);
    const auto red = addMaterial(*manager, "red", "1 0 0 1");
    addTriangles(mesh, {0, 1, 2});
    manager->removeMaterial(red);
    manager->setSurrounding(make_shared<Image>("sky", "sky.png", ""));
    EXPECT_THAT(tap->take(),
                ElementsAre("LightUpdated:lamp", "SceneTopologyUpdate:NodeAdded,root,eye-node",
                            "SceneNewCamera:eye-instance", "CameraUpdated:eye",
                            "SceneUpdate:MaterialList", "GeometryTopologyUpdate:quad",
                            "SceneUpdate:MaterialList", "SceneSurroundingUpdate:"));
}

TEST_F(SceneEvents, AMaterialChangesForEachPrimitiveOfItsSymbolOnOneNode) {
    addTriangles(mesh, {0, 1, 2}, {vertexInput()}, "other");
    addTriangles(mesh, {0, 1, 2});
    const auto shared = node->getInstanceGeometry(0);
    node->addInstanceController(make_shared<InstanceController>(shared, nullptr));
    const auto red = addMaterial(*manager, "red", "1 0 0 1");
    tap->take();

    EXPECT_FALSE(node->setMaterial(2, 0, red));
    EXPECT_FALSE(node->setMaterial(0, 3, red));
    EXPECT_FALSE(node->setMaterial(0, 0, nullptr));
    EXPECT_TRUE(node->setMaterial(1, 2, red));
    EXPECT_THAT(tap->take(), ElementsAre("NodeMaterialChanged:shape,1,0,red",
                                         "NodeMaterialChanged:shape,1,2,red"));
    EXPECT_EQ(node->getInstanceController(0)->getInstanceGeometry()->getMaterial(surfaceSymbol),
              red);
    EXPECT_EQ(node->getInstanceGeometry(0)->getMaterial(surfaceSymbol), nullptr);
}

TEST_F(SceneEvents, WhatIsNotInTheSceneRaisesNothing) {
    const auto loose = make_shared<Node>(manager);
    const auto camera = make_shared<Camera>(manager, Camera::Type::Perspective, "eye", "");
    const auto light = make_shared<Light>(manager, Light::LightType::Point, "lamp", "");
    camera->setZFar(10);
    manager->addCameraInstance(make_shared<CameraInstance>(loose, camera, "eye"));
    manager->addLight(light);
    manager->setLightLibrary({});
    light->setColor(1, 0, 0);
    loose->addNode(makeShape("shape", makeCube("cube")));
    loose->addToLayer(layers::hidden);
    loose->addInstanceLight(light);
    loose->move(1, 0, 0);
    manager->setRoot(loose);
    node->move(1, 0, 0);

    EXPECT_FALSE(manager->update({}));
    EXPECT_THAT(tap->take(), IsEmpty());
}

TEST_F(SceneEvents, BadInputIsRefusedAndChangesNothing) {
    const auto red = addMaterial(*manager, "red", "1 0 0 1");
    const Eigen::Matrix4f placement = node->getTransformations();
    manager->update({});
    tap->take();

    EXPECT_FALSE(node->addNode(node));
    EXPECT_FALSE(node->addNode(manager->getRoot()));
    EXPECT_FALSE(node->removeNode(nullptr));
    EXPECT_FALSE(manager->setRoot(node));
    EXPECT_FALSE(node->addToLayer(-1));
    EXPECT_FALSE(node->addToLayer(1000));
    EXPECT_FALSE(node->removeFromLayer("never"));
    EXPECT_FALSE(node->setMaterial(1, 0, red));
    EXPECT_FALSE(node->addInstanceLight(nullptr));
    EXPECT_FALSE(node->setRotation(Eigen::Matrix4f::Zero()));
    EXPECT_FALSE(mesh->removePrimitive(1));
    EXPECT_FALSE(mesh->addPrimitive(nullptr));
    EXPECT_FALSE(manager->addCameraInstance(make_shared<CameraInstance>(node, nullptr, "eye")));
    EXPECT_FALSE(manager->addMaterial(nullptr));
    EXPECT_FALSE(manager->removeMaterial(make_shared<Material>("red", "defaultEffect")));
    EXPECT_FALSE(manager->getGeometryManager()->addGeometry(makeQuad("quad")));

    EXPECT_EQ(node->getInstanceGeometry(1), nullptr);
    EXPECT_EQ(node->getInstanceLight(0), nullptr);
    EXPECT_EQ(mesh->getPrimitive(1), nullptr);
    EXPECT_EQ(red->getParameterAt(-1), nullptr);
    EXPECT_EQ(manager->getCameraInstanceAt(0), nullptr);
    EXPECT_EQ(manager->getImageAt(0), nullptr);

    EXPECT_FALSE(manager->update({}));
    EXPECT_THAT(tap->take(), IsEmpty());
    EXPECT_EQ(node->getParent(), manager->getRoot());
    EXPECT_EQ(node->getTransformations(), placement);
    EXPECT_THAT(node->getLayersNames(), IsEmpty());
    EXPECT_EQ(node->getInstanceGeometry(0)->getMaterial(surfaceSymbol), nullptr);
    EXPECT_EQ(mesh->getPrimitiveCount(), 1u);
    EXPECT_EQ(manager->getMaterialWithID("red"), red);
    EXPECT_EQ(manager->getCameraCount(), 0u);
}

TEST_F(SceneEvents, ANodeIsNotMistakenForAnotherOfItsId) {
    const auto twin = makeNode("shape");
    manager->getRoot()->addNode(twin);
    twin->move(1, 0, 0);
    EXPECT_THAT(tap->take(), IsEmpty());
}

TEST_F(SceneEvents, OneSyncFollowsAllTheEditsBeforeAnUpdate) {
    node->addToLayer("a");
    node->addToLayer("b");
    EXPECT_TRUE(manager->update({}));
    EXPECT_FALSE(manager->update({}));
    EXPECT_THAT(tap->take(),
                ElementsAre("NodeAddedLayer:shape,a", "NodeAddedLayer:shape,b", "SyncScene:"));
}

TEST_F(SceneEvents, KeepTheOrderOfEditsFromManyThreads) {
    constexpr int moves = 500;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([&] {
            for (int i = 0; i < moves; ++i) {
                node->move(1, 0, 0);
                manager->getRoot()->getBVMax();
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    const std::vector<std::string> events = tap->take();
    ASSERT_EQ(events.size(), threads.size() * moves);
    for (std::size_t i = 0; i < events.size(); ++i)
        ASSERT_THAT(events[i], testing::EndsWith(" " + std::to_string(i + 1) + " 0 0 1 "));
}

} // namespace

} // namespace kestrane::scene
