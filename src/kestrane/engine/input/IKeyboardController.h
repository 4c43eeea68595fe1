#pragma once

#include <kestrane/engine/Export.h>

namespace kestrane::engine::input {

/// Takes the host's keyboard input. InputCodes.h has the codes.
class KESTRANE_ENGINE_API IKeyboardController {
public:
    /// A key of 0 reports a change of the modifiers alone.
    virtual bool KeyDown(unsigned key, unsigned modifiers) = 0;
    virtual bool KeyUp(unsigned key, unsigned modifiers) = 0;

protected:
    ~IKeyboardController() = default;
};

} // namespace kestrane::engine::input
