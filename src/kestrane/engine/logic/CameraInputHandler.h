#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/engine/input/InputActionHandler.h>
#include <kestrane/engine/logic/ICameraMode.h>
#include <kestrane/engine/logic/IInputHandler.h>
#include <kestrane/scene/Forward.h>
#include <kestrane/scene/UpAxis.h>

#include <boost/any.hpp>
#include <boost/enable_shared_from_this.hpp>

#include <map>
#include <string>

namespace kestrane::engine::logic {

class LogicManager;

/// Holds the camera mode, and gives it a table of actions, the active camera and the selection.
///
/// Always held by shared pointer, and owned by the window. It follows "ActiveCamera" and
/// "ObjectSelected"; an event that names nothing in the scene changes nothing. Any thread may call
/// what is not part of IInputHandler.
class KESTRANE_ENGINE_API CameraInputHandler
    : public IInputHandler,
      public core::event::EventBase,
      public input::InputActionHandler,
      public boost::enable_shared_from_this<CameraInputHandler> {
public:
    enum CameraSettings : int {
        TranslationSpeed = 0, ///< A float, in units for each pixel; 1 at first.
        RotationSpeed = 1,    ///< A float, in radians for each pixel; 0.1 at first.
        UpAxis = 2,           ///< A scene::UpAxis; Y at first.
    };

    explicit CameraInputHandler(boost::shared_ptr<LogicManager> logicManager);

    /// A copy shares the mode, which goes on working for the handler that it was attached to.
    CameraInputHandler(const CameraInputHandler& other);
    CameraInputHandler& operator=(const CameraInputHandler& other);

    /// Forgets the camera and the selection of another scene.
    void attach() override;

    bool processEvent(input::KeyStates& keys, int& modifiers, input::ButtonStates buttons,
                      Eigen::Vector2i& position, input::WheelAmounts wheel) override;

    /// Without a mode and an active camera, this only follows the events.
    bool update(boost::posix_time::time_duration elapsed) override;

    ~CameraInputHandler() override;

    /// Replaces the mode and all the actions. Ignores an empty pointer.
    void setActiveMode(boost::shared_ptr<ICameraMode> mode);
    boost::shared_ptr<ICameraMode> getActiveMode() const { return mode_.get(); }

    /// Ignores unknown keys. Throws boost::bad_any_cast at the first value of a wrong type.
    void setSettings(std::map<CameraSettings, boost::any> settings);

    /// Empty for an unknown key.
    boost::any getSettings(CameraSettings key) const;

    boost::shared_ptr<scene::CameraInstance> getActiveCameraInstance() const;
    boost::shared_ptr<scene::Camera> getActiveCamera() const;

    /// The node that was selected last, even if it is selected no longer.
    boost::shared_ptr<scene::Node> getSelectedNode() const { return selectedNode_.get(); }

    /// Has the next update() place the camera, without turning it, so that this node fills the
    /// view.
    void zoomExtents() { zoomRequested_.set(true); }

    /// Dispatch thread.
    void handleActiveCamera(core::event::Event event);
    void handleObjectSelected(core::event::Event event);

private:
    struct Settings {
        float translationSpeed = 1;
        float rotationSpeed = 0.1f;
        scene::UpAxis upAxis = scene::UpAxis::Y;
    };

    void resolvePendingIDs(const scene::SceneManager* sceneManager);
    void frameSelection();

    boost::weak_ptr<LogicManager> logicManager_;
    core::utils::Guarded<std::string> pendingCameraID_;
    core::utils::Guarded<std::string> pendingNodeID_;
    core::utils::Guarded<boost::shared_ptr<scene::CameraInstance>> cameraInstance_;
    core::utils::Guarded<boost::shared_ptr<scene::Node>> selectedNode_;
    core::utils::Guarded<boost::shared_ptr<ICameraMode>> mode_;
    core::utils::Guarded<bool> zoomRequested_;
    core::utils::Guarded<Settings> settings_;
};

} // namespace kestrane::engine::logic
