#pragma once

#include "RawDrawing.h"

#include <kestrane/core/event/EventBase.h>
#include <kestrane/engine/window/Window.h>

#include <offscreen/Picture.h>

#include <boost/shared_ptr.hpp>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace kestrane::scene {
class Mesh;
class Node;
class SceneManager;
} // namespace kestrane::scene

// The engine's side of the drawing benchmarks, and the scenes that they draw.

namespace kestrane::benchmarks {

inline constexpr int frameWidth = 1280;
inline constexpr int frameHeight = 720;

/// A scene built through the scene model, with what the baseline needs to draw the same.
struct BenchScene {
    boost::shared_ptr<scene::SceneManager> manager;
    boost::shared_ptr<scene::Mesh> mesh;
    /// The nodes that show the mesh, in the order of the tree.
    std::vector<boost::shared_ptr<scene::Node>> nodes;
    /// The nodes as the engine draws them: the opaque ones in reverse tree order.
    std::vector<Instance> instances;
};

/// `count` cubes in rows that fill the view, each with one of `materialCount` materials of the
/// default effect, in turn. The scene is updated by its host.
BenchScene makeCubeField(int count, int materialCount);

/// A hilly square of `triangleCount` triangles, or a few more, with the default material.
BenchScene makeTerrain(int triangleCount);

/// Waits until the event manager has handled every event raised before.
class EventSettler : public core::event::EventBase {
public:
    explicit EventSettler(boost::shared_ptr<core::event::EventManager> events);
    ~EventSettler() override;

    void settle();

private:
    std::mutex mutex_;
    std::condition_variable handled_;
    unsigned raised_ = 0;
    unsigned heard_ = 0;
};

/// A window of 1280 by 720 that shows a scene without a display. Render thread.
class Screen {
public:
    /// A window that is ready to be given the scene.
    explicit Screen(const boost::shared_ptr<scene::SceneManager>& manager);
    ~Screen();

    void attach();

    /// Draws until the scene's camera shows it.
    void showFirstFrame();

    /// Both, for a scene whose attaching is not what is measured.
    void show() {
        attach();
        showFirstFrame();
    }

    /// Draws one frame as a host does, and waits until it is drawn.
    void frame();

    /// Hands the scene's changes on to the window, and draws them.
    void commit();

    offscreen::Picture picture();
    Eigen::Affine3f view();
    Eigen::Matrix4f projection();

private:
    boost::shared_ptr<scene::SceneManager> manager_;
    engine::window::Window window_;
    EventSettler settler_;
};

/// Draws a scene's instances with the baseline.
class RawScreen {
public:
    explicit RawScreen(const BenchScene& scene);

    void frame(const Eigen::Affine3f& view, const Eigen::Matrix4f& projection);
    offscreen::Picture picture() const;

private:
    const BenchScene& scene_;
    RawTarget target_;
    RawProgram program_;
    RawMesh mesh_;
};

/// Tells how far two pictures differ, and keeps both in `folder` when they do or it is asked to.
/// True when they look the same.
bool comparePictures(const offscreen::Picture& engine, const offscreen::Picture& baseline,
                     const std::string& name, const std::string& folder);

} // namespace kestrane::benchmarks
