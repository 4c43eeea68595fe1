#pragma once

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/FXPipeline.h>
#include <kestrane/engine/resource/GLObject.h>
#include <kestrane/scene/shading/Material.h>
#include <kestrane/scene/shading/MaterialParameter.h>

#include <support/CapturedStream.h>
#include <support/EventRecorder.h>
#include <support/GLTest.h>
#include <support/SceneBuilding.h>
#include <support/TemporaryFolder.h>

#include <boost/make_shared.hpp>

#include <functional>
#include <map>

namespace kestrane::engine::fx {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
namespace names = core::event::names;

/// Serves each of its semantics with a function.
struct Provider : ISemantic {
    using Fillers = std::map<std::string, std::function<void(FXMaterialParameter&)>>;

    explicit Provider(Fillers fillers) : fillers(std::move(fillers)) {}
    virtual ~Provider() = default;

    std::vector<std::string> getKnownSemantics() override {
        std::vector<std::string> semantics;
        for (const auto& [semantic, fill] : fillers)
            semantics.push_back(semantic);
        return semantics;
    }

    bool handle(FXMaterialParameter* parameter, std::string semantic) override {
        fillers.at(semantic)(*parameter);
        return true;
    }

    Fillers fillers;
};

/// An initialised effect manager whose only data folder is empty.
class FXTest : public GLTest {
protected:
    using Values = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override {
        ASSERT_TRUE(manager.init());
        // Files of the same names in the user's data folders, or in one where the tests run, must
        // not stand in for those that a test writes.
        const auto files = manager.getIOHandler();
        for (const auto& location : std::vector(files->getLocations()))
            files->removeLocation(location);
        files->addLocation(folder.path());
        log.take();
    }

    /// The text of a technique that colours a quad by an expression, which may use `uv`.
    static std::string technique(const std::string& name, const std::string& colour) {
        return "float4 shade" + name + "(float2 uv : TEXCOORD0) : COLOR { return " + colour +
               "; }\ntechnique " + name + " { pass { FragmentProgram = compile arbfp1 shade" +
               name + "(); } }\n";
    }

    /// Writes and registers the effect `id`, and a material of the same ID.
    boost::shared_ptr<FXMaterial> addEffect(const std::string& id, const std::string& code) {
        folder.write(id + ".cgfx", code);
        EXPECT_TRUE(manager.addEffect(id, id + ".cgfx", ""));
        EXPECT_TRUE(manager.addMaterial(id, id));
        return manager.getFXMaterial(id);
    }

    void reloadEffect(const std::string& id, const std::string& code) {
        folder.write(id + ".cgfx", code);
        EXPECT_TRUE(manager.reloadEffect(id));
        manager.update();
    }

    static boost::shared_ptr<scene::Material>
    sceneMaterial(const std::string& id, const std::string& effect, const Values& values = {}) {
        return makeMaterial(id, effect, values);
    }

    void finishLoading() {
        EXPECT_TRUE(eventually([this] {
            manager.update();
            return !manager.getResourceManager()->isLoading();
        }));
    }

    static void drawQuad() {
        glBegin(GL_QUADS);
        for (const auto& [s, t] : {std::pair{0.0f, 0.0f}, {1, 0}, {1, 1}, {0, 1}}) {
            glTexCoord2f(s, t);
            glVertex2f(2 * s - 1, 2 * t - 1);
        }
        glEnd();
    }

    /// Fills a black frame with a material, and returns the pixel in its centre.
    Pixel draw(const std::string& material) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        manager.bindMaterial(material);
        manager.shade(std::vector<boost::function<void()>>{drawQuad});
        return centrePixel();
    }

    /// Draws an orange scene from the left edge to `right`, in device coordinates, into the inputs
    /// of `pipeline`, as a viewport does, with `output` as where the pipeline draws to.
    void drawSceneInto(FXPipeline& pipeline, const boost::shared_ptr<FXRenderTarget>& output,
                       float right) {
        output->resize({width, height});
        pipeline.update();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.name());
        pipeline.clearCrossRTs();
        pipeline.setOutputs({output});

        const FXRenderTargets inputs = pipeline.getInputs();
        for (const auto& input : inputs)
            input->attach();
        inputs.front()->setupViewport();
        glColor3f(1, 0.5f, 0);
        glRectf(-1, -1, right, 1);
        for (const auto& input : inputs)
            input->detach();
    }

    TemporaryFolder folder;
    CapturedStream log;
    boost::shared_ptr<core::event::EventManager> events =
        boost::make_shared<core::event::EventManager>(false);
    FXManager manager{events};
    const resource::GLFramebuffer framebuffer = resource::GLFramebuffer::create();
};

} // namespace kestrane::engine::fx
