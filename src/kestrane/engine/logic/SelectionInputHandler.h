#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/engine/input/InputActionHandler.h>
#include <kestrane/engine/logic/IInputHandler.h>
#include <kestrane/scene/Forward.h>

#include <boost/weak_ptr.hpp>

#include <atomic>
#include <optional>
#include <string>

namespace kestrane::engine::logic {

class LogicManager;

/// Keeps the one node that was clicked, or named by "SelectObject", in the layer "selected".
///
/// Owned by the window. It does nothing once the logic manager is gone.
class KESTRANE_ENGINE_API SelectionInputHandler : public IInputHandler,
                                                  public core::event::EventBase,
                                                  public input::InputActionHandler {
public:
    explicit SelectionInputHandler(boost::shared_ptr<LogicManager> logicManager);

    SelectionInputHandler(const SelectionInputHandler&) = delete;
    SelectionInputHandler& operator=(const SelectionInputHandler&) = delete;

    /// Drops a pending selection, and the selection of another scene.
    void attach() override;

    bool processEvent(input::KeyStates& keys, int& modifiers, input::ButtonStates buttons,
                      Eigen::Vector2i& position, input::WheelAmounts wheel) override;

    /// Applies the latest request. Raises "ObjectSelected", "MaterialSelected" and "UpdateViews".
    bool update(boost::posix_time::time_duration elapsed) override;

    /// Leaves the selected node in its layer.
    ~SelectionInputHandler() override;

    /// Whether clicks select; on at first. "SelectObject" works either way. Any thread.
    void setPicking(bool on) { picking_ = on; }

    /// Dispatch thread.
    void handleObjectPicked(core::event::Event event);
    void handleSelectObject(core::event::Event event);

protected:
    /// Asks for one pick for each press.
    bool mouseActionActivate(Eigen::Vector2i delta, Eigen::Vector2i position);
    bool mouseActionDone(Eigen::Vector2i delta, Eigen::Vector2i position);

private:
    struct Request {
        std::string nodeID;
        std::string tag;

        /// Which primitive's material is announced. Negative for none.
        int geometryIndex;
        int primitiveIndex;
    };

    void select(boost::shared_ptr<scene::Node> node);
    void announce(const Request& request);

    const boost::weak_ptr<LogicManager> logicManager_;
    std::atomic<bool> picking_{true};
    core::utils::Guarded<std::optional<Request>> pending_;

    /// Belongs to attach() and update().
    boost::shared_ptr<scene::Node> selectedNode_;

    /// Belongs to the input thread.
    bool pressed_ = false;

    /// Registered by each attach, once.
    const boost::shared_ptr<input::MouseInputAction> selectionAction_;
};

} // namespace kestrane::engine::logic
