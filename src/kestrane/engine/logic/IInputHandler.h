#pragma once

#include <kestrane/engine/Export.h>
#include <kestrane/engine/input/InputCodes.h>

#include <Eigen/Core>
#include <boost/date_time/posix_time/posix_time_duration.hpp>

namespace kestrane::engine::logic {

/// One link in a logic manager's chain of input handlers.
class KESTRANE_ENGINE_API IInputHandler {
public:
    /// The logic manager has been given a scene. Never overlaps update().
    virtual void attach() = 0;

    /// The state after an input. True keeps it from the rest of the chain. Input thread.
    virtual bool processEvent(input::KeyStates& keys, int& modifiers, input::ButtonStates buttons,
                              Eigen::Vector2i& position, input::WheelAmounts wheel) = 0;

    /// Applies what has gathered to the scene. True if anything changed. Scene-update thread.
    virtual bool update(boost::posix_time::time_duration elapsed) = 0;

protected:
    ~IInputHandler() = default;
};

} // namespace kestrane::engine::logic
