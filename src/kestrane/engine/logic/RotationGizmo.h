#pragma once

#include <kestrane/engine/logic/AxisGizmo.h>

#include <optional>

namespace kestrane::engine::logic {

/// Turns the selected node about its origin: parts 0 to 2 are the rings round x, y and z.
///
/// Owned by the gizmo input handler, to which it reports each step. It never edits the scene.
class KESTRANE_ENGINE_API RotationGizmo : public AxisGizmo {
public:
    RotationGizmo(GizmoInputHandler* handler,
                  boost::shared_ptr<scenegraph::RenderSceneGraph> renderScene);

    void draw(int part) override;
    void drawPickingPart(int part) override;

    /// The drag keeps the axis that the ring has now.
    void start(boost::shared_ptr<window::Viewport> viewport, float x, float y, float z,
               int part) override;

    /// Reports the step since the last position. The ring follows the pointer round its plane or,
    /// when it is seen nearly edge-on, rolls under it like a wheel.
    void update(float x, float y, float z) override;
    void stop() override;

    /// "rotation".
    std::string getFunction() override;

protected:
    /// Draws a ring round z. A highlighted one shows the sector that a drag in world axes has
    /// swept.
    void drawRing(bool highlighted);

private:
    struct Drag {
        int part = noPart;
        CoordinateSystem system = World;
        Eigen::Vector2f pointer{0, 0};

        /// The ring's axes in the world, as they were at the press. It runs round the third.
        Eigen::Matrix3f ringFrame = Eigen::Matrix3f::Identity();

        /// Where the pointer met the ring's plane at the press, and most recently, in that frame.
        Eigen::Vector2f firstHit{0, 0};
        Eigen::Vector2f lastHit{0, 0};
    };

    void drawBand();

    /// Where the pointer meets the ring's plane. Nothing if its ray runs parallel to that.
    static std::optional<Eigen::Vector2f> hitOf(const Drag& drag, const View& view,
                                                const Eigen::Vector3f& centre);

    /// Takes the drag to `pointer`, and returns the angle that this turns the ring by.
    static std::optional<float> advance(Drag& drag, const Eigen::Vector2f& pointer,
                                        const View& view, const Eigen::Vector3f& centre);

    core::utils::Guarded<Drag> drag_;
};

} // namespace kestrane::engine::logic
