#pragma once

#include <kestrane/scene/Export.h>

#include <Eigen/Core>

#include <string>

namespace kestrane::scene {

/// One step of a node's placement, as a document gives it.
class KESTRANE_SCENE_API ITransformation {
public:
    enum class Type { LookAt = 0, Matrix = 1, Rotate = 2, Scale = 3, Skew = 4, Translate = 5 };

    virtual Type getType() const = 0;

    /// The name by which animation channels address the step. Set it before sharing the step.
    virtual const std::string& getSid() const = 0;
    virtual void setSid(std::string sid) = 0;

    /// The step as a matrix. Axes that are zero or parallel give a finite one all the same.
    virtual Eigen::Matrix4d toMatrix() const = 0;

protected:
    ~ITransformation() = default;
};

} // namespace kestrane::scene
