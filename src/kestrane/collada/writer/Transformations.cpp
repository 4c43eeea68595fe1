#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

#include <cmath>
#include <optional>

namespace kestrane::collada {

namespace {

/// Below this, the vector part of a quaternion is too short to give an axis.
constexpr double smallestSquaredSine = 1e-10;

/// How far the rotation that a node was read with may lie from the one that its matrix is taken
/// apart into, for the two to be one.
constexpr float sameRotation = 1e-5f;

/// How far an axis of the local matrix may move, for its length, by being taken apart.
constexpr double tolerance = 1e-5;

std::vector<float> joined(std::initializer_list<scene::Transformation::Vector3> vectors) {
    std::vector<float> numbers;
    for (const auto& vector : vectors)
        numbers.insert(numbers.end(), {vector[0], vector[1], vector[2]});
    return numbers;
}

/// The name of the element for `step`, and its numbers. A step of the host's own is a matrix.
std::pair<const char*, std::vector<float>> elementFor(const scene::ITransformation& step) {
    if (const auto* translate = dynamic_cast<const scene::TransformationTranslate*>(&step))
        return {"translate", joined({translate->getTranslation()})};
    if (const auto* scale = dynamic_cast<const scene::TransformationScale*>(&step))
        return {"scale", joined({scale->getScale()})};
    if (const auto* lookAt = dynamic_cast<const scene::TransformationLookAt*>(&step))
        return {"lookat", joined({lookAt->getEye(), lookAt->getInterest(), lookAt->getUp()})};
    if (const auto* rotate = dynamic_cast<const scene::TransformationRotate*>(&step)) {
        std::vector<float> numbers = joined({rotate->getRotationAxis()});
        numbers.push_back(rotate->getAngle());
        return {"rotate", numbers};
    }
    if (const auto* skew = dynamic_cast<const scene::TransformationSkew*>(&step)) {
        std::vector<float> numbers = joined({skew->getRotationAxis(), skew->getTranslationAxis()});
        numbers.insert(numbers.begin(), skew->getAngle());
        return {"skew", numbers};
    }
    return {"matrix", numbersOf(Eigen::Matrix4f(step.toMatrix().cast<float>()))};
}

/// In double precision, which single precision then rounds to the angle that was read.
Eigen::AngleAxisd angleAxisOf(const Eigen::Matrix4f& rotation) {
    const Eigen::Quaterniond quaternion(
        Eigen::Matrix3d(rotation.topLeftCorner<3, 3>().cast<double>()));
    const Eigen::Vector3d vector = quaternion.vec();
    if (vector.squaredNorm() < smallestSquaredSine)
        return {0, Eigen::Vector3d::UnitX()};
    // Twice the arc cosine of w, without its loss of precision for small angles.
    return {2 * std::atan2(vector.norm(), quaternion.w()), vector.normalized()};
}

/// The axis and the angle in degrees of the one step that turns `node`, as it was read, provided
/// that nothing has moved the node since and that it turns it by `rotation`. Writing them again
/// keeps their text, where a conversion to radians and back would change its last digits.
std::optional<Eigen::Vector4f> rotationAsRead(const scene::Node& node,
                                              const Eigen::Matrix4f& rotation) {
    Eigen::Matrix4d local = Eigen::Matrix4d::Identity();
    const scene::TransformationRotate* turn = nullptr;
    int turns = 0;
    for (const auto& step : node.getOriginalTransformations()) {
        const Eigen::Matrix4d matrix = step->toMatrix();
        local = local * matrix;
        const auto* rotate = dynamic_cast<const scene::TransformationRotate*>(step.get());
        const bool onlyMoves = dynamic_cast<const scene::TransformationTranslate*>(step.get()) ||
                               dynamic_cast<const scene::TransformationScale*>(step.get()) ||
                               (rotate && matrix.isIdentity(0));
        if (!onlyMoves) {
            turn = rotate;
            ++turns;
        }
    }
    if (turns != 1 || !turn || Eigen::Matrix4f(local.cast<float>()) != node.getTransformations() ||
        !turn->toMatrix().cast<float>().isApprox(rotation, sameRotation))
        return std::nullopt;
    const auto& axis = turn->getRotationAxis();
    return Eigen::Vector4f(axis[0], axis[1], axis[2], turn->getAngle());
}

/// False for a matrix that shears or projects, or is not finite.
bool isProductOf(const Eigen::Matrix4f& local, const Eigen::AngleAxisd& rotation,
                 const Eigen::Vector3f& scale) {
    if (!local.allFinite() || local.row(3) != Eigen::RowVector4f::UnitW())
        return false;
    const Eigen::Matrix3d axes = local.topLeftCorner<3, 3>().cast<double>();
    const Eigen::Matrix3d product = rotation.toRotationMatrix() * scale.cast<double>().asDiagonal();
    return ((product - axes).colwise().norm().array() <= tolerance * axes.colwise().norm().array())
        .all();
}

void addPlacement(io::Document& document, const scene::Node& node, daeElement* element) {
    const Eigen::Matrix4f local = node.getTransformations();
    const Eigen::Matrix4f turn = node.getRotation();
    const Eigen::AngleAxisd rotation = angleAxisOf(turn);
    const Eigen::Vector3f scale = node.getScale();
    if (!isProductOf(local, rotation, scale)) {
        document.addNumbers(element, "matrix", numbersOf(local), {{"sid", "transform"}});
        return;
    }
    const Eigen::Vector4f values =
        rotationAsRead(node, turn)
            .value_or(Eigen::Vector4d(rotation.axis().x(), rotation.axis().y(), rotation.axis().z(),
                                      rotation.angle() * 180 / M_PI)
                          .cast<float>());
    document.addNumbers(element, "translate", numbersOf(node.getTranslation()),
                        {{"sid", "translation"}});
    document.addNumbers(element, "rotate", numbersOf(values), {{"sid", "rotation"}});
    document.addNumbers(element, "scale", numbersOf(scale), {{"sid", "scale"}});
}

} // namespace

void COLLADAWriter::writeNodeTransformations(const Manager& manager,
                                             const Shared<scene::Node>& node, daeElement* element) {
    // Channels address the steps that a node was read with, by their sids.
    const auto animations = manager->getAnimationManager();
    const auto steps = animations && animations->isNodeTargeted(node)
                           ? node->getOriginalTransformations()
                           : SharedList<scene::ITransformation>();
    if (steps.empty())
        addPlacement(*document_, *node, element);
    for (const auto& step : steps) {
        const auto [name, numbers] = elementFor(*step);
        document_->addNumbers(element, name, numbers, {{"sid", step->getSid()}});
    }
}

} // namespace kestrane::collada
