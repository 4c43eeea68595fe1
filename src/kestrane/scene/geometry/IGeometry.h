#pragma once

#include <kestrane/scene/Export.h>

#include <Eigen/Core>

#include <string>

namespace kestrane::scene {

/// A shape that nodes can instance.
class KESTRANE_SCENE_API IGeometry {
public:
    enum class Type { ConvexMesh = 0, Mesh = 1, Spline = 2, Other = 3 };

    virtual Type getType() const = 0;
    virtual std::string getID() const = 0;

    /// A geometry manager goes on finding the geometry by the id that it was added with.
    virtual void setID(std::string id) = 0;
    virtual std::string getName() const = 0;

    /// False if the geometry has no points, and so takes no room.
    virtual bool hasBounds() const = 0;

    /// The corners of the box around the points, in the geometry's own frame. Zero without any.
    virtual Eigen::Vector3f getBVMin() const = 0;
    virtual Eigen::Vector3f getBVMax() const = 0;

protected:
    ~IGeometry() = default;
};

} // namespace kestrane::scene
