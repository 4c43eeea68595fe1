#pragma once

#include <kestrane/core/system/FileSystemIO.h>
#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/FXPipeline.h>
#include <kestrane/engine/scenegraph/RenderSceneGraph.h>
#include <kestrane/engine/window/LayoutSingle.h>
#include <support/SceneViewTest.h>

namespace kestrane::test {

/// The engine's light array, as an effect declares it: `count` lights in `lights`.
inline const std::string lightArray = R"(
    struct LightData {
        float4 position; float4 direction; float4 color;
        float constantAttenuation; float linearAttenuation; float quadraticAttenuation;
        float spotExponent; float spotCutoffAngle;
        bool hasShadowMap; float4x4 lightMatrix; sampler2D shadowMap;
    };
    int count : LightCount;
    LightData lights[8] : LightArray;
)";

/// A test that draws a scene through a graph and a layout, put together as a window does it.
class RenderTest : public SceneViewTest {
protected:
    explicit RenderTest(UpdateMode mode = UpdateMode::Manual) : SceneViewTest(mode) {
        viewport = layout->getViewport(0);
        EXPECT_TRUE(fxManager->init());
        fxManager->setIOHandler(boost::make_shared<core::system::FileSystemIO>(data.path()));
        layout->init();
        layout->resize({width, height});
        viewport->setClearColor({0, 0, 0, 1});
    }

    /// Attaches the scene, with its post-processing and its first camera, and draws it.
    void show() {
        settle();
        sceneManager->addSceneController(graph);
        const auto pipeline = boost::make_shared<engine::fx::FXPipeline>(events);
        for (const auto& material : stages)
            pipeline->pushBack(fxManager->addSceneEffectInstance(material));
        graph->setFXPipeline(pipeline);
        layout->setRenderScene(graph);
        if (const auto first = graph->getCameraAt(0))
            events->triggerEvent(core::event::names::activeCamera, first->getCameraInstanceID());
        commit();
    }

    /// Lets a scene without an update thread pass its edits on, and draws them.
    void commit() {
        settle();
        if (updateMode == UpdateMode::Manual)
            sceneManager->update({});
        settle();
        draw();
    }

    void draw() override {
        graph->update();
        if (const auto gizmos = layout->getGizmoRenderScene())
            gizmos->update();
        layout->update();
        layout->render();
    }

    boost::shared_ptr<engine::fx::FXManager> fxManager =
        boost::make_shared<engine::fx::FXManager>(events);
    boost::shared_ptr<engine::scenegraph::RenderSceneGraph> graph =
        boost::make_shared<engine::scenegraph::RenderSceneGraph>(events, fxManager, "Window");
    boost::shared_ptr<engine::window::LayoutSingle> layout =
        boost::make_shared<engine::window::LayoutSingle>(events, graph);

    /// The materials of the post-processing stages that show() sets up.
    std::vector<boost::shared_ptr<scene::Material>> stages;
};

} // namespace kestrane::test
