#pragma once

#include <kestrane/scene/physics/IPhysicsShape.h>

#include <Eigen/Core>

namespace kestrane::scene {

/// The points for which ax + by + cz + d is 0.
class KESTRANE_SCENE_API ShapePlane final : public IPhysicsShape {
public:
    explicit ShapePlane(const Eigen::Vector4f& equation) : equation_(equation) {}

    Type getType() const override { return Type::Plane; }
    const Eigen::Vector4f& getEquation() const { return equation_; }

private:
    Eigen::Vector4f equation_;
};

class KESTRANE_SCENE_API ShapeBox final : public IPhysicsShape {
public:
    explicit ShapeBox(const Eigen::Vector3f& halfExtents) : halfExtents_(halfExtents) {}

    Type getType() const override { return Type::Box; }
    const Eigen::Vector3f& getHalfExtents() const { return halfExtents_; }

private:
    Eigen::Vector3f halfExtents_;
};

class KESTRANE_SCENE_API ShapeSphere final : public IPhysicsShape {
public:
    explicit ShapeSphere(float radius) : radius_(radius) {}

    Type getType() const override { return Type::Sphere; }
    float getRadius() const { return radius_; }

private:
    float radius_;
};

/// A form along the y axis with one elliptical cross-section.
class KESTRANE_SCENE_API StraightShape : public IPhysicsShape {
public:
    StraightShape(float height, const Eigen::Vector2f& radius) : height_(height), radius_(radius) {}

    float getHeight() const { return height_; }
    const Eigen::Vector2f& getRadius() const { return radius_; }

protected:
    ~StraightShape() = default;

private:
    float height_;
    Eigen::Vector2f radius_;
};

/// A form along the y axis with an elliptical cross-section for each end.
class KESTRANE_SCENE_API TaperedShape : public IPhysicsShape {
public:
    TaperedShape(float height, const Eigen::Vector2f& radius1, const Eigen::Vector2f& radius2)
        : height_(height), radius1_(radius1), radius2_(radius2) {}

    float getHeight() const { return height_; }
    const Eigen::Vector2f& getRadius1() const { return radius1_; }
    const Eigen::Vector2f& getRadius2() const { return radius2_; }

protected:
    ~TaperedShape() = default;

private:
    float height_;
    Eigen::Vector2f radius1_;
    Eigen::Vector2f radius2_;
};

class KESTRANE_SCENE_API ShapeCylinder final : public StraightShape {
public:
    using StraightShape::StraightShape;

    Type getType() const override { return Type::Cylinder; }
};

class KESTRANE_SCENE_API ShapeCapsule final : public StraightShape {
public:
    using StraightShape::StraightShape;

    Type getType() const override { return Type::Capsule; }
};

class KESTRANE_SCENE_API ShapeTaperedCylinder final : public TaperedShape {
public:
    using TaperedShape::TaperedShape;

    Type getType() const override { return Type::TaperedCylinder; }
};

class KESTRANE_SCENE_API ShapeTaperedCapsule final : public TaperedShape {
public:
    using TaperedShape::TaperedShape;

    Type getType() const override { return Type::TaperedCapsule; }
};

} // namespace kestrane::scene
