#pragma once

#include <kestrane/engine/logic/CameraModeBase.h>

namespace kestrane::engine::logic {

/// Free flight. W, S, A, D, E and Q move the camera while they are held, and I, K, J, L, U and O
/// turn it; Shift doubles the pace. With Control, the mouse turns, pans and zooms.
class KESTRANE_ENGINE_API CameraFlyMode : public CameraModeBase {
public:
    CameraFlyMode() = default;
    CameraFlyMode(const CameraFlyMode&) = delete;
    CameraFlyMode& operator=(const CameraFlyMode&) = delete;

    /// Starts from no held keys.
    void attach(boost::shared_ptr<CameraInputHandler> handler) override;

    /// A held key makes one step of the handler's speed in every 10 ms.
    bool update(boost::posix_time::time_duration elapsed) override;

    /// In radians, about the camera's own x axis and its parent's y and z axes.
    void rotate(float x, float y, float z, float speed) override;

    /// Along the camera's own axes. An orthographic camera takes z off its height instead.
    void translate(float x, float y, float z, float speed) override;

protected:
    /// A key adds its direction when it goes down, and the opposite when it comes up.
    bool helperTranslate(Eigen::Vector3f direction);
    bool helperRotate(Eigen::Vector3f direction);

    bool helperMouseZoomWheel(input::WheelAmounts wheel);

private:
    /// Rotations are kept as for a scene with Y up, so that they cancel even if the axis changes.
    struct HeldKeys {
        Eigen::Vector3f translation{0, 0, 0};
        Eigen::Vector3f rotation{0, 0, 0};
    };

    void addKeyActions(CameraInputHandler& handler);

    core::utils::Guarded<HeldKeys> heldKeys_;
};

} // namespace kestrane::engine::logic
