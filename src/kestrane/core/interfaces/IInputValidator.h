#pragma once

#include <kestrane/core/Export.h>

#include <Eigen/Core>

#include <string>

namespace kestrane::core::interfaces {

/// Lets a host follow gizmo drags, and refuse what they would do to a node. Only hosts implement
/// it.
///
/// A drag whose steps were refused is still announced and recorded for undo, in full.
class KESTRANE_CORE_API IInputValidator {
public:
    /// True keeps one step of a drag, given in the node's own frame, from reaching the node.
    /// Scene-update thread. Mouse input waits meanwhile. The step of a move that came just before
    /// the release may be asked about after manipulationFinished().
    virtual bool vetoRotation(std::string nodeID, Eigen::Matrix3f rotation) = 0;
    virtual bool vetoTranslation(std::string nodeID, Eigen::Vector3f translation) = 0;

    /// A drag has begun. Dispatch thread.
    virtual void manipulationStarted() = 0;

    /// The drag has ended and its events are raised. Input thread; but if the button was released
    /// while manipulationStarted() ran, the dispatch thread calls this straight afterwards.
    virtual void manipulationFinished() = 0;

protected:
    ~IInputValidator() = default;
};

} // namespace kestrane::core::interfaces
