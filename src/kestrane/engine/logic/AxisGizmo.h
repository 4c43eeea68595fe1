#pragma once

#include <kestrane/engine/logic/ManipulatorBase.h>
#include <kestrane/scene/Forward.h>

#include <Eigen/Core>

#include <map>

class GLUquadric;

namespace kestrane::engine::logic {

/// What the translation and rotation gizmos share: numbered parts, coloured by their axes, that
/// sit on the selected node and keep their size on the screen.
class KESTRANE_ENGINE_API AxisGizmo : public ManipulatorBase {
public:
    /// True.
    bool isPickable() override;
    void setHighlight(int part) override;
    int getNumberOfPickingParts() override;
    int findID(std::string nodeID) override;

    ~AxisGizmo() override;

protected:
    static constexpr int axisCount = 3;

    using ManipulatorBase::ManipulatorBase;
    AxisGizmo(const AxisGizmo&) = default;
    AxisGizmo& operator=(const AxisGizmo&) = default;

    /// Builds, for each part i, the drawn node "<idPrefix><i>D" and the pick node "<idPrefix><i>".
    void createGizmoGeometry(const std::string& idPrefix, int partCount);

    /// Loads the model-view matrix under which the tool is one unit in radius.
    void setupForDrawing(const View& view);

    /// Runs `drawing` under that matrix, and puts the old one back. Not without a view.
    void drawInPlace(const boost::function<void()>& drawing);

    /// Made on first use. Render thread.
    GLUquadric* quadric();

    bool isHighlighted(int part) const { return highlight_.get() == part; }

    /// The scene node whose mirror the tool hangs under, if any.
    boost::shared_ptr<scene::Node> selectedNode();

    static bool isAxis(int axis) { return axis >= 0 && axis < axisCount; }
    static void useColourOfAxis(int axis);
    static void useHighlightColour();

    /// Turns the model-view matrix so that z, the axis of GLU's shapes, lies along `axis`.
    static void turnOntoAxis(int axis);

    /// From window pixels to device coordinates.
    static Eigen::Vector2f toDevice(const View& view, const Eigen::Vector2f& pixel);

private:
    std::map<std::string, int> partIDs_;
    core::utils::Guarded<int> highlight_{noPart};
    Unshared<GLUquadric*> quadric_;
};

} // namespace kestrane::engine::logic
