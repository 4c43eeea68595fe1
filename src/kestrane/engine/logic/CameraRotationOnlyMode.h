#pragma once

#include <kestrane/engine/logic/CameraModeBase.h>

namespace kestrane::engine::logic {

/// Looks round from where the camera stands. The left and right buttons turn it, and the wheel sets
/// its field of view between 20 and 60 degrees.
///
/// The actions need no modifier, so no click selects. The handler's settings are not used.
class KESTRANE_ENGINE_API CameraRotationOnlyMode : public CameraModeBase {
public:
    void attach(boost::shared_ptr<CameraInputHandler> handler) override;
    bool update(boost::posix_time::time_duration elapsed) override;

    /// In radians, about the camera's own x axis and its parent's y and z axes.
    void rotate(float x, float y, float z, float speed) override;

    /// Does nothing.
    void translate(float x, float y, float z, float speed) override;

protected:
    bool helperMouseZoom(input::WheelAmounts wheel);
};

} // namespace kestrane::engine::logic
