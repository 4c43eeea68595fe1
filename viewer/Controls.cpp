#include "Controls.h"

#include "Document.h"

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/logic/CameraFlyMode.h>
#include <kestrane/engine/logic/CameraOrbitMode.h>
#include <kestrane/engine/logic/CameraRotationOnlyMode.h>
#include <kestrane/engine/logic/LogicManager.h>

#include <GLFW/glfw3.h>
#include <boost/make_shared.hpp>

#include <array>

namespace kestrane::viewer {

using engine::window::Viewport;
namespace logic = engine::logic;
namespace names = core::event::names;

const char* const controlsHelp = R"(Controls:
  click                    select
  1, 2, 3, 4               no tool, move, turn, measure
  X                        world or object axes
  Ctrl+Z, Ctrl+Y           undo, redo
  C                        next camera mode: fly, orbit, look around
  F                        zoom to the selection
  W A S D, Q E             fly; faster with Shift
  I J K L, U O             turn the camera
  Ctrl+drag                left button: turn, middle: pan, right or wheel: zoom
  F1 to F5                 wireframe, highlight, bounds, skeletons, surrounding
  Ctrl+S                   save a copy beside the document
  Esc                      quit
)";

namespace {

struct Tool {
    const char* label;
    const char* manipulator;
};

struct CameraMode {
    const char* label;
    boost::shared_ptr<logic::ICameraMode> (*make)();
};

template <typename Mode>
boost::shared_ptr<logic::ICameraMode> make() {
    return boost::make_shared<Mode>();
}

constexpr std::array tools{Tool{"none", "none"}, Tool{"move", "translation"},
                           Tool{"turn", "rotation"}, Tool{"measure", "ruler"}};

constexpr std::array cameraModes{CameraMode{"fly", make<logic::CameraFlyMode>},
                                 CameraMode{"orbit", make<logic::CameraOrbitMode>},
                                 CameraMode{"look around", make<logic::CameraRotationOnlyMode>}};

constexpr std::array overlays{Viewport::wireframe, Viewport::highlight, Viewport::drawBV,
                              Viewport::drawSkeletonJoints, Viewport::drawSurrounding};

} // namespace

Controls::Controls(View& view, Status& status, const Options& options)
    : view_(view), status_(status), options_(options) {
    chooseCameraMode(0);
}

bool Controls::press(int key, bool withControl) {
    if (withControl && key == GLFW_KEY_Z)
        view_.window().getLogicManager()->undo();
    else if (withControl && key == GLFW_KEY_Y)
        view_.window().getLogicManager()->redo();
    else if (withControl && key == GLFW_KEY_S)
        save();
    else if (const std::size_t tool = key - GLFW_KEY_1; tool < tools.size())
        chooseTool(tool);
    else if (const std::size_t overlay = key - GLFW_KEY_F1; overlay < overlays.size())
        toggleOverlay(overlays[overlay]);
    else if (key == GLFW_KEY_X)
        toggleAxes();
    else if (key == GLFW_KEY_C)
        chooseCameraMode((cameraMode_ + 1) % cameraModes.size());
    else if (key == GLFW_KEY_F)
        view_.window().zoomExtents();
    else
        return false;
    return true;
}

std::string Controls::text() const {
    return std::string("tool: ") + tools[tool_].label +
           " | axes: " + (objectAxes_ ? "object" : "world") +
           " | camera: " + cameraModes[cameraMode_].label;
}

void Controls::chooseTool(std::size_t tool) {
    tool_ = tool;
    view_.window().triggerEvent(names::setManipulator, tools[tool].manipulator);
}

void Controls::chooseCameraMode(std::size_t mode) {
    cameraMode_ = mode;
    view_.window().setCameraMode(cameraModes[mode].make());
}

void Controls::toggleAxes() {
    objectAxes_ = !objectAxes_;
    view_.window().triggerEvent(names::setManipulatorMode, objectAxes_ ? "object" : "world");
}

void Controls::toggleOverlay(Viewport::ViewportState overlay) {
    view_.viewport().setState(overlay, !view_.viewport().getState(overlay));
}

void Controls::save() {
    try {
        if (savedCopy_.empty())
            savedCopy_ = freeNameBeside(options_.document);
        saveDocument(view_.window().getSceneManager(), savedCopy_, options_.floatArrays);
        status_.show("saved as " + savedCopy_.string());
    } catch (const std::exception& error) {
        status_.show(error.what());
    }
}

} // namespace kestrane::viewer
