#include "Input.h"

#include <GLFW/glfw3.h>

#include <array>
#include <cmath>

namespace kestrane::viewer {

namespace keyboard = engine::input::keyboard;
namespace mouse = engine::input::mouse;

namespace {

/// By GLFW's numbers.
constexpr std::array buttons{mouse::Left, mouse::Right, mouse::Middle};

/// Both give printable keys their character code. The engine has no use for the others.
unsigned engineKey(int key) {
    return key >= GLFW_KEY_SPACE && key <= GLFW_KEY_GRAVE_ACCENT ? key : 0;
}

} // namespace

template <auto handler, typename... Arguments>
void Input::forward(GLFWwindow* window, Arguments... arguments) {
    if (auto* input = static_cast<Input*>(glfwGetWindowUserPointer(window)))
        (input->*handler)(arguments...);
}

Input::Input(GLFWwindow* window, engine::logic::LogicManager& logic, Controls& controls)
    : window_(window), logic_(logic), controls_(controls) {
    glfwSetWindowUserPointer(window, this);
    glfwSetKeyCallback(window, forward<&Input::onKey>);
    glfwSetMouseButtonCallback(window, forward<&Input::onButton>);
    glfwSetCursorPosCallback(window, forward<&Input::onMove>);
    glfwSetScrollCallback(window, forward<&Input::onScroll>);

    // The window may have opened under a pointer that then clicks without moving.
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    onMove(x, y);
}

Input::~Input() {
    glfwSetWindowUserPointer(window_, nullptr);
}

void Input::onKey(int key, int, int action, int glfwModifiers) {
    if (action == GLFW_RELEASE)
        logic_.KeyUp(engineKey(key), modifiers());
    else if (key == GLFW_KEY_ESCAPE)
        glfwSetWindowShouldClose(window_, GLFW_TRUE);
    else if (action == GLFW_PRESS && !controls_.press(key, glfwModifiers & GLFW_MOD_CONTROL))
        logic_.KeyDown(engineKey(key), modifiers());
}

void Input::onButton(int button, int action, int) {
    if (static_cast<std::size_t>(button) >= buttons.size())
        return;
    if (action == GLFW_PRESS)
        logic_.MouseButtonDown(buttons[button], pointer_.x(), pointer_.y(), modifiers());
    else
        logic_.MouseButtonUp(buttons[button], pointer_.x(), pointer_.y(), modifiers());
}

void Input::onMove(double x, double y) {
    Eigen::Vector2i points, pixels;
    glfwGetWindowSize(window_, &points.x(), &points.y());
    glfwGetFramebufferSize(window_, &pixels.x(), &pixels.y());
    if (points.minCoeff() <= 0)
        return;
    pointer_ = {static_cast<int>(std::floor(x * pixels.x() / points.x())),
                pixels.y() - 1 - static_cast<int>(std::floor(y * pixels.y() / points.y()))};
    logic_.MouseMove(pointer_.x(), pointer_.y(), modifiers());
}

void Input::onScroll(double, double steps) {
    double whole = 0;
    unspentScroll_ = std::modf(unspentScroll_ + steps, &whole);
    if (whole != 0)
        logic_.MouseWheel(0, static_cast<int>(whole), pointer_.x(), pointer_.y(), modifiers());
}

// GLFW's own modifier bits are those from before the event, and moves come without any.
keyboard::Modifiers Input::modifiers() const {
    const auto held = [this](int left, int right, keyboard::Modifiers modifier) {
        return glfwGetKey(window_, left) || glfwGetKey(window_, right) ? modifier
                                                                       : keyboard::NoModifier;
    };
    return static_cast<keyboard::Modifiers>(
        held(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT, keyboard::Shift) |
        held(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL, keyboard::Control));
}

} // namespace kestrane::viewer
