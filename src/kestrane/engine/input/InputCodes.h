#pragma once

#include <map>

// The host's codes pass through unchanged, so each of these enumerations may hold any number.

namespace kestrane::engine::input {

namespace keyboard {

/// A letter is the code of its upper-case character, as in `Keys('W')`.
enum Keys : unsigned { NoKey = 0 };

/// Bit flags. An action compares the whole word, so any further flag keeps it from firing.
enum Modifiers : int { NoModifier = 0, Shift = 0x02000000, Control = 0x04000000 };

} // namespace keyboard

namespace mouse {

enum Buttons : int {
    AnyButton = 0, ///< For actions only: the condition that some button is down.
    Left = 1,
    Right = 2,
    Middle = 4,
    Wheel = 8,     ///< Down while a turn of the wheel is dispatched.
    NoButton = 16, ///< For actions only: the condition that no button is down.
};

} // namespace mouse

/// True for what is down. What is missing is up.
using KeyStates = std::map<keyboard::Keys, bool>;
using ButtonStates = std::map<mouse::Buttons, bool>;

/// How far each wheel was turned, by its index.
using WheelAmounts = std::map<int, int>;

} // namespace kestrane::engine::input
