#include <support/SceneBuilding.h>

#include <gmock/gmock.h>

namespace kestrane::scene {

namespace {

using namespace test;
using testing::ElementsAre;

constexpr int manyNodes = 100'000;

TEST(NodeTree, RefusesWhatWouldNotBeATree) {
    const auto manager = makeScene();
    const auto top = makeNode("top");
    const auto middle = makeNode("middle");
    const auto leaf = makeNode("leaf");
    top->addNode(middle);
    middle->addNode(leaf);

    EXPECT_FALSE(leaf->addNode(nullptr));
    EXPECT_FALSE(top->addNode(top));
    EXPECT_FALSE(leaf->addNode(top));
    EXPECT_FALSE(top->addNode(leaf));
    EXPECT_FALSE(leaf->addNode(manager->getRoot()));
    EXPECT_FALSE(top->removeNode(leaf));
    EXPECT_FALSE(manager->setRoot(middle));
    EXPECT_FALSE(manager->setRoot(nullptr));
    EXPECT_FALSE(makeScene()->setRoot(manager->getRoot()));

    EXPECT_THAT(top->getChildren(), ElementsAre(middle));
    EXPECT_EQ(leaf->getParent(), middle);
    EXPECT_EQ(leaf->getChildNode(0), nullptr);
    EXPECT_EQ(manager->getRoot()->getID(), "root");
}

TEST(NodeTree, LookupsFollowTheTree) {
    const auto manager = makeScene();
    const auto group = makeNode("group");
    const auto first = makeNode("twin");
    const auto second = makeNode("twin");
    const auto third = makeNode("twin");
    group->addNode(first);
    group->addNode(second);
    group->addNode(third);
    EXPECT_EQ(manager->getNodeByID("twin"), nullptr);

    manager->getRoot()->addNode(group);
    EXPECT_EQ(manager->getNodeByID("twin"), first);
    group->removeNode(second);
    EXPECT_EQ(manager->getNodeByID("twin"), first);
    group->removeNode(first);
    EXPECT_EQ(manager->getNodeByID("twin"), third);
    group->addNode(second);
    group->removeNode(third);
    EXPECT_EQ(manager->getNodeByID("twin"), second);

    second->setID("renamed");
    second->setName("Second");
    EXPECT_EQ(manager->getNodeByID("twin"), nullptr);
    EXPECT_EQ(manager->getNodeByID("renamed"), second);
    EXPECT_EQ(manager->getNodeByName("Second"), second);
    EXPECT_EQ(manager->getNodeByName(""), nullptr);

    manager->setRoot(makeNode("other"));
    EXPECT_EQ(manager->getNodeByID("renamed"), nullptr);
    EXPECT_EQ(manager->getNodeByName("Second"), nullptr);
}

TEST(NodeTree, ANodeWithoutAnIdGetsOneThatIsFree) {
    const auto manager = makeScene();
    const auto nameless = makeNode("");
    const auto child = makeNode("node1");
    nameless->addNode(child);
    manager->getRoot()->addNode(nameless);
    EXPECT_EQ(manager->getNodeByID(nameless->getID()), nameless);
    EXPECT_EQ(manager->getNodeByID("node1"), child);
}

TEST(NodeTree, LayersKeepTheirNamesFromSceneToScene) {
    const auto from = makeScene();
    const auto to = makeScene();
    const int selected = to->getLayerManager()->getLayerID(layers::selected);
    const auto node = boost::make_shared<Node>(from);
    EXPECT_FALSE(node->addToLayer(0));
    EXPECT_TRUE(node->addToLayer(from->getLayerManager()->addLayer("walls")));

    to->getRoot()->addNode(node);
    EXPECT_TRUE(node->addToLayer(selected));
    EXPECT_THAT(node->getLayersNames(), ElementsAre("selected", "walls"));
    EXPECT_EQ(node->getSceneManager(), to);
}

TEST(NodeTree, CopesWithAnyDepthFromEitherEnd) {
    for (const bool topDown : {true, false}) {
        std::vector<boost::shared_ptr<Node>> chain;
        for (int i = 0; i < manyNodes; ++i)
            chain.push_back(makeNode(std::to_string(i), {1, 0, 0}));
        for (int i = 1; i < manyNodes; ++i) {
            const int child = topDown ? i : manyNodes - i;
            chain[child - 1]->addNode(chain[child]);
        }
        chain.back()->addInstanceGeometry(boost::make_shared<InstanceGeometry>(makeCube("cube")));
        EXPECT_FALSE(chain.back()->addNode(chain.front()));

        auto manager = makeScene();
        manager->setRoot(chain.front());
        const boost::weak_ptr<Node> deepest = chain.back();
        chain.clear();
        EXPECT_EQ(manager->getRoot()->getBVCenter().x(), manyNodes);
        manager->getRoot()->move(1, 0, 0);
        EXPECT_EQ(deepest.lock()->getCombinedTransformations()(0, 3), manyNodes + 1);

        manager.reset();
        EXPECT_TRUE(deepest.expired());
    }
}

TEST(NodeTree, GivesUpManyChildrenFromTheFrontOneByOne) {
    const auto group = makeNode("group");
    for (int i = 0; i < manyNodes; ++i)
        group->addNode(makeNode(std::to_string(i)));
    // A gap among the others as well, which the reads by index have to close.
    const int middle = manyNodes / 2;
    group->removeNode(group->getChildNode(middle));

    int expected = 0;
    for (unsigned count = manyNodes - 1; count > 0; --count, ++expected) {
        expected += expected == middle;
        ASSERT_EQ(group->getChildCount(), count);
        ASSERT_EQ(group->getChildNode(0)->getID(), std::to_string(expected));
        ASSERT_EQ(group->getChildNode(count - 1)->getID(), std::to_string(manyNodes - 1));
        ASSERT_EQ(group->getChildNode(count), nullptr);
        group->removeNode(group->getChildNode(0));
    }
    EXPECT_EQ(group->getChildCount(), 0u);
    EXPECT_TRUE(group->getChildren().empty());
}

TEST(NodeTree, CopesWithManySiblingsOfOneName) {
    const auto manager = makeScene();
    const auto group = makeNode("group");
    manager->getRoot()->addNode(group);
    for (int i = 0; i < manyNodes; ++i) {
        const auto node = makeNode(std::to_string(i));
        node->setName("brick");
        group->addNode(node);
    }
    EXPECT_EQ(manager->getNodeByID("76543"), group->getChildNode(76543));

    for (const auto& node : group->getChildren())
        if (node->getID().back() != '7')
            group->removeNode(node);
    EXPECT_EQ(group->getChildCount(), manyNodes / 10u);
    EXPECT_EQ(group->getChildNode(7654)->getID(), "76547");

    // From the back, with a gap left among the others, and the children read after each removal.
    group->removeNode(group->getChildNode(3));
    for (unsigned count = group->getChildCount(); count > 3; --count) {
        group->removeNode(group->getChildNode(count - 1));
        ASSERT_EQ(group->getChildCount(), count - 1);
    }
    std::vector<std::string> left;
    for (const auto& node : group->getChildren())
        left.push_back(node->getID());
    EXPECT_THAT(left, ElementsAre("7", "17", "27"));
    EXPECT_EQ(manager->getNodeByID("47"), nullptr);

    manager->getRoot()->removeNode(group);
    EXPECT_EQ(manager->getNodeByName("brick"), nullptr);
}

} // namespace

} // namespace kestrane::scene
