#pragma once

#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/logic/IManipulator.h>

#include <boost/function.hpp>

#include <vector>

namespace kestrane::engine::camera {
class ICamera;
}

namespace kestrane::engine::scenegraph {
class RenderSceneGraph;
}

namespace kestrane::engine::logic {

class GizmoInputHandler;

/// What all three tools share: their handler, their render nodes and their settings.
///
/// A copy shares the render nodes. These go on drawing the tool that built them, and draw nothing
/// once it is gone.
class KESTRANE_ENGINE_API ManipulatorBase : public IManipulator {
public:
    void setActive(bool active) override;
    void setCoordinateSystem(CoordinateSystem system) override;
    CoordinateSystem getCoordinateSystem() override;
    void setNode(boost::shared_ptr<scenegraph::RenderNode> node) override;
    boost::shared_ptr<scenegraph::RenderNode> getNode() override;

    virtual ~ManipulatorBase();

    virtual bool isActive();

protected:
    /// A value that a copy of the tool starts without, and that assignment leaves alone.
    template <typename T>
    struct Unshared {
        Unshared() = default;
        Unshared(const Unshared&) {}
        Unshared& operator=(const Unshared&) { return *this; }

        T value{};
    };

    /// The viewport that the tool works in, and its camera. False if either is missing.
    struct View {
        boost::shared_ptr<window::Viewport> viewport;
        boost::shared_ptr<camera::ICamera> camera;

        explicit operator bool() const { return camera != nullptr; }
    };

    /// Makes the root node. `handler` must outlive the tool.
    ManipulatorBase(GizmoInputHandler* handler,
                    boost::shared_ptr<scenegraph::RenderSceneGraph> renderScene);
    ManipulatorBase(const ManipulatorBase&) = default;
    ManipulatorBase& operator=(const ManipulatorBase&) = default;

    /// Appends to the root a node in `layer` that draws by calling `command`.
    void addPartNode(std::string id, const char* layer, boost::function<void(bool)> command);

    GizmoInputHandler* handler() const { return handler_; }
    View currentView() const;

private:
    GizmoInputHandler* handler_;
    boost::shared_ptr<scenegraph::RenderSceneGraph> renderScene_;
    core::utils::Guarded<boost::shared_ptr<scenegraph::RenderNode>> node_;
    core::utils::Guarded<bool> active_{false};
    core::utils::Guarded<CoordinateSystem> coordinateSystem_{World};
    Unshared<std::vector<boost::shared_ptr<scenegraph::RenderNode>>> partNodes_;
};

} // namespace kestrane::engine::logic
