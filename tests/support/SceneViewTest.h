#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/fx/FXRenderTarget.h>
#include <kestrane/engine/window/Viewport.h>
#include <support/Eventually.h>
#include <support/GLTest.h>
#include <support/SceneBuilding.h>
#include <support/TemporaryFolder.h>

#include <algorithm>
#include <cmath>

namespace kestrane::test {

/// What RenderTest and WindowTest share: a scene, its events, and the viewport that shows it.
///
/// The scene starts with an orthographic camera, "view", that looks down from z = 10 and shows
/// x and y from -4 to 4. The background is black. Build the scene, show() it, and look at it.
class SceneViewTest : public GLTest {
protected:
    using UpdateMode = scene::SceneManager::UpdateMode;

    static constexpr float viewHeight = 8;

    explicit SceneViewTest(UpdateMode mode, int width = 64, int height = 64)
        : GLTest(width, height), updateMode(mode), sceneManager(makeScene(events, mode)),
          root(sceneManager->getRoot()),
          camera(addCamera(sceneManager, "view", {0, 0, 10}, scene::Camera::Type::Orthographic,
                           viewHeight)) {
        listener_.registerHandler(core::event::names::any, [this](core::event::Event event) {
            heard_.with([&](auto& all) { all.push_back(event); });
        });
    }

    /// One frame, with whatever has reached the graph.
    virtual void draw() = 0;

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

    /// Lets go of the event manager. settle() and heard() no longer work.
    void stopListening() { listener_.setEventManager(nullptr); }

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

    const UpdateMode updateMode;
    boost::shared_ptr<core::event::EventManager> events =
        boost::make_shared<core::event::EventManager>(false);
    boost::shared_ptr<scene::SceneManager> sceneManager;
    boost::shared_ptr<scene::Node> root;
    boost::shared_ptr<scene::Camera> camera;

    /// Set by the derived fixture.
    boost::shared_ptr<engine::window::Viewport> viewport;

private:
    std::vector<std::string> payloadsSoFar(const std::string& type) {
        std::vector<std::string> payloads;
        for (const core::event::Event& event : heard_.get())
            if (event.type().getID() == type)
                payloads.push_back(event.data().getData());
        return payloads;
    }

    int marks_ = 0;
    core::utils::Guarded<std::vector<core::event::Event>> heard_;
    core::event::EventBase listener_{events};
};

} // namespace kestrane::test
