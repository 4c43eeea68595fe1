#pragma once

#include <kestrane/core/utils/Matrix.h>
#include <kestrane/core/utils/Vector.h>
#include <kestrane/scene/nodes/ITransformation.h>

#include <utility>

namespace kestrane::scene {

/// What the six kinds of transformation share. Their values do not change after construction.
class KESTRANE_SCENE_API Transformation : public ITransformation {
public:
    using Vector3 = core::utils::Vector<float, 3>;

    virtual ~Transformation() = default;

    const std::string& getSid() const override { return sid_; }
    void setSid(std::string sid) override { sid_ = std::move(sid); }

private:
    std::string sid_;
};

/// Places the origin at `eye`, with the negative z axis towards `interest` and y towards `up`.
class KESTRANE_SCENE_API TransformationLookAt : public Transformation {
public:
    TransformationLookAt(Vector3 eye, Vector3 interest, Vector3 up)
        : eye_(std::move(eye)), interest_(std::move(interest)), up_(std::move(up)) {}

    Type getType() const override { return Type::LookAt; }
    Eigen::Matrix4d toMatrix() const override;

    const Vector3& getEye() const { return eye_; }
    const Vector3& getInterest() const { return interest_; }
    const Vector3& getUp() const { return up_; }

private:
    Vector3 eye_;
    Vector3 interest_;
    Vector3 up_;
};

class KESTRANE_SCENE_API TransformationMatrix : public Transformation {
public:
    explicit TransformationMatrix(const core::utils::Matrix& matrix) : matrix_(matrix) {}

    Type getType() const override { return Type::Matrix; }
    Eigen::Matrix4d toMatrix() const override;

    core::utils::Matrix getMatrix() const { return matrix_; }

private:
    core::utils::Matrix matrix_;
};

/// Turns anticlockwise about an axis of any length.
class KESTRANE_SCENE_API TransformationRotate : public Transformation {
public:
    TransformationRotate(Vector3 axis, float degrees) : axis_(std::move(axis)), degrees_(degrees) {}

    Type getType() const override { return Type::Rotate; }
    Eigen::Matrix4d toMatrix() const override;

    const Vector3& getRotationAxis() const { return axis_; }

    /// In degrees.
    float getAngle() const { return degrees_; }

private:
    Vector3 axis_;
    float degrees_;
};

class KESTRANE_SCENE_API TransformationScale : public Transformation {
public:
    explicit TransformationScale(Vector3 scale) : scale_(std::move(scale)) {}

    Type getType() const override { return Type::Scale; }
    Eigen::Matrix4d toMatrix() const override;

    const Vector3& getScale() const { return scale_; }

private:
    Vector3 scale_;
};

/// Shifts points along `translationAxis`, so that `rotationAxis` turns towards it by the angle.
class KESTRANE_SCENE_API TransformationSkew : public Transformation {
public:
    TransformationSkew(float degrees, Vector3 rotationAxis, Vector3 translationAxis)
        : degrees_(degrees), rotationAxis_(std::move(rotationAxis)),
          translationAxis_(std::move(translationAxis)) {}

    Type getType() const override { return Type::Skew; }
    Eigen::Matrix4d toMatrix() const override;

    /// In degrees.
    float getAngle() const { return degrees_; }
    const Vector3& getRotationAxis() const { return rotationAxis_; }
    const Vector3& getTranslationAxis() const { return translationAxis_; }

private:
    float degrees_;
    Vector3 rotationAxis_;
    Vector3 translationAxis_;
};

class KESTRANE_SCENE_API TransformationTranslate : public Transformation {
public:
    explicit TransformationTranslate(Vector3 translation) : translation_(std::move(translation)) {}

    Type getType() const override { return Type::Translate; }
    Eigen::Matrix4d toMatrix() const override;

    const Vector3& getTranslation() const { return translation_; }

private:
    Vector3 translation_;
};

} // namespace kestrane::scene
