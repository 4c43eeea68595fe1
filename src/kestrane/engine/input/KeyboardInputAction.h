#pragma once

#include <kestrane/engine/input/InputCodes.h>

#include <boost/function.hpp>

#include <string>

namespace kestrane::engine::input {

/// What a key does with exactly these modifiers.
///
/// Both callbacks must be set. They run on the input thread, and return true to claim the input.
struct KeyboardInputAction {
    std::string name;
    keyboard::Keys key = keyboard::NoKey;
    keyboard::Modifiers modifiers = keyboard::NoModifier;

    /// Called once when the action starts, and once when it ends.
    boost::function<bool()> activate;
    boost::function<bool()> deactivate;
};

} // namespace kestrane::engine::input
