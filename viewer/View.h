#pragma once

#include "Options.h"

#include <kestrane/engine/window/Viewport.h>
#include <kestrane/engine/window/Window.h>

namespace kestrane::viewer {

/// The engine's window on one scene, set up as the options say.
///
/// Made, used and destroyed with the same GL context current.
class View {
public:
    View(const boost::shared_ptr<scene::SceneManager>& scene, const Options& options);

    /// Draws a frame into picture().
    void draw();

    /// Updates, without drawing, until the engine has taken up the scene's first camera.
    void awaitCamera();

    /// Updates, without drawing, until every texture asked for so far has arrived or has failed.
    void awaitTextures();

    /// The GL texture that holds the last frame.
    unsigned picture();

    /// Copies the last frame to the context's own framebuffer.
    void present();

    engine::window::Window& window() { return window_; }
    engine::window::Viewport& viewport();

private:
    void useDataFolders(const Options& options);

    template <typename Condition>
    void updateWhile(Condition condition);

    engine::window::Window window_;
};

} // namespace kestrane::viewer
