#pragma once

#include <kestrane/engine/window/LayoutBase.h>

namespace kestrane::engine::window {

/// A main viewport with a smaller one docked to a corner of the window.
///
/// A host derives from it, gives both viewports their targets, and supplies init(), the gizmo
/// scene, getViewportAtPosition() and getActiveViewportPtr(). It picks nothing by itself.
class KESTRANE_ENGINE_API LayoutOverlay : public LayoutBase {
public:
    enum OverlayDocking : int { topLeft = 0, bottomLeft = 1, topRight = 2, bottomRight = 3 };

    LayoutOverlay();
    LayoutOverlay(boost::shared_ptr<core::event::EventManager> eventManager,
                  boost::shared_ptr<scenegraph::IRenderScene> scene,
                  boost::shared_ptr<Viewport> viewport);
    ~LayoutOverlay() override;

    void resize(Eigen::Vector2i size) override;

    /// An overlay that draws into a window region has that region moved to its corner.
    void render() override;

    void pickGizmos(int, int, std::string) override {}
    void pickScene(int, int, std::string) override {}

    /// Size and margin in pixels. An empty viewport removes the overlay and keeps the rest.
    virtual void setStaticOverlayViewport(boost::shared_ptr<Viewport> viewport,
                                          OverlayDocking docking, Eigen::Vector2i size,
                                          Eigen::Vector2i margin);

    /// Size and margin as fractions of the window. An empty viewport removes the overlay and keeps
    /// the rest.
    virtual void setScaledOverlayViewport(boost::shared_ptr<Viewport> viewport,
                                          OverlayDocking docking, Eigen::Vector2f size,
                                          Eigen::Vector2f margin);

    virtual boost::shared_ptr<Viewport> getOverlayViewport();

protected:
    /// Goes back to having no overlay, and to the docking, size and margin of a new layout.
    void initLayout();

    /// Sizes the overlay and docks it.
    void updateStaticOverlay();

private:
    void placeOverlay();
    void renderOverlay();

    /// Where the overlay goes, as initLayout() leaves it.
    struct Placement {
        OverlayDocking docking = topRight;
        bool scaled = true;
        Eigen::Vector2i size{1, 1};
        Eigen::Vector2i margin{0, 0};
        Eigen::Vector2f sizeFactors{0.1f, 0.1f};
        Eigen::Vector2f marginFactors{0.0f, 0.0f};
    };

    boost::shared_ptr<Viewport> overlay_;
    Placement placement_;
};

using OverlayDocking = LayoutOverlay::OverlayDocking;

} // namespace kestrane::engine::window
