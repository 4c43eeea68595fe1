#pragma once

#include "Controls.h"

#include <kestrane/engine/logic/LogicManager.h>

struct GLFWwindow;

namespace kestrane::viewer {

/// Passes the input of a GLFW window on, in the engine's codes, for as long as it lives.
///
/// The viewer's own keys go to the controls instead.
class Input {
public:
    Input(GLFWwindow* window, engine::logic::LogicManager& logic, Controls& controls);
    ~Input();

    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

private:
    /// Stands between GLFW and one of the handlers below.
    template <auto handler, typename... Arguments>
    static void forward(GLFWwindow* window, Arguments... arguments);

    void onKey(int key, int scancode, int action, int glfwModifiers);
    void onButton(int button, int action, int glfwModifiers);
    void onMove(double x, double y);
    void onScroll(double sideways, double steps);

    engine::input::keyboard::Modifiers modifiers() const;

    GLFWwindow* window_;
    engine::logic::LogicManager& logic_;
    Controls& controls_;

    /// In framebuffer pixels from the bottom left.
    Eigen::Vector2i pointer_{0, 0};

    /// A touchpad scrolls by fractions of a step.
    double unspentScroll_ = 0;
};

} // namespace kestrane::viewer
