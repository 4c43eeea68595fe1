#include <kestrane/engine/fx/FXMaterial.h>

#include <engine/fx/FXTest.h>

namespace kestrane::engine::fx {
namespace {

template <typename Value>
std::vector<Value> valuesOf(const FXMaterialParameter& parameter) {
    std::vector<Value> values;
    for (const boost::any& value : parameter.getParameterValues())
        values.push_back(boost::any_cast<Value>(value));
    return values;
}

class Material : public FXTest {
protected:
    /// An effect that multiplies `tint` with the texture `image`.
    static std::string tinted(const std::string& annotations = "",
                              const std::string& wrap = "Repeat") {
        return "float4 tint = {1, 1, 1, 1};\n"
               "texture image " +
               annotations +
               ";\n"
               "sampler2D imageSampler = sampler_state {\n"
               "    Texture = <image>; MinFilter = Nearest; MagFilter = Nearest; WrapS = " +
               wrap + ";\n};\n" +
               technique("Main", "tint * tex2D(imageSampler, float2(1.25, 0.5))");
    }

    void saveImage(const std::string& name, Pixel left, Pixel right = {}) {
        saveHalves((folder / name).string(), left, right);
    }

    EventRecorder changes{events,
                          {names::materialParameterUpdated, names::materialTechniqueChanged}};
};

TEST_F(Material, OfOneEffectHaveTheirOwnValuesAndTextures) {
    saveImage("white.png", {255, 255, 255});
    saveImage("yellow.png", {255, 255, 0});
    addEffect("e", tinted("< string ResourceName = \"white.png\"; >"));
    manager.addMaterial(
        sceneMaterial("other", "e", {{"tint", "0 1 1 1"}, {"image", "yellow.png"}}));
    manager.addMaterial(sceneMaterial("bare", "e", {{"image", "missing.png"}}));
    finishLoading();

    for (int round = 0; round < 2; ++round) {
        EXPECT_THAT(draw("other"), IsColour(0, 1, 0));
        EXPECT_THAT(draw("e"), IsGrey(1));
        EXPECT_THAT(draw("bare"), IsGrey(0));
    }

    // A value written into the effect behind the materials' backs gives way to theirs again.
    const auto tint = manager.getFXMaterial("other")->getParameterByName("tint")->getCGparameter();
    EXPECT_THAT(draw("other"), IsColour(0, 1, 0));
    cg::cgSetParameter4f(tint, 1, 0, 0, 1);
    EXPECT_THAT(draw("other"), IsColour(0, 1, 0));

    // A material made after others were bound starts from the effect's own values, not theirs.
    manager.addMaterial(sceneMaterial("later", "e"));
    EXPECT_THAT(draw("later"), IsGrey(1));
}

TEST_F(Material, ListsTexturesFirstAndDescribesItsParameters) {
    const auto material = addEffect("e", R"(
        float2x2 m < string UIName = "Turn"; float2 Range = {0, 1}; bool Shown = true; >
            = {1, 2, 3, 4};
        texture a; int counts[2] = {5, 6}; texture b;
    )" + technique("Main", "1"));
    EXPECT_THAT(log.take(), HasSubstr("[WARN] Missing Resource annotations in texture parameter a. "
                                      "Skipping Resource Loading."));

    std::vector<std::string> list;
    for (int i = 0; i < material->getParameterCount(); ++i)
        list.push_back(material->getParameterAt(i)->getParameterType() + ' ' +
                       material->getParameterAt(i)->getParameterName());
    EXPECT_THAT(list, ElementsAre("texture a", "texture b", "float m", "int counts"));
    EXPECT_THROW(material->getParameterAt(4), std::out_of_range);
    EXPECT_THAT(valuesOf<int>(*material->getParameterAt(3)), ElementsAre(5, 6));

    const auto m = material->getParameterByName("m");
    EXPECT_THAT(valuesOf<float>(*m), ElementsAre(1, 3, 2, 4));
    EXPECT_EQ(boost::any_cast<std::string>(m->getAnnotationAt(0)->getFirstValue()), "Turn");
    EXPECT_TRUE(boost::any_cast<bool>(m->getAnnotationByName("Shown")->getFirstValue()));
    EXPECT_EQ(m->getAnnotationByName("Range")->getType(), "float2");
    EXPECT_TRUE(m->getAnnotationByName("Range")->getFirstValue().empty());
}

TEST_F(Material, TakesNumbersFromTextOrFromAListAndAnnouncesThem) {
    const auto material = addEffect("e", "float3 v; int n; bool b;" + technique("Main", "1"));
    const auto v = material->getParameterByName("v");

    EXPECT_TRUE(v->setParameterValue("1 2 3"));
    EXPECT_TRUE(v->setParameterValue("4 five 6"));
    EXPECT_THAT(valuesOf<float>(*v), ElementsAre(4, 2, 3));
    EXPECT_TRUE(v->setParameterValue(std::vector<boost::any>{0.1f, 7.0f}));
    EXPECT_THROW(v->setParameterValue(std::vector<boost::any>{9.0f, 9.0, 9.0f}),
                 boost::bad_any_cast);
    EXPECT_THAT(valuesOf<float>(*v), ElementsAre(0.1f, 7, 3));
    EXPECT_TRUE(material->getParameterByName("n")->setParameterValue("-8"));
    EXPECT_FALSE(material->getParameterByName("b")->setParameterValue("1"));

    EXPECT_THAT(changes.take(), ElementsAre("L_MaterialParameterUpdated: e, v, 1 2 3, float3",
                                            "L_MaterialParameterUpdated: e, v, 4 five 6, float3",
                                            "L_MaterialParameterUpdated: e, v, 0.1 7 3 , float3",
                                            "L_MaterialParameterUpdated: e, n, -8, int"));
}

TEST_F(Material, IsNotBlamedForAnEarlierCgError) {
    const auto material = addEffect("e", "float x;" + technique("Main", "1"));
    cg::cgSetParameter1f(nullptr, 0);
    EXPECT_TRUE(material->getParameterByName("x")->setParameterValue("1"));
}

TEST_F(Material, GivesEachSamplerOfATextureItsOwnStates) {
    // A quarter of the way from the centre of a red texel to that of a blue one.
    saveImage("halves.png", {255, 0, 0}, {0, 0, 255});
    saveImage("swapped.png", {0, 0, 255}, {255, 0, 0});
    const std::string texture = R"(
        texture t < string ResourceName = "halves.png"; string ResourceType = "2D"; >;)";
    const std::string near = R"(
        sampler2D near = sampler_state {
            Texture = <t>; MinFilter = Point; MagFilter = Point; WrapS = Clamp; WrapT = Clamp;
        };)";
    const std::string soft = R"(
        sampler2D soft = sampler_state {
            Texture = <t>; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp;
        };)";
    const std::string unused = R"(
        sampler2D unused = sampler_state { Texture = <t>; MinFilter = Linear; MagFilter = Linear; };)";
    const std::string shade = "float2 at = {0.375, 0.5};\n" +
                              technique("Main", "float4(tex2D(near, at).r, tex2D(soft, at).rb, 1)");

    for (const std::string& samplers :
         {near + soft, soft + near, unused + near + soft, unused + soft + near}) {
        SCOPED_TRACE(samplers);
        manager.clear();
        addEffect("e", texture + samplers + shade);
        // Another material of the effect reads the same file through samplers of its own.
        manager.addMaterial(sceneMaterial("other", "e", {{"t", "halves.png"}}));
        // Bound once before the image has arrived, as the first frames of a document are.
        draw("e");
        finishLoading();
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_THAT(draw("e"), IsColour(1, 0.75f, 0.25f));
            EXPECT_THAT(draw("other"), IsColour(1, 0.75f, 0.25f));
        }

        // Both samplers follow a change of the texture, each with its own states again.
        ASSERT_TRUE(
            manager.getFXMaterial("e")->getParameterByName("t")->setParameterValue("swapped.png"));
        finishLoading();
        EXPECT_THAT(draw("e"), IsColour(0, 0.25f, 0.75f));
        EXPECT_THAT(draw("other"), IsColour(1, 0.75f, 0.25f));
    }
}

TEST_F(Material, GivesEachSamplerOfACubeMapItsOwnStates) {
    // Every face has a red column and a blue one, so that, whichever way a face is turned, the
    // direction below falls a quarter of the way from the centre of one texel to the other.
    for (const char* face : {"negx", "posx", "negy", "posy", "negz", "posz"}) {
        Picture picture(2, 2, {255, 0, 0});
        picture.at(1, 0) = picture.at(1, 1) = {0, 0, 255};
        picture.save((folder / (std::string(face) + "_sky.png")).string());
    }
    addEffect("e", R"(
        texture sky < string ResourceName = "posx_sky.png"; string ResourceType = "Cube"; >;
        samplerCUBE near = sampler_state { Texture = <sky>; MinFilter = Point; MagFilter = Point; };
        samplerCUBE soft = sampler_state { Texture = <sky>; MinFilter = Linear; MagFilter = Linear; };
        float3 towards = {-0.25, 0, 1};
    )" + technique("Main", "float4(abs(texCUBE(near, towards).rb - texCUBE(soft, towards).rb), "
                           "abs(texCUBE(soft, towards).r - texCUBE(soft, towards).b), 1)"));
    finishLoading();
    EXPECT_THAT(draw("e"), IsColour(0.25f, 0.25f, 0.5f));
}

TEST_F(Material, ChangesItsTextureAndCanReturnToItAfterAFailure) {
    saveImage("white.png", {255, 255, 255});
    const auto image = addEffect("e", tinted())->getParameterByName("image");

    EXPECT_TRUE(image->setParameterValue("white.png"));
    EXPECT_FALSE(image->setParameterValue("white.png"));
    EXPECT_THAT(changes.take(),
                ElementsAre("L_MaterialParameterUpdated: e, image, white.png, texture"));

    EXPECT_FALSE(image->setParameterValue("missing.png"));
    EXPECT_EQ(image->getTextureID(), -1);
    EXPECT_TRUE(image->setParameterValue("white.png"));
    finishLoading();
    EXPECT_THAT(draw("e"), IsGrey(1));
}

TEST_F(Material, DrawsWithItsTechnique) {
    addEffect("e", technique("Dark", "0.25") + technique("Light", "0.75"));
    const auto chosen = sceneMaterial("m", "e");
    chosen->setTechnique("Light");
    manager.addMaterial(chosen);
    EXPECT_THAT(draw("m"), IsGrey(0.75f));

    manager.getFXMaterial("m")->setTechnique(0);
    manager.getFXMaterial("m")->setTechnique(2);
    EXPECT_THAT(draw("m"), IsGrey(0.25f));
    EXPECT_THAT(changes.take(), ElementsAre("L_MaterialTechniqueChanged: m, Dark"));
}

TEST_F(Material, KeepsThroughAReloadTheValuesThatStillFitAndTakesTheNewDefaultsOfTheOthers) {
    addEffect("e", "float kept; float retyped; float grown[1]; float unset = 0.5;" +
                       technique("Main", "0"));
    manager.addMaterial(sceneMaterial("m", "e", {{"kept", "0.1"}, {"added", "0.25"}}));
    manager.changeMaterialParameter("m", "kept", "0.5");
    manager.changeMaterialParameter("m", "retyped", "0.5");
    manager.changeMaterialParameter("m", "grown", "0.5");

    reloadEffect("e", "float added; float2 retyped = {1, 1}; float kept; float grown[2] = {0, 2};"
                      "float unset = 0.75;" +
                          technique("Main", "float4(kept, retyped.x, added, unset)"));
    EXPECT_THAT(draw("m"), IsColour(0.5f, 1, 0.25f));
    EXPECT_THAT(valuesOf<float>(*manager.getFXMaterial("m")->getParameterByName("unset")),
                ElementsAre(0.75f));
    EXPECT_THAT(valuesOf<float>(*manager.getFXMaterial("m")->getParameterByName("grown")),
                ElementsAre(0.5f, 2));
}

TEST_F(Material, KeepsItsTextureThroughAReloadAndTakesTheNewSamplerStates) {
    saveImage("halves.png", {255, 0, 0}, {0, 0, 255});
    addEffect("e", tinted())->getParameterByName("image")->setParameterValue("halves.png");
    finishLoading();
    EXPECT_THAT(draw("e"), IsColour(1, 0, 0));

    reloadEffect("e", tinted("", "ClampToEdge"));
    EXPECT_THAT(draw("e"), IsColour(0, 0, 1));
}

} // namespace
} // namespace kestrane::engine::fx
