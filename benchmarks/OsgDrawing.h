#pragma once

#include "Drawing.h"

#include <offscreen/OffscreenContext.h>

#include <osg/MatrixTransform>
#include <osg/ref_ptr>
#include <osgViewer/Viewer>

#include <optional>

// The peer of the drawing benchmarks: OpenSceneGraph, as a host that embeds it would draw the same
// instances with the same shading.

namespace kestrane::benchmarks {

/// Draws a scene's instances through OpenSceneGraph's viewer, single-threaded, into a framebuffer
/// of its own. Render thread.
///
/// It has a headless context of its own, of the same kind as the engine's: the peer keeps what it
/// last set of GL's state as lazily as it can, and would not know what the others change. Each
/// call makes that context current and then the one that was current at construction again.
class OsgScreen {
public:
    explicit OsgScreen(const BenchScene& scene);
    ~OsgScreen();

    OsgScreen(const OsgScreen&) = delete;
    OsgScreen& operator=(const OsgScreen&) = delete;

    /// Draws one frame from the camera, waits until it is drawn, and returns the seconds that took,
    /// without those of changing contexts.
    double frame(const Eigen::Affine3f& view, const Eigen::Matrix4f& projection);

    /// Moves what shows the scene's node `node`, counted in the order of the tree.
    void move(std::size_t node, const Eigen::Vector3f& translation);

    offscreen::Picture picture();

private:
    /// The context that was current, to go back to.
    struct Binding {
        static Binding current();
        void makeCurrent() const;

        void* display;
        void* draw;
        void* read;
        void* context;
    };

    /// Makes the peer's context current while it lives.
    class Inside;

    Binding host_;
    offscreen::OffscreenContext context_;
    std::optional<RawTarget> target_;
    osg::ref_ptr<osgViewer::Viewer> viewer_;
    /// Index for index with the scene's nodes.
    std::vector<osg::ref_ptr<osg::MatrixTransform>> transforms_;
};

} // namespace kestrane::benchmarks
