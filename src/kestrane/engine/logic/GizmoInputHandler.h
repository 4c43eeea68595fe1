#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/interfaces/IInputValidator.h>
#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/input/InputActionHandler.h>
#include <kestrane/engine/logic/IInputHandler.h>
#include <kestrane/engine/logic/IManipulator.h>
#include <kestrane/engine/scenegraph/IRenderScene.h>
#include <kestrane/scene/Forward.h>

#include <Eigen/Core>
#include <boost/weak_ptr.hpp>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace kestrane::engine::window {
class ILayout;
}

namespace kestrane::engine::logic {

namespace detail {
class GizmoScene;
}

class LogicManager;

/// Shows the tool that "SetManipulator" names, and lets the mouse work it on the selected node.
///
/// Owned by the window and its logic manager; owns the three tools and the scene they are drawn in.
/// A press asks for a pick on the input thread, the answer starts a drag on the dispatch thread,
/// update() applies the drag to the node on the scene-update thread, and the release announces all
/// of it as one "TranslationAction" or "RotationAction". Any thread may call the getters and
/// setters.
class KESTRANE_ENGINE_API GizmoInputHandler : public IInputHandler,
                                              public core::event::EventBase,
                                              public input::InputActionHandler {
public:
    /// Adds its render scene to the auxiliary scenes of the logic manager's window.
    GizmoInputHandler(boost::shared_ptr<LogicManager> logicManager, std::string name);

    GizmoInputHandler(const GizmoInputHandler&) = delete;
    GizmoInputHandler& operator=(const GizmoInputHandler&) = delete;

    /// Forgets the selection, the drag and the measurement, and registers the mouse actions.
    void attach() override;

    bool processEvent(input::KeyStates& keys, int& modifiers, input::ButtonStates buttons,
                      Eigen::Vector2i& position, input::WheelAmounts wheel) override;

    /// Applies the drag so far, then follows a new selection. True if anything changed.
    bool update(boost::posix_time::time_duration elapsed) override;

    /// Only stored: the tools use the camera of the gizmo viewport.
    virtual void setActiveCamera(boost::shared_ptr<camera::ICamera> camera);
    virtual boost::shared_ptr<camera::ICamera> getActiveCamera();

    ~GizmoInputHandler() override;

    /// Takes the render scene along.
    void setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) override;

    /// The scene "Gizmos".
    boost::shared_ptr<scenegraph::IRenderScene> getRenderScene();

    /// The active viewport of the window's layout. Empty once the window is gone.
    boost::shared_ptr<window::Viewport> getGizmoViewport();

    /// An empty pointer removes the validator.
    void setInputValidator(boost::shared_ptr<core::interfaces::IInputValidator> validator);
    boost::shared_ptr<core::interfaces::IInputValidator> getInputValidator();

    /// How a tool reports one step of its drag, in the selected node's own frame.
    void addObjectTranslation(Eigen::Vector3f translation);
    void addObjectRotation(Eigen::Matrix3f rotation);

    // Dispatch thread

    void handleObjectPicked(core::event::Event event);
    void handleObjectSelected(core::event::Event event);
    void handleActiveCamera(core::event::Event event);
    void handleSetManipulator(core::event::Event event);
    void handleSetManipulatorMode(core::event::Event event);
    void handleNewLayout(core::event::Event event);

protected:
    /// Puts the active tool, if it is one that is dragged, on the selected node.
    void attachManipulator();

    /// Has the render scene follow `node`, and puts the tool on it. Does nothing for no node.
    void attachSelectedNode(boost::shared_ptr<scene::Node> node);

    // Input thread

    bool mouseActionActivate(Eigen::Vector2i movement, Eigen::Vector2i position);
    bool mouseActionDone(Eigen::Vector2i movement, Eigen::Vector2i position);
    bool mouseMoveActionActivate(Eigen::Vector2i movement, Eigen::Vector2i position);
    bool noOp(Eigen::Vector2i movement, Eigen::Vector2i position);

private:
    /// A sum of steps.
    struct Motion {
        Eigen::Vector3f translation = Eigen::Vector3f::Zero();
        Eigen::Matrix3f rotation = Eigen::Matrix3f::Identity();

        bool translates() const { return translation != Eigen::Vector3f::Zero(); }
        bool rotates() const { return rotation != Eigen::Matrix3f::Identity(); }
    };

    struct Selection {
        std::string nodeID;
        bool changed = false;
    };

    struct Pick;

    void registerHandlers();
    std::vector<boost::shared_ptr<input::MouseInputAction>> makeActions();
    boost::shared_ptr<window::ILayout> getLayout();
    bool followSelection(LogicManager& logicManager);

    void handleGizmoPick(const Pick& pick);
    void passPressToSelection();
    void handleRulerPick(const Pick& pick);

    /// True if the button is down, so that this begins a drag.
    bool highlightAndGrab(IManipulator& tool, int part);
    void announceBeginning();

    /// Lets the drag go no further. The release still announces what it has done so far.
    void haltDrag();

    /// Has the dragged tool take in the pointer's last move, if it has not yet. True if it did.
    /// Called with the drag mutex held, before anything that would change what the move means.
    bool followPointer();
    bool applyDrag();
    void notePendingNode();
    void announceDrag();

    const std::string name_;
    const boost::weak_ptr<LogicManager> logicManager_;
    const boost::shared_ptr<detail::GizmoScene> scene_;
    const boost::shared_ptr<IManipulator> translation_;
    const boost::shared_ptr<IManipulator> rotation_;
    const boost::shared_ptr<IManipulator> ruler_;

    /// Registered by each attach, once.
    const std::vector<boost::shared_ptr<input::MouseInputAction>> actions_ = makeActions();

    /// One of the three, or null.
    std::atomic<IManipulator*> activeTool_{nullptr};
    std::atomic<IManipulator::CoordinateSystem> coordinateSystem_{IManipulator::World};
    std::atomic<bool> toolChanged_{false};
    std::atomic<bool> pressUnanswered_{false};
    core::utils::Guarded<boost::shared_ptr<camera::ICamera>> activeCamera_;
    core::utils::Guarded<boost::shared_ptr<core::interfaces::IInputValidator>> validator_;
    core::utils::Guarded<Selection> selection_;
    core::utils::Guarded<boost::shared_ptr<scene::Node>> selectedNode_;

    /// Makes reading the active tool and hanging it on the selection one step.
    std::mutex hangingMutex_;

    /// Guards the fields below. Re-entrant, because a tool reports its steps while it is held.
    std::recursive_mutex dragMutex_;
    Eigen::Vector2i mousePosition_{0, 0};
    bool pressed_ = false;
    bool moved_ = false;
    /// Null unless a drag is running.
    IManipulator* draggedTool_ = nullptr;
    std::string draggedNodeID_;
    /// Set while the validator is being told that a drag has begun.
    bool beginning_ = false;
    Motion pending_;
    /// The node that was selected when the first of the pending steps came.
    boost::shared_ptr<scene::Node> pendingNode_;
    Motion total_;
};

} // namespace kestrane::engine::logic
