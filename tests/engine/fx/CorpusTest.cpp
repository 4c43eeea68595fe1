#include <kestrane/engine/fx/FXSceneEffect.h>

#include <engine/fx/FXTest.h>

#include <Eigen/Geometry>

#include <optional>

namespace kestrane::engine::fx {
namespace {

using Eigen::Matrix4f;
using testing::AnyOf;
using testing::Not;

/// Effects as their authors write them, each in a file of its own beside this test.
const std::string corpus = KESTRANE_SOURCE_DIR "/tests/engine/fx/corpus";

struct Colour {
    float r, g, b;
};

/// A pixel of the frame and the colour that every technique of an effect gives it.
struct Spot {
    int x, y;
    Colour colour;
};

struct Case {
    const char* file;
    Colour centre;
    std::vector<std::pair<std::string, std::string>> values = {};
    std::optional<Spot> elsewhere = {};
    /// Techniques whose centre differs, such as those that light per vertex.
    std::vector<std::pair<std::string, Colour>> otherCentres = {};

    Colour centreOf(const std::string& technique) const {
        for (const auto& [name, colour] : otherCentres)
            if (name == technique)
                return colour;
        return centre;
    }
};

/// A frame of 64 by 64 pixels with the quad drawn over all of it, as its authors' tools draw a
/// plane that faces the camera: the normal towards the eye, texture coordinates from 0 to 1, the
/// tangent along u and the binormal along v, and the skin of one vertex in weights and joints.
/// The quad's centre is the origin of the world, and the eye is 5 units in front of it.
class Corpus : public FXTest {
protected:
    void SetUp() override {
        FXTest::SetUp();
        manager.getIOHandler()->addLocation(corpus);
        writeTextures();
        serveTheCamera();
    }

    void writeTextures() {
        const auto write = [this](const char* name, std::vector<Pixel> texels, int height = 1) {
            Picture picture(int(texels.size()) / height, height);
            for (std::size_t i = 0; i < texels.size(); ++i)
                picture.at(int(i) % picture.width(), int(i) / picture.width()) = texels[i];
            picture.save((folder / name).string());
        };
        write("flat_normal.png", {{128, 128, 255}});
        write("toon_ramp.png", {{40, 40, 40}, {90, 90, 120}, {150, 150, 200}, {255, 200, 100}});
        write("cookie.png", std::vector<Pixel>(16, {255, 255, 255}), 4);
        write("shadow_depth.png", {{255, 255, 255}});
        write("decal.png", {{255, 255, 255}});
        write("leaf.png", {{255, 0, 0, 0}, {255, 255, 255, 255}});
        write("stripes.png", {{255, 0, 0}, {0, 100, 200}});
        // A vertical cross, from the bottom row up: +Z blue, -Z red, the other faces grey.
        const Pixel grey{128, 128, 128}, none{};
        write(
            "sky_cross.png",
            {none, {0, 0, 255}, none, none, grey, none, grey, {255, 0, 0}, grey, none, grey, none},
            4);
    }

    void serveTheCamera() {
        const auto matrix = [](Matrix4f value) {
            return [value](FXMaterialParameter& parameter) {
                cg::cgSetMatrixParameterfc(parameter.getCGparameter(), value.data());
            };
        };
        const Matrix4f identity = Matrix4f::Identity();
        const Matrix4f eye = Eigen::Affine3f(Eigen::Translation3f(0, 0, 5)).matrix();
        const Matrix4f view = eye.inverse();
        // A projection that undoes the view, so that the quad fills the frame as it lies.
        manager.addSemanticHandler(boost::make_shared<Provider>(Provider::Fillers{
            {"world", matrix(identity)},
            {"worldinversetranspose", matrix(identity)},
            {"view", matrix(view)},
            {"viewinverse", matrix(eye)},
            {"worldview", matrix(view)},
            {"worldviewinverse", matrix(eye)},
            {"worldviewinversetranspose", matrix(eye.transpose())},
            {"projection", matrix(eye)},
            {"viewprojection", matrix(identity)},
            {"worldviewprojection", matrix(identity)},
            {"viewportpixelsize",
             [this](FXMaterialParameter& parameter) {
                 cg::cgSetParameter2f(parameter.getCGparameter(), float(width), float(height));
             }},
        }));
    }

    static void drawQuad() {
        glVertexAttrib4f(blendWeights, 0.25f, 0.75f, 0, 0);
        glVertexAttrib4f(blendIndices, 2, 1, 0, 0);
        glMultiTexCoord3f(GL_TEXTURE6, 1, 0, 0);
        glMultiTexCoord3f(GL_TEXTURE7, 0, 1, 0);
        glNormal3f(0, 0, 1);
        glColor4f(1, 1, 1, 1);
        FXTest::drawQuad();
    }

    /// Registers the effect of a case, with its values, and returns its material.
    boost::shared_ptr<FXMaterial> load(const Case& effect) {
        const std::string id = effect.file;
        EXPECT_TRUE(manager.addEffect(id, id, ""));
        EXPECT_TRUE(manager.addMaterial(sceneMaterial(id, id, effect.values)));
        finishLoading();
        EXPECT_THAT(log.take(),
                    Not(AnyOf(HasSubstr("did not validate"), HasSubstr("valid technique"),
                              HasSubstr("[CG_ERROR]"), HasSubstr("[ERROR]"))));
        return manager.getFXMaterial(id);
    }

    std::string listing() const {
        const char* text = cg::cgGetLastListing(manager.getCGContext());
        return text ? text : "";
    }

    static std::vector<cg::CGtechnique> techniquesOf(const FXMaterial& material) {
        std::vector<cg::CGtechnique> techniques;
        const cg::CGeffect effect = material.getFXEffect()->getCGEffect();
        for (cg::CGtechnique t = cgGetFirstTechnique(effect); t; t = cgGetNextTechnique(t))
            techniques.push_back(t);
        return techniques;
    }

    /// Draws the quad in every pass of a technique, on black.
    void drawWith(const std::string& material, cg::CGtechnique technique) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        manager.bindMaterial(material);
        cg::CGpass last = nullptr;
        for (cg::CGpass pass = cgGetFirstPass(technique); pass; pass = cgGetNextPass(pass)) {
            cgSetPassState(last = pass);
            drawQuad();
        }
        cgResetPassState(last);
    }

    /// Draws a frame through a pipeline of one stage. The scene is orange all over.
    void drawThroughStage(const boost::shared_ptr<FXSceneEffect>& stage) {
        FXPipeline pipeline{events};
        pipeline.pushBack(stage);
        pipeline.resize({width, height});
        drawSceneInto(pipeline, boost::make_shared<FXRenderTarget>(Eigen::Vector2i(0, 0)), 1);
        pipeline.render({}, {});
    }

    static constexpr GLuint blendWeights = 1;
    static constexpr GLuint blendIndices = 7;
};

// Expected colours are worked out by hand from each effect's own defaults.
const Case objectEffects[] = {
    // (ambient + lamp 0) times the surface, and lamp 0's highlight; lamp 1 is behind the quad
    {"blinn_two_lamps.cgfx",
     {0.7f, 0.4f, 0.4f},
     {},
     {},
     // lit at the corners, where the highlight is half as bright
     {{"Simple", {0.647f, 0.349f, 0.349f}}}},
    {"bumped_plastic.cgfx", {0.22f, 0.66f, 0.22f}},
    // ambient and half the light on white, and the flat technique's tint
    {"hand_written_gouraud.cgfx", {0.75f, 0.75f, 0.75f}},
    {"chrome_reflection.cgfx", {0, 0, 0.8f}},
    // the view straight through: 90% of what lies behind, red, and 10% reflected, blue
    {"glass.cgfx", {0.9f, 0, 0.1f}},
    // the outline's front faces are culled, and full light reads the ramp's last texel
    {"toon_outline.cgfx", {1, 200 / 255.0f, 100 / 255.0f}},
    // the cookie and the shadow map are white, and the spot shines straight at the quad
    {"spot_shadow.cgfx", {1, 0.9f, 0.6f}, {}, {}, {{"Shadowed", {1, 0.95f, 0.65f}}}},
    // the slope of the wave shades the vertices, and the colour is interpolated between them
    {"wave_flag.cgfx", {0.584f, 0.073f, 0.073f}},
    {"skinned.cgfx",
     {0.4f, 0.6f, 1},
     // joint 0 squashes the quad to a point: only the joints that the vertex names keep it
     {{"Bones", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0  1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"
                "  1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"}}},
    {"checker_procedural.cgfx", {0.9f, 0.9f, 0.2f}, {}, Spot{10, 32, {0.1f, 0.2f, 0.6f}}},
    {"mixed_lights.cgfx", {0.7f, 0.6f, 0.5f}},
    // the leaf's left texel is transparent and cut away
    {"leaf_cutout.cgfx", {0.4f, 1, 0.4f}, {}, Spot{8, 32, {0, 0, 0}}},
    {"profiles_and_states.cgfx", {1, 0.5f, 0.25f}},
    {"lamp_array.cgfx", {0.3f, 0.1f, 0}},
    // saved on Windows: a byte-order mark, CR LF line ends and a comment in Latin-1
    {"vertex_colour_crlf.cgfx", {1, 0.5f, 0.25f}},
    {"sas_lambert.cgfx", {0, 100 / 255.0f * 1.2f, 200 / 255.0f * 1.2f}},
};

TEST_F(Corpus, EffectsCompileValidateEveryTechniqueAndDrawAsTheirAuthorsMeant) {
    for (const Case& effect : objectEffects) {
        SCOPED_TRACE(effect.file);
        const auto material = load(effect);
        ASSERT_TRUE(material && material->getFXEffect());
        const auto techniques = techniquesOf(*material);
        EXPECT_FALSE(techniques.empty());
        for (const cg::CGtechnique technique : techniques) {
            SCOPED_TRACE(cgGetTechniqueName(technique));
            ASSERT_TRUE(cgValidateTechnique(technique)) << listing();
            drawWith(effect.file, technique);
            const Colour centre = effect.centreOf(cgGetTechniqueName(technique));
            EXPECT_THAT(centrePixel(), IsColour(centre.r, centre.g, centre.b, 0.02f));
            if (const auto& spot = effect.elsewhere) {
                EXPECT_THAT(pixelAt(spot->x, spot->y),
                            IsColour(spot->colour.r, spot->colour.g, spot->colour.b, 0.02f));
            }
        }
    }
}

const Case stageEffects[] = {
    // half the scene, and a quarter of the glow of its red, which alone passes the threshold
    {"bloom.cgfx", {0.75f, 0.25f, 0}},
    {"tonemap.cgfx", {0.5f, 1 / 3.0f, 0}},
};

TEST_F(Corpus, PostEffectsValidateEveryTechniqueAndDrawTheSceneAsTheirAuthorsMeant) {
    for (const Case& effect : stageEffects) {
        SCOPED_TRACE(effect.file);
        const auto material = load(effect);
        ASSERT_TRUE(material && material->getFXEffect());
        for (const cg::CGtechnique technique : techniquesOf(*material))
            EXPECT_TRUE(cgValidateTechnique(technique)) << cgGetTechniqueName(technique);

        const auto stage = manager.addSceneEffectInstance(sceneMaterial(effect.file, effect.file));
        ASSERT_TRUE(stage);
        for (unsigned t = 0; t < material->getFXEffect()->getTechniqueCount(); ++t) {
            const std::string name = material->getFXEffect()->getTechniqueNameAt(t);
            SCOPED_TRACE(name);
            stage->getParentMaterial()->setTechnique(t);
            drawThroughStage(stage);
            const Colour centre = effect.centreOf(name);
            EXPECT_THAT(centrePixel(), IsColour(centre.r, centre.g, centre.b, 0.02f));
        }
    }
}

} // namespace
} // namespace kestrane::engine::fx
