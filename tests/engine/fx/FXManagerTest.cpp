#include <kestrane/engine/fx/FXManager.h>

#include <kestrane/engine/scenegraph/IRenderGeometry.h>
#include <kestrane/scene/geometry/StreamMapping.h>

#include <engine/fx/FXTest.h>

namespace kestrane::engine::fx {
namespace {

using testing::Not;

struct MockGeometry : scenegraph::IRenderGeometry {
    virtual ~MockGeometry() = default;

    MOCK_METHOD(void, render, (int, bool), (override));
    MOCK_METHOD(void, renderPatches, (int), (override));
    void updateTopology() override {}
    unsigned getPrimitiveCount() override { return 0; }
    unsigned getNumberTriangles() override { return 0; }
    unsigned getNumberVertices() override { return 0; }
    void addAttributeStream(scene::StreamMapping) override {}
};

class Manager : public FXTest {
protected:
    static std::string plain(const std::string& colour = "tint") {
        return "float4 tint = {1, 0, 0, 1};\n" + technique("Main", colour);
    }

    /// The declarations of the built-in default effect, its lights among them.
    std::string defaultDeclarations() const {
        const std::string code = manager.getDefaultEffectCode();
        return code.substr(0, code.find("technique "));
    }
};

TEST_F(Manager, KeepsTheFirstEffectOfAnIDAndUpdatesTheFirstMaterial) {
    addEffect("e", plain());
    EXPECT_TRUE(manager.addEffect("e", "missing.cgfx", ""));
    EXPECT_THAT(log.take(), HasSubstr("already existing effectID. Skipping it."));

    EXPECT_TRUE(manager.addMaterial(sceneMaterial("e", "e", {{"tint", "0 1 0 1"}})));
    EXPECT_FALSE(manager.addMaterial(sceneMaterial("e", "defaultEffect", {{"tint", "0 0 1 1"}})));
    EXPECT_THAT(draw("e"), IsColour(0, 1, 0));

    EXPECT_FALSE(manager.addMaterial("m", "absent"));
    EXPECT_THAT(log.take(),
                HasSubstr("[WARN] Effect \"absent\" not loaded and required by Material: \"m"));
}

TEST_F(Manager, FindsAMaterialUnderItsNewIDAndOnlyBuiltInsAfterClear) {
    const auto material = addEffect("e", plain());
    material->setID("renamed");
    EXPECT_EQ(manager.getFXMaterial("renamed"), material);
    EXPECT_FALSE(manager.getFXMaterial("e"));

    manager.clear();
    EXPECT_FALSE(manager.getFXMaterial("renamed"));
    const auto hasID = [](const char* id) {
        return testing::Pointee(testing::Property(&FXEffect::getID, id));
    };
    EXPECT_THAT(manager.getFXEffects(),
                ElementsAre(hasID("defaultEffect"), hasID("surroundingEffect")));
}

TEST_F(Manager, ChangesAParameterInTheUpdateAfterItsEvent) {
    addEffect("e", plain());
    EventRecorder recorder(events, {names::updateViews, names::syncScene});
    events->triggerEvent(names::changeMaterialParameter, "e, tint, 0 0 1 1");
    recorder.take();
    EXPECT_TRUE(manager.needUpdate());
    EXPECT_THAT(draw("e"), IsColour(1, 0, 0));

    manager.update();
    EXPECT_FALSE(manager.needUpdate());
    EXPECT_THAT(draw("e"), IsColour(0, 0, 1));
}

TEST_F(Manager, AsksForAFrameWhenAParameterIsToChange) {
    EventRecorder recorder(events, {names::updateViews, names::syncScene});
    manager.handleEvent({core::event::EventType(names::changeMaterialParameter),
                         core::event::EventData("no, such, thing")});
    EXPECT_THAT(recorder.take(), ElementsAre("UpdateViews: ", "SyncScene: "));
    manager.update();
}

TEST_F(Manager, DrawsNothingWithAnEffectWhoseReloadFailedUntilItIsMended) {
    addEffect("e", plain());
    addEffect("other", plain());
    manager.changeMaterialParameter("e", "tint", "0 1 0 1");
    EventRecorder reloads(events, {names::effectReloaded});

    reloadEffect("e", "not an effect");
    EXPECT_THAT(draw("e"), IsGrey(0));
    EXPECT_THAT(draw("other"), IsColour(1, 0, 0));
    EXPECT_TRUE(manager.checkForCgError("drawing"));
    EXPECT_THAT(reloads.take(), IsEmpty());

    reloadEffect("e", plain("tint * 0.5"));
    EXPECT_THAT(draw("e"), IsColour(0, 0.5f, 0));
    EXPECT_THAT(reloads.take(), ElementsAre("EffectReloaded: e"));

    EXPECT_FALSE(manager.reloadEffect("absent"));
    EXPECT_FALSE(manager.needUpdate());
}

TEST_F(Manager, GivesTheMaterialsOfARemovedEffectTheDefaultOne) {
    folder.write("default.cgfx", plain("0.5"));
    manager.clear();
    addEffect("e", plain());
    manager.removeEffect("e");
    EXPECT_THAT(draw("e"), IsColour(1, 0, 0));

    manager.update();
    EXPECT_FALSE(manager.getFXEffect("e"));
    EXPECT_EQ(manager.getFXMaterial("e")->getFXEffect()->getID(), "defaultEffect");
    EXPECT_THAT(draw("e"), IsGrey(0.5f));
}

TEST_F(Manager, FeedsTheLightsToEffectsThatDeclareThemAlsoAfterAReload) {
    const auto leaveAlone = [](FXMaterialParameter&) {};
    manager.addSemanticHandler(
        boost::make_shared<Provider>(Provider::Fillers{{"lightcount", leaveAlone}}));
    const std::string lit =
        defaultDeclarations() + technique("Main", "lightArray[7].color / lightCount");
    addEffect("e", lit);

    const cg::CGparameter lights = manager.getSharedParameterWithSemantic("lightarray");
    const cg::CGparameter colour =
        cg::cgGetNamedStructParameter(cg::cgGetArrayParameter(lights, 7), "color");
    cg::cgSetParameter4f(colour, 1, 0, 2, 2);
    cg::cgSetParameter1i(manager.getSharedParameterWithSemantic("lightcount"), 2);
    EXPECT_THAT(draw("e"), IsColour(0.5f, 0, 1));

    reloadEffect("e", lit);
    cg::cgSetParameter4f(colour, 0, 1, 0, 2);
    EXPECT_THAT(draw("e"), IsColour(0, 0.5f, 0));
    EXPECT_THAT(log.take(), Not(HasSubstr("[WARN]")));

    addEffect("odd", "float n : LIGHTCOUNT; float4 a[8] : LightArray;" + plain());
    EXPECT_THAT(log.take(),
                AllOf(HasSubstr("[WARN] Effect odd.cgfx is using incorrect type for LightCount"),
                      HasSubstr("[WARN] Effect odd.cgfx is using incorrect type for LightArray")));
}

TEST_F(Manager, RunsEveryPassAndLeavesNoStateBehind) {
    addEffect("e", R"(
        float4 paint(uniform float4 colour) : COLOR { return colour; }
        technique Main {
            pass { FragmentProgram = compile arbfp1 paint(float4(1, 0, 0, 1)); }
            pass {
                BlendEnable = true;
                BlendFunc = int2(One, One);
                FragmentProgram = compile arbfp1 paint(float4(0, 0, 1, 1));
            }
        })");
    EXPECT_THAT(draw("e"), IsColour(1, 0, 1));

    const auto geometry = boost::make_shared<testing::StrictMock<MockGeometry>>();
    EXPECT_CALL(*geometry, render(3, true)).Times(2);
    manager.shade(3, geometry, true);

    drawQuad();
    EXPECT_THAT(centrePixel(), IsGrey(1));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(Manager, KeepsAOnePassTechniqueAppliedFromOnePrimitiveToTheNextUntilTheKeepingEnds) {
    addEffect("adding", R"(
        float4 tint = {0, 1, 0, 1};
        float4 paint() : COLOR { return tint; }
        technique Main {
            pass {
                BlendEnable = true;
                BlendFunc = int2(One, One);
                FragmentProgram = compile arbfp1 paint();
            }
        })");
    addEffect("plain", plain());
    const auto geometry = boost::make_shared<testing::NiceMock<MockGeometry>>();
    std::vector<bool> blending;
    ON_CALL(*geometry, render(0, true)).WillByDefault([&](int, bool) {
        blending.push_back(glIsEnabled(GL_BLEND));
        drawQuad();
    });
    const auto drawWith = [&](const std::string& material) {
        manager.bindMaterial(material);
        manager.shade(0, geometry, true);
    };

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    manager.keepPasses(true);
    drawWith("adding");
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // A value set while the pass is kept reaches the next primitive.
    manager.getFXMaterial("adding")->getParameterByName("tint")->setParameterValue("1 0 0 1");
    drawWith("adding");
    EXPECT_THAT(centrePixel(), IsColour(1, 1, 0));

    drawWith("plain");
    EXPECT_THAT(centrePixel(), IsColour(1, 0, 0));
    manager.keepPasses(false);
    EXPECT_THAT(blending, testing::ElementsAre(true, true, false));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}

TEST_F(Manager, ChoosesTheTechniqueForEachKindOfDrawing) {
    const auto material = addEffect("e", technique("A", "0.25") + technique("B", "0.75"));
    material->setTechnique(1);
    EXPECT_THAT(draw("e"), IsGrey(0.75f));

    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    drawQuad();
    glEndList();
    manager.shade(list);
    EXPECT_THAT(centrePixel(), IsGrey(0.25f));

    reloadEffect("e", technique("A", "0.5"));
    manager.shade(0, boost::make_shared<testing::StrictMock<MockGeometry>>(), true);
    EXPECT_THAT(draw("e"), IsGrey(0.5f));
    EXPECT_EQ(material->getTechnique(), 0u);
}

TEST_F(Manager, PassesItsEventManagerToTheResourcesThatItMakes) {
    EventRecorder messages(events, {names::displayMessageAt, names::syncScene});
    folder.write("broken.png", "no picture");
    Picture(1, 1).save((folder / "dot.png").string());
    manager.getResourceManager()->loadResourceTexture("broken.png", "2d");
    manager.getResourceManager()->loadResourceTexture("dot.png", "2d");
    finishLoading();
    EXPECT_THAT(messages.take(),
                testing::UnorderedElementsAre(HasSubstr("not recognized"), "SyncScene: "));
}

TEST_F(Manager, DoesNothingBeforeInitAndFailsItWithoutADefaultEffect) {
    FXManager fresh({});
    fresh.update();
    fresh.addSemanticHandler(boost::make_shared<Provider>(Provider::Fillers{}));
    fresh.bindMaterial("defaultMaterial");
    fresh.shade(drawQuad);
    fresh.shade(0, boost::make_shared<testing::StrictMock<MockGeometry>>(), true);
    EXPECT_THAT(log.take(), HasSubstr("[ERROR] calling shade() with no material set."));
    EXPECT_FALSE(fresh.addEffect("e", "default.cgfx", ""));

    fresh.setDefaultEffectCode("not an effect");
    EXPECT_FALSE(fresh.init());
    EXPECT_THAT(log.take(), HasSubstr("[ERROR] The default effect does not compile."));

    fresh.setDefaultEffectCode(plain());
    EXPECT_TRUE(fresh.init());
    EXPECT_FALSE(fresh.getSharedParameterWithSemantic("lightarray"));
}

} // namespace
} // namespace kestrane::engine::fx
