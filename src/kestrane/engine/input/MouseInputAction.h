#pragma once

#include <kestrane/engine/input/InputCodes.h>

#include <Eigen/Core>
#include <boost/function.hpp>

#include <string>

namespace kestrane::engine::input {

/// What a mouse button does with exactly these modifiers.
///
/// Both callbacks must be set. They run on the input thread, and return true to claim the input.
struct MouseInputAction {
    /// `delta` is the movement since the last input that the action's handler saw.
    using Callback =
        boost::function<bool(Eigen::Vector2i delta, Eigen::Vector2i position, WheelAmounts wheel)>;

    std::string name;
    mouse::Buttons button = mouse::AnyButton;
    keyboard::Modifiers modifiers = keyboard::NoModifier;

    /// Called for every input while the action's condition holds.
    Callback activate;

    /// Called for the first input after that. An action on one of the two conditions, `NoButton`
    /// and `AnyButton`, ends before every input and may then start again.
    Callback deactivate;
};

} // namespace kestrane::engine::input
