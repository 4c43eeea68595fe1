#include <support/IsNear.h>
#include <support/SceneBuilding.h>

#include <cmath>

namespace kestrane::scene {

namespace {

using namespace test;
using boost::make_shared;
using Eigen::Vector3f;

/// How far out from the middle of the camera's view `point` lies, given in the camera's frame, in
/// a picture `aspectRatio` times as wide as it is high: 1 at the edge. Infinite if the point is not
/// between the clipping planes.
float placeInView(const Camera& camera, const Vector3f& point, float aspectRatio = 1) {
    const float depth = -point.z();
    const float reach = camera.getCameraType() == Camera::Type::Perspective
                            ? depth * std::tan(camera.getYFov() * M_PI / 360)
                            : camera.getYFov() / 2;
    if (depth <= camera.getZNear() || depth >= camera.getZFar())
        return INFINITY;
    return std::max(std::abs(point.x()) / aspectRatio, std::abs(point.y())) / reach;
}

/// The farthest out that a corner of the box lies in the view of the camera instance.
float outermostInView(const CameraInstance& instance, const Eigen::AlignedBox3f& box,
                      float aspectRatio) {
    const Eigen::Affine3f world(instance.getParentNode()->getCombinedTransformations());
    float outermost = 0;
    for (int i = 0; i < 8; ++i)
        outermost = std::max(
            outermost, placeInView(*instance.getCamera(),
                                   world.inverse() *
                                       box.corner(static_cast<Eigen::AlignedBox3f::CornerType>(i)),
                                   aspectRatio));
    return outermost;
}

TEST(NewCameras, LookAtTheFrontFromSomewhatAboveAndShowTheWholeScene) {
    for (const UpAxis up : {UpAxis::X, UpAxis::Y, UpAxis::Z})
        for (const Camera::Type type : {Camera::Type::Perspective, Camera::Type::Orthographic})
            for (const float size : {0.001f, 1.0f, 5000.0f}) {
                const auto manager = makeScene();
                const auto root = manager->getRoot();
                manager->setUpAxis(up);
                root->addNode(
                    makeShape("cube", makeCube("cube", size), {}, Vector3f(3, -4, 5) * size));
                root->rotate(Eigen::AngleAxisf(1, Vector3f::UnitX()).matrix());
                const Eigen::AlignedBox3f box(root->getBVMin(), root->getBVMax());

                const auto instance =
                    manager->getCameraInstanceBySID(manager->createNewCamera(type, "", ""));
                const Eigen::Affine3f world(
                    instance->getParentNode()->getCombinedTransformations());
                // Level from side to side, and looking down by 30 degrees.
                const Vector3f upwards = Vector3f::Unit(static_cast<int>(up));
                EXPECT_NEAR(world.linear().col(0).dot(upwards), 0, 1e-5);
                EXPECT_NEAR(world.linear().col(1).dot(upwards), std::sqrt(3.0f) / 2, 1e-5);
                EXPECT_NEAR(world.linear().col(2).dot(upwards), 0.5f, 1e-5);
                EXPECT_NEAR(world.linear().determinant(), 1, 1e-4);
                float outermost = 0;
                for (int i = 0; i < 8; ++i) {
                    const Vector3f corner =
                        box.corner(static_cast<Eigen::AlignedBox3f::CornerType>(i));
                    outermost = std::max(
                        outermost, placeInView(*instance->getCamera(), world.inverse() * corner));
                }
                EXPECT_LT(outermost, 1) << size;
                EXPECT_GT(outermost, 0.85f) << size;
                EXPECT_EQ(root->getBVMax(), box.max());
            }
}

TEST(NewCameras, AreFramedOnceForTheShapeOfTheirFirstPicture) {
    for (const Camera::Type type : {Camera::Type::Perspective, Camera::Type::Orthographic})
        for (const float aspectRatio : {360.0f / 640, 16.0f / 9}) {
            SCOPED_TRACE(testing::Message()
                         << "type " << static_cast<int>(type) << ", aspect ratio " << aspectRatio);
            const auto manager = makeScene();
            for (int i = 0; i < 5; ++i)
                manager->getRoot()->addNode(
                    makeShape("cube" + std::to_string(i), makeCube("cube"), {}, {3.0f * i, 0, 0}));
            const auto instance =
                manager->getCameraInstanceBySID(manager->createNewCamera(type, "", ""));
            const Eigen::AlignedBox3f box(manager->getRoot()->getBVMin(),
                                          manager->getRoot()->getBVMax());
            const auto camera = instance->getCamera();

            ASSERT_TRUE(manager->frameNewCamera(camera, aspectRatio));
            EXPECT_LT(outermostInView(*instance, box, aspectRatio), 1);
            EXPECT_GT(outermostInView(*instance, box, aspectRatio), 0.85f);

            const Eigen::Matrix4f framed = instance->getParentNode()->getTransformations();
            EXPECT_FALSE(manager->frameNewCamera(camera, 1));
            EXPECT_EQ(instance->getParentNode()->getTransformations(), framed);
        }
}

TEST(NewCameras, AreLeftAsTheDocumentOrTheHostSetThem) {
    const auto manager = makeScene();
    manager->getRoot()->addNode(makeShape("wide", makeCube("wide"), {}, {0, 0, 0}));
    manager->getRoot()->getChildNode(0)->setScale({10, 1, 1});
    addCamera(manager, "own", {0, 0, 10});
    const auto moved = manager->getCameraInstanceBySID(
        manager->createNewCamera(Camera::Type::Perspective, "moved", ""));
    moved->getParentNode()->setTranslation({1, 2, 3});
    const auto zoomed = manager->getCameraInstanceBySID(
        manager->createNewCamera(Camera::Type::Perspective, "zoomed", ""));
    zoomed->getCamera()->setYFov(30);

    for (const auto& instance : {manager->getCameraInstanceBySID("own"), moved, zoomed}) {
        SCOPED_TRACE(instance->getSID());
        const Eigen::Matrix4f before = instance->getParentNode()->getTransformations();
        const float yFov = instance->getCamera()->getYFov();
        EXPECT_FALSE(manager->frameNewCamera(instance->getCamera(), 0.5f));
        EXPECT_EQ(instance->getParentNode()->getTransformations(), before);
        EXPECT_EQ(instance->getCamera()->getYFov(), yFov);
    }
}

TEST(NewCameras, WaitForARootAndGetIdsOfTheirOwn) {
    const auto manager = make_shared<SceneManager>();
    const std::string first = manager->createNewCamera(Camera::Type::Perspective, "eye", "Eye");
    const std::string second = manager->createNewCamera(Camera::Type::Perspective, "eye", "Eye");
    EXPECT_NE(first, second);
    EXPECT_EQ(manager->getCameraCount(), 2u);
    EXPECT_EQ(manager->getRoot(), nullptr);
    EXPECT_EQ(manager->getCameraByID("eye")->getZNear(), Camera::defaultZNear);
    EXPECT_EQ(manager->getCameraByID("eye")->getZFar(), Camera::defaultZFar);

    manager->setRoot(makeNode("root"));
    EXPECT_EQ(manager->getCameraInstanceCount(), 2u);
    EXPECT_EQ(manager->getCameraInstanceAt(1)->getParentNode()->getParent(), manager->getRoot());
}

TEST(CameraInstances, AreListedWhileTheirNodeAndCameraAreInTheScene) {
    const auto manager = makeScene();
    const auto kept = addCamera(manager, "kept", {0, 0, 0});
    addCamera(manager, "dropped", {0, 0, 0});
    EXPECT_FALSE(manager->addCameraInstance(manager->getCameraInstanceAt(0)));

    const auto node = manager->getNodeByID("kept-node");
    manager->getRoot()->removeNode(node);
    EXPECT_EQ(manager->getCameraInstanceBySID("kept"), nullptr);
    manager->getRoot()->addNode(node);
    EXPECT_EQ(manager->getCameraInstanceCount(), 2u);

    manager->setCameraLibrary({kept});
    EXPECT_EQ(manager->getCameraInstanceAt(0)->getCamera(), kept);
    EXPECT_EQ(manager->getCameraInstanceAt(1), nullptr);
    EXPECT_THAT(manager->getNodeByID("dropped-node")->getCameraInstances(), testing::IsEmpty());
}

TEST(SceneLibraries, FindTheFirstOfAnIdAndHoldNoEmptyPointers) {
    const auto manager = makeScene();
    const auto first = make_shared<Material>("wood", "effect");
    const auto second = make_shared<Material>("wood", "effect");
    manager->setMaterialList({nullptr, first, second, make_shared<Material>("", "effect")});
    EXPECT_EQ(manager->getMaterialList().size(), 3u);
    EXPECT_EQ(manager->getMaterialWithID("wood"), first);
    EXPECT_EQ(manager->getMaterialWithID(""), nullptr);
    EXPECT_FALSE(manager->addMaterial(make_shared<Material>("wood", "other")));
    EXPECT_FALSE(manager->addMaterial(nullptr));

    EXPECT_TRUE(manager->removeMaterial(first));
    EXPECT_FALSE(manager->removeMaterial(first));
    EXPECT_EQ(manager->getMaterialWithID("wood"), second);
}

TEST(SceneOwnership, WhatOutlivesItsSceneKeepsNoneOfItAndStillWorks) {
    auto manager = makeScene();
    const auto mesh = makeQuad("quad");
    const auto node = makeShape("shape", mesh);
    manager->getGeometryManager()->addGeometry(mesh);
    manager->getRoot()->addNode(node);
    const boost::weak_ptr<Mesh> cube = [&] {
        const auto only = makeCube("cube");
        manager->getGeometryManager()->addGeometry(only);
        manager->getRoot()->addNode(makeShape("box", only));
        return only;
    }();
    manager->getRoot()->move(5, 0, 0);
    EXPECT_EQ(node->getBVCenter(), Vector3f(5, 0, 0));
    const auto light = addLight(manager, "light", Light::LightType::Point);
    const auto camera = addCamera(manager, "camera", {0, 0, 0});
    const auto instance = manager->getCameraInstanceAt(0);

    auto evaluator = make_shared<Evaluator>("");
    evaluator->addRender(
        boost::make_shared<Render>(makeNode("eye"), std::list<std::string>(), nullptr));
    manager->addEvaluator(std::move(evaluator));

    const boost::weak_ptr<SceneManager> dropped = manager;
    manager.reset();
    EXPECT_TRUE(dropped.expired());
    EXPECT_TRUE(cube.expired());
    EXPECT_EQ(instance->getParentNode(), nullptr);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getBVCenter(), Vector3f(0, 0, 0));

    node->move(1, 0, 0);
    mesh->updateTopology();
    light->setColor(1, 0, 0);
    camera->setYFov(10);
    EXPECT_EQ(node->getSceneManager(), nullptr);
    EXPECT_EQ(light->getSceneManager(), nullptr);
}

} // namespace

} // namespace kestrane::scene
