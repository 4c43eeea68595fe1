#pragma once

#include <kestrane/engine/logic/ManipulatorBase.h>

#include <Eigen/Core>

namespace kestrane::engine::logic {

/// Measures between two points on the scene's surfaces, and announces "MeasurementDistance".
///
/// Owned by the gizmo input handler, which gives it the points that picks of the scene found. It
/// has no parts to pick or to highlight.
class KESTRANE_ENGINE_API RulerGizmo : public ManipulatorBase {
public:
    RulerGizmo(GizmoInputHandler* handler,
               boost::shared_ptr<scenegraph::RenderSceneGraph> renderScene);

    /// Either value drops the measurement.
    void setActive(bool active) override;
    bool isPickable() override;
    void setHighlight(int part) override;
    void draw(int part) override;
    void drawPickingPart(int part) override;
    int getNumberOfPickingParts() override;

    /// A click. One that hit sets the first point, or fixes the second. One that missed, with `hit`
    /// 0, drops the measurement and announces "0.0".
    void start(boost::shared_ptr<window::Viewport> viewport, float x, float y, float z,
               int hit) override;

    /// The pointer is over a surface. Between the two clicks, this announces the distance to it.
    void update(float x, float y, float z) override;

    /// The pointer is over nothing. Between the two clicks, this hides the line.
    void stop() override;

    /// "ruler".
    std::string getFunction() override;
    int findID(std::string nodeID) override;

protected:
    void createGizmoGeometry();

    /// Announces the distance between the two points.
    void measure();

private:
    enum class Stage { idle, firstPointSet, measured };

    struct Measurement {
        Stage stage = Stage::idle;
        bool showsLine = false;
        Eigen::Vector3f first{0, 0, 0};
        Eigen::Vector3f second{0, 0, 0};
    };

    void announce(std::string distance);

    core::utils::Guarded<Measurement> measurement_;
};

} // namespace kestrane::engine::logic
