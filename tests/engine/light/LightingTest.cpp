#include <kestrane/engine/light/LightManager.h>
#include <kestrane/engine/light/RenderLight.h>
#include <kestrane/engine/scenegraph/RenderGeometryGeneric.h>
#include <support/RenderTest.h>

#include <thread>

namespace kestrane::engine::light {
namespace {

using namespace test;
using Eigen::Vector3f;
using LightType = scene::Light::LightType;
namespace layers = scene::layers;

/// Adds up the colours of the first two lights, where they are not in shadow.
const std::string litEffect = lightArray + R"(
float4x4 wvp : WorldViewProjection;
float4x4 world : World;

float4 place(float4 position : POSITION, out float4 inWorld : TEXCOORD0) : POSITION {
    inWorld = mul(world, position);
    return mul(wvp, position);
}
float4 light(float4 inWorld : TEXCOORD0) : COLOR {
    float3 sum = float3(0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        if (i < count && lights[i].hasShadowMap) {
            float4 inMap = mul(lights[i].lightMatrix, inWorld);
            sum += lights[i].color.rgb * tex2Dproj(lights[i].shadowMap, inMap).r;
        }
    }
    return float4(sum, 1);
}
technique Lit {
    pass p0 {
        DepthTestEnable = true;
        VertexProgram = compile gp4vp place();
        FragmentProgram = compile gp4fp light();
    }
})";

/// A floor at z = 0, and a small cube that floats over its middle at z = 2.
class Lighting : public RenderTest {
protected:
    Lighting() {
        root->addNode(makeShape("floor", makeQuad("floor", 4), addEffect("lit", litEffect)));
        root->addNode(caster);
    }

    boost::shared_ptr<scene::Node> makeCaster(const std::string& id, const Vector3f& position) {
        const auto node =
            makeShape(id, makeCube(id, 0.5f), addMaterial(*sceneManager, id, "0 0 1 1"), position);
        node->addToLayer(layers::castShadow);
        return node;
    }

    /// Shines along (1, 0, -1).
    boost::shared_ptr<scene::Light> addSun() {
        const auto sun = addLight(sceneManager, "sun", LightType::Directional);
        turnAboutY("sun-node", -45);
        return sun;
    }

    void turnAboutY(const std::string& node, float degrees) {
        const Eigen::AngleAxisf turn(degrees * EIGEN_PI / 180, Vector3f::UnitY());
        sceneManager->getNodeByID(node)->setRotation(Eigen::Affine3f(turn).matrix());
    }

    Eigen::Vector4f written(int slot, const char* member) {
        const auto record =
            cg::cgGetArrayParameter(fxManager->getSharedParameterWithSemantic("lightarray"), slot);
        Eigen::Vector4f value;
        cg::cgGetParameterValuefc(cg::cgGetNamedStructParameter(record, member), 4, value.data());
        return value;
    }

    int writtenCount() {
        int count = -1;
        cg::cgGetParameterValueic(fxManager->getSharedParameterWithSemantic("lightcount"), 1,
                                  &count);
        return count;
    }

    const boost::shared_ptr<scene::Node> caster = makeCaster("caster", {0, 0, 2});
};

TEST_F(Lighting, EachLightThrowsItsShadowWhereGeometrySaysAndItFollowsTheCaster) {
    addSun()->setColor(1, 0, 0);
    addLight(sceneManager, "lamp", LightType::Spot, {0, 2, 4})->setColor(0, 1, 0);
    show();
    EXPECT_THAT(colourAt(2, 0), IsColour(0, 1, 0));
    EXPECT_THAT(colourAt(2, 0.75f), IsColour(1, 1, 0));
    EXPECT_THAT(colourAt(0, -1.75f), IsColour(1, 0, 0));
    EXPECT_THAT(colourAt(0, 2), IsColour(1, 1, 0));

    caster->setTranslation({-1, 2, 2});
    commit();
    EXPECT_THAT(colourAt(2, 0), IsColour(1, 1, 0));
    EXPECT_THAT(colourAt(0, -1.75f), IsColour(1, 1, 0));
    EXPECT_THAT(colourAt(1.25f, 2), IsColour(0, 1, 0));
    EXPECT_THAT(colourAt(-2.25f, 2), IsColour(1, 0, 0));
}

TEST_F(Lighting, AFrameBetweenAnEditAndItsCommitLeavesNoStaleShadow) {
    addSun();
    show();
    caster->setTranslation({0, 2, 2});
    settle();
    draw();
    EXPECT_THAT(colourAt(2, 0), IsGrey(0));

    commit();
    EXPECT_THAT(colourAt(2, 0), IsGrey(1));
    EXPECT_THAT(colourAt(2, 2), IsGrey(0));

    turnAboutY("sun-node", 45);
    settle();
    draw();
    commit();
    EXPECT_THAT(colourAt(2, 2), IsGrey(1));
    EXPECT_THAT(colourAt(-2, 2), IsGrey(0));
}

TEST_F(Lighting, ShadowsComeAndGoWithTheirCasters) {
    addSun();
    const auto other = makeCaster("other", {0, 2, 2});
    show();
    const auto isShadowed = [&](float y) {
        commit();
        return IsGrey(0).Matches(colourAt(2, y));
    };

    root->addNode(other);
    EXPECT_TRUE(isShadowed(2));
    other->addToLayer(layers::hidden);
    EXPECT_FALSE(isShadowed(2));
    other->removeFromLayer(layers::hidden);
    EXPECT_TRUE(isShadowed(2));
    root->removeNode(other);
    EXPECT_FALSE(isShadowed(2));
    EXPECT_TRUE(isShadowed(0));
    caster->removeFromLayer(layers::castShadow);
    EXPECT_FALSE(isShadowed(0));
}

TEST_F(Lighting, DrawsOnlyTheShadowsThatAChangeCanAffect) {
    addLight(sceneManager, "first", LightType::Spot, {0, 0, 6});
    addLight(sceneManager, "second", LightType::Point, {1, 0, 6});
    show();

    // Shadow maps are the only thing drawn by an update.
    int draws = 0;
    const auto counter = boost::make_shared<scenegraph::RenderGeometryGeneric>();
    counter->addRenderCommand([&](bool) { ++draws; });
    graph->getRenderNodeById("caster")->addGeometry(counter, {});
    const auto mapsDrawnOnMoving = [&](const std::string& id) {
        sceneManager->getNodeByID(id)->move(0.1f, 0, 0);
        sceneManager->update({});
        settle();
        draws = 0;
        graph->update();
        return draws;
    };

    EXPECT_EQ(mapsDrawnOnMoving("view-node"), 0);
    EXPECT_EQ(mapsDrawnOnMoving("second-node"), 1);
    EXPECT_EQ(mapsDrawnOnMoving("caster"), 2);
}

TEST_F(Lighting, FillsTheArrayInOrderWithoutAmbientLights) {
    addLight(sceneManager, "ambient", LightType::Ambient);
    const auto sun = addLight(sceneManager, "sun", LightType::Directional, {1, 2, 3});
    addLight(sceneManager, "bulb", LightType::Point, {4, 5, 6});
    show();
    EXPECT_EQ(writtenCount(), 2);
    EXPECT_EQ(written(0, "position"), Eigen::Vector4f(1, 2, 3, 0));
    EXPECT_EQ(written(0, "direction"), Eigen::Vector4f(0, 0, -1, 0));
    EXPECT_EQ(written(1, "position"), Eigen::Vector4f(4, 5, 6, 1));

    sun->setColor(0.25f, 0.5f, 1);
    graph->getLightManager()->updateSceneLight(sun);
    draw();
    EXPECT_EQ(written(0, "color"), Eigen::Vector4f(0.25f, 0.5f, 1, 1));
}

TEST_F(Lighting, WritesNoMoreThanTheArrayHoldsAndWaitsForALightsNode) {
    show();
    const auto bulb = boost::make_shared<scene::Light>(nullptr, LightType::Point, "bulb", "");
    std::vector<boost::shared_ptr<RenderLight>> lights;
    for (int i = 0; i < 10; ++i) {
        lights.push_back(boost::make_shared<RenderLight>(bulb));
        lights.back()->setShadowMapSize(16);
        graph->getLightManager()->addLight(lights.back());
    }
    draw();
    EXPECT_EQ(writtenCount(), 0);

    for (const auto& light : lights)
        light->attachToNode(graph->getRootRenderNode());
    draw();
    EXPECT_EQ(writtenCount(), 8);
}

TEST_F(Lighting, ALightRemovedOnAnotherThreadGivesUpItsShadowMap) {
    addSun();
    show();
    const auto lights = graph->getLightManager();
    const GLuint map = lights->getLightAt(0)->getShadowMap()->getTextureID();
    std::thread([&] { lights->removeLight(lights->getLightByID("sun")); }).join();
    draw();
    EXPECT_THAT(colourAt(-2, 0), IsGrey(0));
    EXPECT_FALSE(glIsTexture(map));
}

} // namespace
} // namespace kestrane::engine::light
