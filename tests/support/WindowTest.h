#pragma once

#include <kestrane/core/system/FileSystemIO.h>
#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/logic/LogicManager.h>
#include <kestrane/engine/window/Window.h>
#include <support/SceneViewTest.h>

#include <atomic>

namespace kestrane::test {

namespace keyboard = engine::input::keyboard;
namespace mouse = engine::input::mouse;

/// A test that drives a real window as a host does, by default with the scene's own thread running.
///
/// Each of the mouse operations waits until all that follows from it has been drawn.
class WindowTest : public SceneViewTest {
protected:
    explicit WindowTest(UpdateMode mode = UpdateMode::Threaded, int width = 128, int height = 128)
        : SceneViewTest(mode, width, height) {
        viewport = open(*window);
    }

    ~WindowTest() override { viewport.reset(); }

    /// Makes a window ready to be given a scene, and returns its viewport.
    boost::shared_ptr<engine::window::Viewport> open(engine::window::Window& opened) {
        opened.init();
        opened.getFXManager()->setIOHandler(
            boost::make_shared<core::system::FileSystemIO>(data.path()));
        opened.resize({width, height});
        const auto view = opened.getLayout()->getViewport(0);
        view->setClearColor({0, 0, 0, 1});
        return view;
    }

    /// Attaches the scene and draws it.
    void show() {
        window->attach(sceneManager);
        catchUp();
    }

    void draw() override {
        window->update();
        window->render();
    }

    /// Waits for one whole update of the scene. A scene without a thread is given one of 10 ms.
    void tick() {
        if (updateMode == UpdateMode::Manual) {
            sceneManager->update(boost::posix_time::milliseconds(10));
            return;
        }
        const auto counter = boost::make_shared<UpdateCounter>();
        sceneManager->addSceneController(counter);
        EXPECT_TRUE(eventually([&] { return counter->updates > 0; }));
        sceneManager->removeSceneController(counter);
        // The update ends, with its "SyncScene", before it lets go of the lock.
        const scene::SceneLock lock(*sceneManager);
    }

    /// Lets an input or an edit run its course through all the threads, and draws the outcome.
    void catchUp() {
        // The longest course: a gizmo pick misses, a scene pick selects, and the gizmo follows.
        constexpr int rounds = 3;
        for (int round = 0; round < rounds; ++round) {
            draw();
            settle();
            tick();
            settle();
        }
        draw();
    }

    /// Raises an event, as a host's own controls would.
    void raise(const std::string& type, const std::string& payload) {
        events->triggerEvent(type, payload);
        catchUp();
    }

    void moveTo(const Eigen::Vector2i& pixel, keyboard::Modifiers held = keyboard::NoModifier) {
        logic->MouseMove(pixel.x(), pixel.y(), held);
        catchUp();
    }

    /// Brings the pointer to `pixel` first, as a real mouse does.
    void press(const Eigen::Vector2i& pixel, mouse::Buttons button = mouse::Left,
               keyboard::Modifiers held = keyboard::NoModifier) {
        moveTo(pixel, held);
        logic->MouseButtonDown(button, pixel.x(), pixel.y(), held);
        catchUp();
    }

    /// Where the pointer is.
    void release(mouse::Buttons button = mouse::Left,
                 keyboard::Modifiers held = keyboard::NoModifier) {
        const Eigen::Vector2i pixel = logic->getMousePosition();
        logic->MouseButtonUp(button, pixel.x(), pixel.y(), held);
        catchUp();
    }

    void click(const Eigen::Vector2i& pixel) {
        press(pixel);
        release();
    }

    /// In one movement.
    void drag(const Eigen::Vector2i& from, const Eigen::Vector2i& to,
              mouse::Buttons button = mouse::Left,
              keyboard::Modifiers held = keyboard::NoModifier) {
        press(from, button, held);
        moveTo(to, held);
        release(button, held);
    }

    /// The pixel at which the present camera sees a point of the world.
    Eigen::Vector2i pixelShowing(const Eigen::Vector3f& point) const {
        const Eigen::Array2f device = viewport->getCamera()->project(point).head<2>();
        return ((device + 1) / 2 * viewport->getSize().cast<float>().array()).floor().cast<int>();
    }

    std::unique_ptr<engine::window::Window> window =
        std::make_unique<engine::window::Window>(events, "Test");
    boost::shared_ptr<engine::logic::LogicManager> logic = window->getLogicManager();

private:
    struct UpdateCounter final : scene::ISceneController {
        bool isReadOnly() override { return true; }
        void attach(boost::shared_ptr<scene::SceneManager>) override {}
        bool update(boost::posix_time::time_duration) override {
            ++updates;
            return false;
        }

        std::atomic<int> updates{0};
    };
};

} // namespace kestrane::test
