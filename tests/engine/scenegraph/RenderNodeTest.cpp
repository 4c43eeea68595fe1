#include <kestrane/engine/scenegraph/RenderNode.h>

#include <kestrane/engine/scenegraph/BoxBoundingVolume.h>
#include <kestrane/engine/scenegraph/RenderGeometryGeneric.h>
#include <kestrane/engine/scenegraph/SphereBoundingVolumeFactory.h>

#include <support/Eventually.h>
#include <support/SceneBuilding.h>

#include <gmock/gmock.h>

#include <stdexcept>
#include <thread>

namespace kestrane::engine::scenegraph {
namespace {

using Eigen::Vector3f;
using testing::ElementsAre;
using NodePtr = boost::shared_ptr<RenderNode>;

Eigen::Affine3f shift(float x) {
    return Eigen::Affine3f(Eigen::Translation3f(x, 0, 0));
}

/// A solid node's own box runs from 0 to 1.
NodePtr nodeAt(const std::string& id, float x = 0, bool solid = false) {
    return boost::make_shared<RenderNode>(
        id, std::set<std::string>(), shift(x),
        boost::make_shared<BoxBoundingVolume>(Vector3f::Zero(), Vector3f::Ones(), solid));
}

std::pair<float, float> spanOf(const NodePtr& node) {
    const auto& box = dynamic_cast<BoxBoundingVolume&>(*node->getBoundingVolume());
    return {box.getMin().x(), box.getMax().x()};
}

std::string idsOf(const NodePtr& root) {
    std::string ids;
    visitSubtree(root, [&](const NodePtr& node) {
        ids += node->getNodeID();
        return true;
    });
    return ids;
}

TEST(RenderNode, RunsDeferredLinksInOrderAndReportsThemOnce) {
    const NodePtr root = nodeAt("r"), group = nodeAt("g"), a = nodeAt("a"), b = nodeAt("b");
    root->addChild(group);
    EXPECT_TRUE(root->updateChildren());

    group->addChildDeferred(nodeAt("x"));
    group->removeChildrenDeferred();
    a->addChildDeferred(nodeAt("c"));
    group->addChildDeferred(a);
    group->addChildDeferred(b);
    EXPECT_EQ(idsOf(root), "rg");
    EXPECT_TRUE(root->updateChildren());
    EXPECT_EQ(idsOf(root), "rgacb");
    EXPECT_FALSE(root->updateChildren());

    root->addChild({});
    root->removeChildDeferred({});
    EXPECT_FALSE(root->updateChildren());

    group->removeChildDeferred(a);
    EXPECT_TRUE(root->updateChildren());
    EXPECT_EQ(idsOf(root), "rgb");
    EXPECT_FALSE(a->getParent());
    EXPECT_EQ(group->getChild("b"), b);
}

TEST(RenderNode, LosesNoLinkThatAnotherThreadDefers) {
    constexpr int count = 2000;
    const NodePtr root = nodeAt("r"), group = nodeAt("g");
    root->addChildDeferred(group);
    std::thread builder([&] {
        for (int i = 0; i < count; ++i)
            group->addChildDeferred(nodeAt("n"));
    });
    EXPECT_TRUE(test::eventually([&] {
        root->updateChildren();
        root->updateBoundingVolumes();
        return group->getChildCount() == count;
    }));
    builder.join();
}

TEST(RenderNode, CarriesAMoveDownToItsDescendantsAndUpToTheVolumes) {
    const NodePtr root = nodeAt("r", 100), arm = nodeAt("a", 10), hand = nodeAt("h", 1, true);
    root->addChild(arm);
    root->addChild(nodeAt("still", 0, true));
    arm->addChild(hand);
    root->updateBoundingVolumes();
    EXPECT_EQ(spanOf(root), std::pair(100.0f, 112.0f));

    arm->updateTransformations(shift(-10).matrix());
    EXPECT_EQ(arm->getCombinedTransform().translation().x(), 90);
    EXPECT_EQ(hand->getCombinedTransform().translation().x(), 111);
    root->updateBoundingVolumes();
    EXPECT_EQ(hand->getCombinedTransform().translation().x(), 91);
    EXPECT_EQ(spanOf(root), std::pair(91.0f, 101.0f));

    arm->removeChild(hand);
    root->updateBoundingVolumes();
    EXPECT_EQ(spanOf(root), std::pair(100.0f, 101.0f));
}

TEST(RenderNode, MovesItsRevisionOnWithEveryChangeThatARendererKeeps) {
    const NodePtr root = nodeAt("r"), child = nodeAt("c", 1, true), other = nodeAt("o", 2, true);
    root->addChild(child);
    root->addChild(other);
    child->addGeometry(boost::make_shared<RenderGeometryGeneric>(), {"a"});
    root->updateBoundingVolumes();

    struct Change {
        const char* what;
        NodePtr revised;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"moving the parent", child, [&] { root->updateTransformations(shift(5).matrix()); }},
        {"moving the node", child, [&] { child->updateTransformations(shift(3).matrix()); }},
        {"a child's growing the box", root,
         [&] { other->updateTransformations(shift(9).matrix()); }},
        {"a material", child, [&] { child->setNodeMaterial("b", 0, 0); }},
        {"a geometry", child,
         [&] { child->addGeometry(boost::make_shared<RenderGeometryGeneric>(), {}); }},
        {"clearing the geometries", child, [&] { child->clearGeometries(); }},
        {"a bind shape matrix", child,
         [&] { child->setBindShapeMatrix(Eigen::Matrix4f::Identity()); }},
    };
    for (const Change& change : changes) {
        const std::uint64_t before = change.revised->getRevision();
        change.make();
        root->updateBoundingVolumes();
        EXPECT_NE(change.revised->getRevision(), before) << change.what;
    }

    const std::uint64_t settled = child->getRevision();
    root->updateBoundingVolumes();
    child->getDrawables();
    EXPECT_EQ(child->getRevision(), settled);
}

TEST(RenderNode, GrowsAVolumeOfAnotherKindThroughItsOwnCall) {
    /// A host's box that counts how often it grows.
    struct CountingBox : BoxBoundingVolume {
        CountingBox() : BoxBoundingVolume(Vector3f::Zero(), Vector3f::Zero(), false) {}
        bool growToContain(boost::shared_ptr<IBoundingVolume> other) override {
            ++grown;
            return BoxBoundingVolume::growToContain(std::move(other));
        }
        int grown = 0;
    };
    const auto counting = boost::make_shared<CountingBox>();
    const NodePtr root =
        boost::make_shared<RenderNode>("r", std::set<std::string>(), shift(0), counting);
    root->addChild(nodeAt("a", 2, true));
    root->addChild(nodeAt("b", 5, true));
    root->updateBoundingVolumes();
    EXPECT_EQ(counting->grown, 2);
    EXPECT_EQ(spanOf(root), std::pair(2.0f, 6.0f));

    const NodePtr box = nodeAt("box");
    box->addChild(boost::make_shared<RenderNode>("sphere", std::set<std::string>(), shift(0),
                                                 SphereBoundingVolumeFactory().createBV({})));
    EXPECT_THROW(box->updateBoundingVolumes(), std::invalid_argument);
}

TEST(RenderNode, TakesIdLayersAndPlacementFromASceneNode) {
    const auto source = test::makeNode("n", {3, 0, 0});
    source->addToLayer("selected");
    const auto node = boost::make_shared<RenderNode>(source, nullptr);
    EXPECT_TRUE(node->inLayer("selected"));
    EXPECT_FALSE(node->inLayer("Selected"));
    EXPECT_EQ(node->getCombinedTransform().translation().x(), 0);

    const NodePtr root = nodeAt("r", 1);
    root->addChild(node);
    root->updateBoundingVolumes();
    EXPECT_EQ(root->getChild("n")->getCombinedTransform().translation().x(), 4);
}

TEST(RenderNode, LeavesAListThatIsBeingDrawnAlone) {
    const NodePtr node = nodeAt("n");
    node->addGeometry(boost::make_shared<RenderGeometryGeneric>(), {"a", "b"});
    node->addGeometry({}, {"c"});
    const auto drawn = node->getDrawables();

    node->setNodeMaterial("x", 0, 1);
    node->setNodeMaterial("y", 0, 2);
    node->setNodeMaterial("z", 1, 0);
    EXPECT_THAT(node->getMaterialsForGeometry(0), ElementsAre("a", "x"));
    node->clearGeometries();
    EXPECT_EQ(node->getGeometryCount(), 0u);
    EXPECT_EQ(nodeAt("other")->getGeometryCount(), 0u);

    ASSERT_EQ(drawn->size(), 1u);
    EXPECT_THAT(drawn->front().materialIDs, ElementsAre("a", "b"));
}

TEST(RenderNode, SkinnedBelowItsOwnJointIsBoundedPosedAndFreed) {
    NodePtr joint = nodeAt("j", 5), skinned = nodeAt("s", 0, true);
    joint->addChild(skinned);
    skinned->setJointsMapping({{joint, shift(-2).matrix()}});
    joint->updateBoundingVolumes();
    skinned->updateJointMatrices();
    EXPECT_EQ(spanOf(skinned), std::pair(3.0f, 4.0f));
    EXPECT_EQ(Eigen::Matrix4f(skinned->getJoints().get()), shift(3).matrix());

    const boost::weak_ptr<RenderNode> watched = skinned;
    skinned.reset();
    joint.reset();
    EXPECT_TRUE(watched.expired());
}

TEST(RenderNode, AVeryDeepTreeIsLinkedUpdatedAndFreed) {
    constexpr int depth = 100'000;
    NodePtr root = nodeAt("r"), tip = root;
    for (int level = 0; level < depth; ++level) {
        const NodePtr child = nodeAt("", 1, level == depth - 1);
        tip->addChildDeferred(child);
        tip = child;
    }
    EXPECT_TRUE(root->updateChildren());
    root->updateBoundingVolumes();
    EXPECT_EQ(spanOf(root), std::pair(depth + 0.0f, depth + 1.0f));

    const boost::weak_ptr<RenderNode> watched = std::exchange(tip, nullptr);
    root.reset();
    EXPECT_TRUE(watched.expired());
}

} // namespace
} // namespace kestrane::engine::scenegraph
