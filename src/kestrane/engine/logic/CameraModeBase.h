#pragma once

#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/input/MouseInputAction.h>
#include <kestrane/engine/logic/ICameraMode.h>
#include <kestrane/scene/Forward.h>
#include <kestrane/scene/UpAxis.h>

#include <boost/weak_ptr.hpp>

#include <vector>

namespace kestrane::engine::logic {

/// What the engine's camera modes share: their handler, and what the mouse did since the last
/// update. Of several movements of a drag only the latest counts, but turns of the wheel add up.
///
/// Without a handler, a camera or its node, a mode moves nothing.
class KESTRANE_ENGINE_API CameraModeBase : public ICameraMode {
public:
    void attach(boost::shared_ptr<CameraInputHandler> handler) override;
    void detach() override;

    virtual ~CameraModeBase() = default;

protected:
    using MouseActions = std::vector<boost::shared_ptr<input::MouseInputAction>>;

    struct Settings {
        float translationSpeed = 0;
        float rotationSpeed = 0;
        scene::UpAxis upAxis = scene::UpAxis::Y;
    };

    struct MouseMotion {
        /// About the camera's x axis and about the vertical, in pixels.
        Eigen::Vector2f rotation{0, 0};
        Eigen::Vector2f pan{0, 0};
        float zoom = 0;
    };

    static constexpr char rotateActionName[] = "Mouse Camera Rotate";
    static constexpr char panActionName[] = "Mouse Camera Panning";
    static constexpr char zoomActionName[] = "Mouse Camera Zoom";

    // The input actions, which all claim their input

    /// Registers an action that has nothing to do when it ends, and returns it.
    boost::shared_ptr<input::MouseInputAction>
    addMouseAction(const char* name, input::mouse::Buttons button,
                   input::keyboard::Modifiers modifiers,
                   input::MouseInputAction::Callback activate);

    /// Registers rotating, panning and zooming with Control held, and returns the four actions.
    MouseActions addNavigationActions(input::MouseInputAction::Callback onWheel);

    bool helperMouseRotate(Eigen::Vector2i delta, Eigen::Vector2i position = {0, 0});
    bool helperMousePan(Eigen::Vector2i delta);
    bool helperMouseZoom(Eigen::Vector2i delta, Eigen::Vector2i position = {0, 0});
    bool addWheelZoom(const input::WheelAmounts& wheel, float zoomPerStep);
    bool noOp() { return true; }

    // Updating

    MouseMotion takeMouseMotion() { return motion_.exchange({}); }

    /// Passes the pan and the zoom to translate(). True if there was either.
    bool applyPanAndZoom(const Eigen::Vector2f& pan, float zoom, float speed);

    boost::shared_ptr<CameraInputHandler> getHandler() const { return handler_.get().lock(); }
    Settings readSettings() const;
    boost::shared_ptr<scene::Camera> getCamera() const;
    boost::shared_ptr<scene::Node> getCameraNode() const;

    /// Moves along the camera's own axes. An orthographic one takes z off its height instead.
    static void moveCamera(scene::Node& node, scene::Camera& camera, const Eigen::Vector3f& step);

    /// Turns in radians: about the camera's own x axis, and its parent's y and z axes.
    void turnCamera(const Eigen::Vector3f& angles) const;

private:
    core::utils::Guarded<boost::weak_ptr<CameraInputHandler>> handler_;
    core::utils::Guarded<MouseMotion> motion_;
};

} // namespace kestrane::engine::logic
