#pragma once

#include "Status.h"
#include "View.h"

namespace kestrane::viewer {

/// The keys that are the viewer's own: tools, camera modes, overlays, undo and saving.
///
/// Starts in the fly mode with no tool. Refers to the view and the status, which must outlive it.
class Controls {
public:
    Controls(View& view, Status& status, const Options& options);

    /// Takes a GLFW key. False if it is none of the viewer's, and so for the engine.
    bool press(int key, bool withControl);

    /// The tool and the camera mode, for the title bar.
    std::string text() const;

private:
    void chooseTool(std::size_t tool);
    void chooseCameraMode(std::size_t mode);
    void toggleAxes();
    void toggleOverlay(engine::window::Viewport::ViewportState overlay);
    void save();

    View& view_;
    Status& status_;
    const Options& options_;

    std::size_t tool_ = 0;
    std::size_t cameraMode_ = 0;
    bool objectAxes_ = false;
    boost::filesystem::path savedCopy_;
};

extern const char* const controlsHelp;

} // namespace kestrane::viewer
