#pragma once

#include <kestrane/engine/Export.h>

#include <boost/date_time/posix_time/posix_time_duration.hpp>
#include <boost/shared_ptr.hpp>

namespace kestrane::engine::logic {

class CameraInputHandler;

/// One way of steering the active camera. Made by the host, and owned by a camera input handler.
class KESTRANE_ENGINE_API ICameraMode {
public:
    /// Registers the mode's input actions with `handler`, which it must hold only weakly.
    virtual void attach(boost::shared_ptr<CameraInputHandler> handler) = 0;
    virtual void detach() = 0;

    /// Applies what the actions have gathered. True if there was anything. Scene-update thread.
    virtual bool update(boost::posix_time::time_duration elapsed) = 0;

    /// Turn and move the camera by x, y and z times `speed`. Their meaning is up to the mode.
    virtual void rotate(float x, float y, float z, float speed) = 0;
    virtual void translate(float x, float y, float z, float speed) = 0;

protected:
    ~ICameraMode() = default;
};

} // namespace kestrane::engine::logic
