#include <support/IsNear.h>
#include <support/SceneBuilding.h>

#include <limits>

namespace kestrane::scene {

namespace {

using namespace test;
using boost::make_shared;
using Eigen::Matrix3f;
using Eigen::Matrix4f;
using Eigen::Vector3f;
using Values = Transformation::Vector3;
using Steps = std::vector<boost::shared_ptr<ITransformation>>;

boost::shared_ptr<ITransformation> translate(float x, float y, float z) {
    return make_shared<TransformationTranslate>(Values(x, y, z));
}

boost::shared_ptr<ITransformation> scale(float x, float y, float z) {
    return make_shared<TransformationScale>(Values(x, y, z));
}

boost::shared_ptr<ITransformation> aboutZ(float degrees) {
    return make_shared<TransformationRotate>(Values(0, 0, 2), degrees);
}

boost::shared_ptr<ITransformation> skew(float degrees, Values turned = {0, 1, 0}) {
    return make_shared<TransformationSkew>(degrees, turned, Values(1, 0, 0));
}

boost::shared_ptr<ITransformation> lookAt(Values eye, Values up) {
    return make_shared<TransformationLookAt>(eye, Values(0, 0, 0), up);
}

boost::shared_ptr<Node> placed(const Steps& steps) {
    const auto node = make_shared<Node>();
    for (const auto& step : steps)
        node->addTransformation(step);
    return node;
}

Vector3f toWorld(const Node& node, const Vector3f& point) {
    return (node.getCombinedTransformations() * point.homogeneous()).head<3>();
}

Matrix3f turn(float radians, const Vector3f& axis) {
    return Eigen::AngleAxisf(radians, axis.normalized()).toRotationMatrix();
}

TEST(NodePlacement, AppliesEachKindOfTransformationInOrder) {
    core::utils::Matrix shear;
    shear[8] = 2;
    const std::pair<Steps, Vector3f> cases[] = {
        {{translate(1, 0, 0), aboutZ(90)}, {-1, 1, 3}},
        {{aboutZ(90), translate(1, 0, 0)}, {-2, 2, 3}},
        {{scale(2, -1, 0)}, {2, -2, 0}},
        {{make_shared<TransformationMatrix>(shear)}, {7, 2, 3}},
        {{skew(45)}, {3, 2, 3}},
        {{skew(-45, {1, 1, 0})}, {-1, 2, 3}},
        {{lookAt({5, 0, 0}, {0, 1, 0})}, {8, 2, -1}},
        {{make_shared<TransformationRotate>(Values(0, 0, 0), 30), skew(90), skew(10, {1, 0, 0}),
          lookAt({0, 0, 0}, {0, 1, 0})},
         {1, 2, 3}},
    };
    for (const auto& [steps, expected] : cases) {
        const auto node = placed(steps);
        EXPECT_THAT(toWorld(*node, {1, 2, 3}), IsNear(expected));
        EXPECT_EQ(node->getOriginalTransformations(), steps);
    }
    EXPECT_THAT(toWorld(*placed({lookAt({0, 5, 0}, {0, 1, 0})}), {0, 0, -5}),
                IsNear(Vector3f(0, 0, 0)));
}

TEST(NodePlacement, ReadsTranslationRotationAndScaleFromTheMatrix) {
    const Matrix3f thirtyDegrees = turn(M_PI / 6, {0, 0, 1});
    for (const Vector3f& factors :
         {Vector3f(2, 3, 4), Vector3f(2, -3, 4), Vector3f(2, 3, -4), Vector3f(0, 3, 4)}) {
        SCOPED_TRACE(factors.transpose());
        const auto node =
            placed({translate(1, 2, 3), aboutZ(30), scale(factors.x(), factors.y(), factors.z())});
        EXPECT_EQ(node->getTranslation(), Vector3f(1, 2, 3));
        EXPECT_THAT(Matrix3f(node->getRotation().topLeftCorner<3, 3>()), IsNear(thirtyDegrees));
        EXPECT_THAT(node->getScale(), IsNear(factors));
    }
}

TEST(NodePlacement, MovesAndTurnsInItsOwnFrame) {
    const auto parent = placed({aboutZ(90), scale(5, 5, 5)});
    const auto node = placed({aboutZ(90), scale(2, 3, 4)});
    parent->addNode(node);

    node->move(1, 0, 0);
    EXPECT_THAT(node->getTranslation(), IsNear(Vector3f(0, 1, 0)));

    const Vector3f underPointer = toWorld(*node, {1, 2, 3});
    node->move(Vector3f(1, 2, 3));
    EXPECT_THAT(toWorld(*node, {0, 0, 0}), IsNear(underPointer));

    node->rotate(turn(M_PI / 2, {1, 0, 0}));
    EXPECT_THAT(node->getScale(), IsNear(Vector3f(2, 3, 4)));
    EXPECT_THAT(Vector3f(toWorld(*node, {0, 1, 0}) - underPointer), IsNear(Vector3f(0, 0, 15)));
    EXPECT_THAT(Vector3f(node->getCombinedRotations().col(2).head<3>()), IsNear(Vector3f(0, 1, 0)));
}

TEST(NodePlacement, AnEditAndItsInverseRestoreTheNode) {
    const Matrix3f rotation = turn(2.5f, {1, 2, 3});
    const Vector3f offset(1, -2, 3);
    for (const Steps& steps :
         {Steps{aboutZ(30), scale(2, 3, 4)}, Steps{scale(-1, 2, 1), aboutZ(100)},
          Steps{translate(4, 5, 6), skew(30)}, Steps{scale(1, 0, 0)}}) {
        const auto node = placed(steps);
        const Matrix4f before = node->getTransformations();
        for (int i = 0; i < 100; ++i) {
            node->addRotation(rotation);
            node->move(offset);
        }
        EXPECT_THAT(node->getTransformations(), testing::Not(IsNear(before)));
        for (int i = 0; i < 100; ++i) {
            node->move(-offset);
            node->addRotation(rotation.transpose());
        }
        node->setRotation(node->getRotation());
        EXPECT_THAT(node->getTransformations(), IsNear(before));
    }
}

TEST(NodePlacement, RefusesWhatIsNoPlacement) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto node = make_shared<Node>();
    EXPECT_FALSE(node->addTransformation(nullptr));
    EXPECT_FALSE(node->move(nan, 0, 0));
    EXPECT_FALSE(node->setScale({1, nan, 1}));
    EXPECT_FALSE(node->rotate(Matrix3f::Zero()));
    EXPECT_FALSE(node->setRotation(Matrix4f::Constant(nan)));
    EXPECT_FALSE(node->setTransformations(Matrix4f::Constant(nan)));
    EXPECT_EQ(node->getTransformations(), Matrix4f::Identity());
}

TEST(NodeBounds, OnlyGeometryMakesBounds) {
    const auto root = makeNode("root", {1, 0, 0});
    const auto marker = makeShape("marker", makeMesh("nothing", {}), {}, {0, 50, 0});
    root->addNode(marker);
    EXPECT_EQ(root->getBVMin(), Vector3f(1, 0, 0));
    EXPECT_EQ(root->getBVMax(), Vector3f(1, 0, 0));

    root->addNode(makeShape("cube", makeCube("cube"), {}, {10, 0, 0}));
    EXPECT_EQ(root->getBVMin(), Vector3f(10, -1, -1));
    EXPECT_EQ(root->getBVMax(), Vector3f(12, 1, 1));
    EXPECT_EQ(marker->getBVCenter(), Vector3f(1, 50, 0));
}

TEST(NodeBounds, FollowEveryChange) {
    const auto mesh = makeQuad("quad");
    const auto root = makeNode("root");
    const auto group = makeNode("group");
    const auto leaf = makeShape("leaf", mesh);
    root->addNode(group);
    group->addNode(leaf);
    EXPECT_EQ(root->getBVMax(), Vector3f(1, 1, 0));

    leaf->move(1, 0, 0);
    EXPECT_EQ(root->getBVMax(), Vector3f(2, 1, 0));
    root->setScale({2, 2, 2});
    EXPECT_EQ(leaf->getBVCenter(), Vector3f(2, 0, 0));
    group->addTransformation(aboutZ(90));
    EXPECT_EQ(root->getBVMax(), Vector3f(2, 4, 0));
    mesh->setVertices(quadVertices(2));
    EXPECT_EQ(root->getBVMax(), Vector3f(4, 6, 0));
    group->addInstanceGeometry(make_shared<InstanceGeometry>(makeCube("cube")));
    EXPECT_EQ(root->getBVMax(), Vector3f(4, 6, 2));
    group->removeNode(leaf);
    EXPECT_EQ(root->getBVMax(), Vector3f(2, 2, 2));
    EXPECT_EQ(leaf->getBVMax(), Vector3f(3, 2, 0));
}

TEST(NodeBounds, CoverASkinAsItIsAndInItsBindShape) {
    const auto mesh = makeCube("cube");
    const auto skin = make_shared<Skin>(mesh);
    skin->setBindShapeMatrix(Eigen::Affine3f(Eigen::Translation3f(0, 5, 0)).matrix());
    const auto controller = make_shared<Controller>("skin", "");
    controller->setSkin(skin);
    const auto node = makeNode("node");
    node->addInstanceController(
        make_shared<InstanceController>(make_shared<InstanceGeometry>(mesh), controller));
    EXPECT_EQ(node->getBVMin(), Vector3f(-1, -1, -1));
    EXPECT_EQ(node->getBVMax(), Vector3f(1, 6, 1));
}

TEST(NodeBounds, AreAlwaysFinite) {
    using Limits = std::numeric_limits<float>;
    for (const float factor : {Limits::max(), Limits::infinity(), Limits::quiet_NaN()}) {
        const auto node = placed({scale(factor, 1, 1), translate(9, 0, 0), aboutZ(10)});
        node->addInstanceGeometry(make_shared<InstanceGeometry>(makeCube("cube")));
        for (const Vector3f& point : {node->getBVMin(), node->getBVMax(), node->getBVCenter()})
            EXPECT_TRUE(point.allFinite()) << factor;
    }
}

} // namespace

} // namespace kestrane::scene
