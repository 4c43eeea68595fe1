#include <support/SceneBuilding.h>

#include <gmock/gmock.h>

namespace kestrane::scene {

namespace {

using namespace test;
using boost::make_shared;

TEST(Animations, TargetNodesThroughEveryChannelAtAnyDepth) {
    const auto manager = makeScene();
    for (const char* id : {"first", "second", "named", "namesake", "joint", "still"})
        manager->getRoot()->addNode(makeNode(id));
    manager->getNodeByID("named")->setName("Lamp");
    manager->getNodeByID("namesake")->setName("first");
    manager->getNodeByID("joint")->setSID("elbow");
    manager->getNodeByID("still")->setSID("rotate");

    auto animation = make_shared<Animation>("innermost", "");
    for (const char* target : {"first/translate.X", "second", "Lamp/rotate", "arm/elbow/rotate"})
        animation->addChannel(make_shared<Sampler>("sampler"), target);
    for (int depth = 0; depth < 100'000; ++depth) {
        const auto outer = make_shared<Animation>("outer", "");
        outer->addAnimation(animation);
        animation = outer;
    }
    manager->setAnimationsLibrary({animation, nullptr});

    std::vector<std::string> targeted;
    for (const auto& node : manager->getRoot()->getChildren())
        if (manager->getAnimationManager()->isNodeTargeted(node))
            targeted.push_back(node->getID());
    EXPECT_THAT(targeted, testing::ElementsAre("first", "second", "named", "joint"));
}

TEST(Animations, NeverContainThemselves) {
    const auto outer = make_shared<Animation>("outer", "");
    const auto inner = make_shared<Animation>("inner", "");
    EXPECT_TRUE(outer->addAnimation(inner));
    EXPECT_FALSE(outer->addAnimation(outer));
    EXPECT_FALSE(inner->addAnimation(outer));
    EXPECT_TRUE(inner->addAnimation(make_shared<Animation>("innermost", "")));
}

TEST(Samplers, KeepEveryInput) {
    using Semantic = Sampler::Semantic;
    const auto tangents = makeStream("tangents", 1, {});
    Sampler sampler("sampler");
    sampler.addInput("CONTINUITY", nullptr);
    sampler.addInput("OUT_TANGENT", tangents);
    EXPECT_THAT(sampler.getInputsSemantics(),
                testing::ElementsAre(Semantic::Other, Semantic::OutTangent));
    EXPECT_EQ(sampler.getInputs()[0].semanticName, "CONTINUITY");
    EXPECT_EQ(sampler.getStreamBySemantic(Semantic::OutTangent), tangents);
    EXPECT_EQ(sampler.getStreamBySemantic(Semantic::Input), nullptr);
}

TEST(Skins, ResolveTheirInputsAmongTheirStreams) {
    const auto joints = makeStream("joints", 1, {});
    Skin skin(nullptr);
    skin.setJointsInput(Skin::jointSemantic, "joints");
    skin.setVertexWeightsInput(Skin::weightSemantic, "missing");
    skin.setStreams({joints});
    EXPECT_EQ(skin.getJointsInput("JOINT"), joints);
    EXPECT_EQ(skin.getVertexWeightsInput("JOINT"), nullptr);
    EXPECT_EQ(skin.getVertexWeightsInput("WEIGHT"), nullptr);
}

TEST(Skins, KeepTheOffsetsOfTheInputsOfTheirWeights) {
    Skin skin(nullptr);
    skin.setVertexWeightsInput("EXTRA", "extra", 2);
    skin.setVertexWeightsInput(Skin::weightSemantic, "weights");
    skin.setVertexWeightsInput(Skin::jointSemantic, "joints");
    EXPECT_THAT(skin.getVertexWeightsSemantics(), testing::ElementsAre("JOINT", "WEIGHT", "EXTRA"));
    EXPECT_EQ(skin.getVertexWeightsOffset("WEIGHT"), 1);
    EXPECT_EQ(skin.getVertexWeightsOffset("INV_BIND_MATRIX"), -1);

    // Setting an input again moves it: a weight may share the joint's offset.
    skin.setVertexWeightsInput(Skin::weightSemantic, "weights", 0);
    EXPECT_THAT(skin.getVertexWeightsSemantics(), testing::ElementsAre("JOINT", "WEIGHT", "EXTRA"));
    EXPECT_EQ(skin.getVertexWeightsOffset("WEIGHT"), 0);
}

TEST(Morphs, ResolveTheFirstInputOfASemanticAmongTheirStreams) {
    const auto targets = makeStream("targets", 1, {});
    const auto weights = makeStream("weights", 1, {});
    Morph morph(nullptr);
    morph.addTargetsInput(Morph::targetSemantic, "missing");
    morph.addTargetsInput(Morph::weightSemantic, "weights");
    morph.addTargetsInput(Morph::weightSemantic, "targets");
    morph.setStreams({targets, weights});
    EXPECT_EQ(morph.getTargetsInput("MORPH_TARGET"), nullptr);
    EXPECT_EQ(morph.getTargetsInput("MORPH_WEIGHT"), weights);
    EXPECT_EQ(morph.getTargetsInputs().size(), 3u);
    EXPECT_EQ(morph.getMethod(), Morph::Method::Normalized);
}

} // namespace

} // namespace kestrane::scene
