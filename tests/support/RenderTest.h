#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/system/FileSystemIO.h>
#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/FXPipeline.h>
#include <kestrane/engine/scenegraph/RenderSceneGraph.h>
#include <kestrane/engine/window/LayoutSingle.h>
#include <kestrane/engine/window/Viewport.h>
#include <support/Eventually.h>
#include <support/GLTest.h>
#include <support/SceneBuilding.h>
#include <support/TemporaryFolder.h>

#include <algorithm>
#include <cmath>

namespace kestrane::test {

/// A test that draws a scene through a graph and a layout, put together as a window does it.
///
/// The scene starts with an orthographic camera, "view", that looks down from z = 10 and shows
/// x and y from -4 to 4. The background is black. Build the scene, show() it, and look at it.
class RenderTest : public GLTest {
protected:
    using UpdateMode = scene::SceneManager::UpdateMode;

    static constexpr float viewHeight = 8;

    explicit RenderTest(UpdateMode mode = UpdateMode::Manual)
        : sceneManager(makeScene(events, mode)), root(sceneManager->getRoot()),
          camera(addCamera(sceneManager, "view", {0, 0, 10}, scene::Camera::Type::Orthographic,
                           viewHeight)),
          mode_(mode) {
        EXPECT_TRUE(fxManager->init());
        fxManager->setIOHandler(boost::make_shared<core::system::FileSystemIO>(data.path()));
        layout->init();
        layout->resize({width, height});
        viewport->setClearColor({0, 0, 0, 1});
        listener_.registerHandler(core::event::names::any, [this](core::event::Event event) {
            heard_.with([&](auto& all) { all.push_back(event); });
        });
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
        if (mode_ == UpdateMode::Manual)
            sceneManager->update({});
        settle();
        draw();
    }

    /// One frame, with whatever has reached the graph.
    void draw() {
        graph->update();
        if (const auto gizmos = layout->getGizmoRenderScene())
            gizmos->update();
        layout->update();
        layout->render();
    }

    /// Draws frames until `condition` holds.
    template <typename Condition>
    [[nodiscard]] bool drawUntil(Condition condition) {
        return eventually([&] {
            draw();
            return condition();
        });
    }

    /// Waits until every event raised so far has been handled.
    void settle() {
        const std::string mark = std::to_string(++marks_);
        events->triggerEvent("Mark", mark);
        ASSERT_TRUE(eventually([&] {
            const auto marks = payloadsSoFar("Mark");
            return !marks.empty() && marks.back() == mark;
        }));
    }

    /// The payloads of all the events of a type that have been raised.
    std::vector<std::string> heard(const std::string& type) {
        settle();
        return payloadsSoFar(type);
    }

    /// What the layout drew last.
    Picture frame() override {
        const auto target = viewport->getColorRenderTarget();
        return target->isTexture() ? Picture::ofTexture(target->getTextureID()) : GLTest::frame();
    }

    /// The pixel at which the camera "view", where it starts, sees a point.
    Eigen::Vector2i pixelOf(float x, float y) const {
        const Eigen::Vector2f size = viewport->getSize().cast<float>();
        const Eigen::Vector2f pixel = size / 2 + Eigen::Vector2f(x, y) * size.y() / viewHeight;
        return pixel.array().floor().cast<int>();
    }

    Pixel colourAt(float x, float y) { return pixelAt(pixelOf(x, y).x(), pixelOf(x, y).y()); }

    /// How many pixels of the frame match.
    long countOf(const testing::Matcher<Pixel>& colour) {
        const Picture picture = frame();
        return std::count_if(picture.pixels().begin(), picture.pixels().end(),
                             [&](Pixel pixel) { return colour.Matches(pixel); });
    }

    /// Adds a square that faces the camera, in one colour such as "1 0 0 1".
    boost::shared_ptr<scene::Node> addSquare(const std::string& id, const std::string& rgba,
                                             const Eigen::Vector3f& position, float halfSize = 1) {
        const auto node =
            makeShape(id, makeQuad(id, halfSize), addMaterial(*sceneManager, id, rgba), position);
        root->addNode(node);
        return node;
    }

    /// Adds an effect with this text, and a material of it. Both have the ID `id`.
    boost::shared_ptr<scene::Material> addEffect(const std::string& id, const std::string& text) {
        data.write(id + ".cgfx", text);
        return addEffectMaterial(*sceneManager, id, id + ".cgfx");
    }

    /// The effect manager's data folder.
    TemporaryFolder data;

    boost::shared_ptr<core::event::EventManager> events =
        boost::make_shared<core::event::EventManager>(false);
    boost::shared_ptr<engine::fx::FXManager> fxManager =
        boost::make_shared<engine::fx::FXManager>(events);
    boost::shared_ptr<engine::scenegraph::RenderSceneGraph> graph =
        boost::make_shared<engine::scenegraph::RenderSceneGraph>(events, fxManager, "Window");
    boost::shared_ptr<engine::window::LayoutSingle> layout =
        boost::make_shared<engine::window::LayoutSingle>(events, graph);
    boost::shared_ptr<engine::window::Viewport> viewport = layout->getViewport(0);

    boost::shared_ptr<scene::SceneManager> sceneManager;
    boost::shared_ptr<scene::Node> root;
    boost::shared_ptr<scene::Camera> camera;

    /// The materials of the post-processing stages that show() sets up.
    std::vector<boost::shared_ptr<scene::Material>> stages;

private:
    std::vector<std::string> payloadsSoFar(const std::string& type) {
        std::vector<std::string> payloads;
        for (const core::event::Event& event : heard_.get())
            if (event.type().getID() == type)
                payloads.push_back(event.data().getData());
        return payloads;
    }

    const UpdateMode mode_;
    int marks_ = 0;
    core::utils::Guarded<std::vector<core::event::Event>> heard_;
    core::event::EventBase listener_{events};
};

} // namespace kestrane::test
