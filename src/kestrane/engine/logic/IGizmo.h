#pragma once

#include <kestrane/engine/Export.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace kestrane::engine::window {
class Viewport;
}

namespace kestrane::engine::logic {

/// A tool on the screen that can be shown, picked, highlighted and dragged.
///
/// Its pickable parts are counted from 0. The two drawing operations belong to the render thread;
/// any thread may call the others.
class KESTRANE_ENGINE_API IGizmo {
public:
    /// Any negative index means no part. This is the one that gizmos use.
    static constexpr int noPart = -1;

    virtual void setActive(bool active) = 0;

    /// Whether the tool has parts of its own to pick.
    virtual bool isPickable() = 0;
    virtual void setHighlight(int part) = 0;

    virtual void draw(int part) = 0;

    /// Draws the shape that picks `part`, in the current colour.
    virtual void drawPickingPart(int part) = 0;
    virtual int getNumberOfPickingParts() = 0;

    /// Begin, continue and end a drag. A pickable tool is given the pointer in window pixels, and
    /// any other a point of the world.
    virtual void start(boost::shared_ptr<window::Viewport> viewport, float x, float y, float z,
                       int part) = 0;
    virtual void update(float x, float y, float z) = 0;
    virtual void stop() = 0;

    /// The word that selects the tool in "SetManipulator".
    virtual std::string getFunction() = 0;

protected:
    ~IGizmo() = default;
};

} // namespace kestrane::engine::logic
