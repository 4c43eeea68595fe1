#pragma once

#include <kestrane/engine/logic/CameraModeBase.h>

namespace kestrane::engine::logic {

/// Circles a pivot: the centre of the selected node, or of the last one, shifted by the pans since
/// it was selected. With Control, the mouse turns, pans and zooms.
class KESTRANE_ENGINE_API CameraOrbitMode : public CameraModeBase {
public:
    /// The new actions need Control, even in presentation mode.
    void attach(boost::shared_ptr<CameraInputHandler> handler) override;

    bool update(boost::posix_time::time_duration elapsed) override;

    /// Round the pivot in radians, x about the camera's own x axis and y about the up axis. The
    /// camera then looks at the pivot. z is not used.
    void rotate(float x, float y, float z, float speed) override;

    /// Along the camera's own axes. An orthographic camera takes z off its height instead.
    void translate(float x, float y, float z, float speed) override;

    /// In presentation mode the mouse needs no modifier, pans only vertically, and cannot bring the
    /// camera within its near distance of the selection. Input thread, once the mode is installed.
    void setPresentationMode(bool on);

    /// Whether a sphere round the centre of `cameraNode` touches the box of `node`.
    static bool detectCameraNodeCollision(boost::shared_ptr<scene::Node> cameraNode, float radius,
                                          boost::shared_ptr<scene::Node> node);

protected:
    bool helperMouseZoomWheel(input::WheelAmounts wheel);

private:
    void followSelection();
    void refreshCentre();
    Eigen::Vector3f pivot(scene::UpAxis upAxis) const;
    bool isTooClose(const boost::shared_ptr<scene::Node>& cameraNode) const;

    core::utils::Guarded<bool> presenting_;
    MouseActions actions_;

    // These belong to the scene-update thread.
    boost::shared_ptr<scene::Node> target_;

    /// Of the target, or of the last one once there is none.
    Eigen::Vector3f centre_{0, 0, 0};
    Eigen::Vector3f pivotOffset_{0, 0, 0};
};

} // namespace kestrane::engine::logic
