#pragma once

#include <kestrane/scene/Export.h>

namespace kestrane::scene {

/// A form that a few numbers describe. Shapes.h has a class for each type.
class KESTRANE_SCENE_API IPhysicsShape {
public:
    enum class Type {
        Plane = 0,
        Box = 1,
        Sphere = 2,
        Cylinder = 3,
        TaperedCylinder = 4,
        Capsule = 5,
        TaperedCapsule = 6
    };

    virtual Type getType() const = 0;

protected:
    ~IPhysicsShape() = default;
};

} // namespace kestrane::scene
