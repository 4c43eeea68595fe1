#include "Desktop.h"

#include "Document.h"
#include "Input.h"

#include <kestrane/scene/SceneManager.h>

#include <GLFW/glfw3.h>

namespace kestrane::viewer {

namespace {

/// A GLFW window, whose GL context is current for as long as it lives.
class DesktopWindow {
public:
    explicit DesktopWindow(const Eigen::Vector2i& size) {
        if (glfwInit()) {
            // With alpha, a compositor would let the desktop shine through the picture.
            glfwWindowHint(GLFW_ALPHA_BITS, 0);
            handle_ = glfwCreateWindow(size.x(), size.y(), "Kestrane", nullptr, nullptr);
        }
        if (!handle_)
            fail();
        glfwMakeContextCurrent(handle_);
        glfwSwapInterval(1);
    }

    // glfwTerminate would unload the GL driver, whose own allocations LeakSanitizer would then
    // report, unnamed, as ours. The process ends soon after, and that frees it all.
    ~DesktopWindow() { glfwDestroyWindow(handle_); }

    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    GLFWwindow* handle() const { return handle_; }

    Eigen::Vector2i sizeInPixels() const {
        Eigen::Vector2i size;
        glfwGetFramebufferSize(handle_, &size.x(), &size.y());
        return size;
    }

    void setTitle(std::string title) {
        if (title != title_)
            glfwSetWindowTitle(handle_, title.c_str());
        title_ = std::move(title);
    }

private:
    [[noreturn]] static void fail() {
        const char* reason = nullptr;
        glfwGetError(&reason);
        const std::runtime_error error(std::string("cannot open a window with OpenGL: ") +
                                       (reason ? reason : "no reason given"));
        glfwTerminate();
        throw error;
    }

    GLFWwindow* handle_ = nullptr;
    std::string title_;
};

void showFrame(DesktopWindow& desktop, View& view) {
    if (const Eigen::Vector2i size = desktop.sizeInPixels(); size != view.viewport().getSize())
        view.window().resize(size);
    view.draw();
    view.present();
    glfwSwapBuffers(desktop.handle());
}

} // namespace

void runOnDesktop(const Options& options) {
    const auto scene = loadDocument(options.document);
    DesktopWindow desktop(options.size);
    Status status(scene->getEventManager());
    View view(scene, options);
    Controls controls(view, status, options);
    const Input input(desktop.handle(), *view.window().getLogicManager(), controls);

    const std::string name = options.document.filename().string();
    view.awaitCamera();
    while (!glfwWindowShouldClose(desktop.handle())) {
        showFrame(desktop, view);
        desktop.setTitle("Kestrane: " + name + " | " + controls.text() + status.text());
        if (glfwGetWindowAttrib(desktop.handle(), GLFW_ICONIFIED))
            glfwWaitEvents();
        else
            glfwPollEvents();
    }
}

} // namespace kestrane::viewer
