#pragma once

#include <kestrane/engine/Export.h>
#include <kestrane/engine/input/InputCodes.h>

namespace kestrane::engine::input {

/// Takes the host's mouse input. Positions are in pixels, from the bottom left of the window.
class KESTRANE_ENGINE_API IMouseController {
public:
    virtual bool MouseButtonDown(mouse::Buttons button, int x, int y,
                                 keyboard::Modifiers modifiers) = 0;
    virtual bool MouseButtonUp(mouse::Buttons button, int x, int y,
                               keyboard::Modifiers modifiers) = 0;
    virtual bool MouseMove(int x, int y, keyboard::Modifiers modifiers) = 0;

    /// The usual wheel has the index 0, and `amount` counts its steps.
    virtual bool MouseWheel(int wheel, int amount, int x, int y, keyboard::Modifiers modifiers) = 0;

protected:
    ~IMouseController() = default;
};

} // namespace kestrane::engine::input
