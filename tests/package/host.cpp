#include <kestrane/collada/COLLADAReader.h>
#include <kestrane/engine/fx/FXRenderTarget.h>
#include <kestrane/engine/window/ILayout.h>
#include <kestrane/engine/window/Viewport.h>
#include <kestrane/engine/window/Window.h>
#include <kestrane/scene/SceneManager.h>

#include <GLFW/glfw3.h>
#include <boost/make_shared.hpp>

using namespace kestrane;

int main(int argc, char** argv) {
    auto events = boost::make_shared<core::event::EventManager>(/*networked=*/false);
    auto scene = boost::make_shared<scene::SceneManager>(events);
    if (argc != 2 || !collada::COLLADAReader(argv[1]).loadScene(scene) || !glfwInit())
        return 1;
    GLFWwindow* surface = glfwCreateWindow(960, 540, "My host", nullptr, nullptr);
    if (!surface)
        return 1;
    glfwMakeContextCurrent(surface);

    engine::window::Window window(events, "Main");
    window.init();
    window.attach(scene);
    auto viewport = window.getLayout()->getViewport(0);
    viewport->setRenderTargets(
        boost::make_shared<engine::fx::FXRenderTarget>(Eigen::Vector2i(0, 0)),
        nullptr); // straight to the screen

    while (!glfwWindowShouldClose(surface) && !glfwGetKey(surface, GLFW_KEY_ESCAPE)) {
        Eigen::Vector2i size;
        glfwGetFramebufferSize(surface, &size.x(), &size.y());
        window.resize(size);
        window.update();
        window.render();
        glfwSwapBuffers(surface);
        glfwPollEvents();
    }
}
