#pragma once

#include <kestrane/engine/logic/AxisGizmo.h>

namespace kestrane::engine::logic {

/// Moves the selected node: part 0, a sphere, parallel to the screen, and parts 1 to 3, the arrows,
/// along x, y and z.
///
/// Owned by the gizmo input handler, to which it reports each step. It never edits the scene.
class KESTRANE_ENGINE_API TranslationGizmo : public AxisGizmo {
public:
    TranslationGizmo(GizmoInputHandler* handler,
                     boost::shared_ptr<scenegraph::RenderSceneGraph> renderScene);

    void draw(int part) override;
    void drawPickingPart(int part) override;

    void start(boost::shared_ptr<window::Viewport> viewport, float x, float y, float z,
               int part) override;

    /// Reports the step since the last position. A node with a scale of zero stays where it is.
    void update(float x, float y, float z) override;
    void stop() override;

    /// "translation".
    std::string getFunction() override;

private:
    struct Drag {
        int part = noPart;
        Eigen::Vector2f pointer{0, 0};
    };

    void drawSphere();
    void drawArrow(int axis);

    core::utils::Guarded<Drag> drag_;
};

} // namespace kestrane::engine::logic
