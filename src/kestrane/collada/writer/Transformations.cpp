#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

#include <cmath>

namespace kestrane::collada {

namespace {

constexpr float degreesPerRadian = 57.2957763671875f;

/// Below this, the vector part of a quaternion is too short to give an axis.
constexpr float smallestSquaredSine = 1e-10f;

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

Eigen::AngleAxisf angleAxisOf(const Eigen::Matrix4f& rotation) {
    const Eigen::Quaternionf quaternion(Eigen::Matrix3f(rotation.topLeftCorner<3, 3>()));
    const Eigen::Vector3f vector = quaternion.vec();
    if (vector.squaredNorm() < smallestSquaredSine)
        return {0, Eigen::Vector3f::UnitX()};
    // Twice the arc cosine of w, without its loss of precision for small angles.
    return {2 * std::atan2(vector.norm(), quaternion.w()), vector.normalized()};
}

/// False for a matrix that shears or projects, or is not finite.
bool isProductOf(const Eigen::Matrix4f& local, const Eigen::AngleAxisf& rotation,
                 const Eigen::Vector3f& scale) {
    if (!local.allFinite() || local.row(3) != Eigen::RowVector4f::UnitW())
        return false;
    const Eigen::Matrix3d axes = local.topLeftCorner<3, 3>().cast<double>();
    const Eigen::Matrix3d product =
        rotation.cast<double>().toRotationMatrix() * scale.cast<double>().asDiagonal();
    return ((product - axes).colwise().norm().array() <= tolerance * axes.colwise().norm().array())
        .all();
}

void addPlacement(io::Document& document, const scene::Node& node, daeElement* element) {
    const Eigen::Matrix4f local = node.getTransformations();
    const Eigen::AngleAxisf rotation = angleAxisOf(node.getRotation());
    const Eigen::Vector3f scale = node.getScale();
    if (!isProductOf(local, rotation, scale)) {
        document.addNumbers(element, "matrix", numbersOf(local), {{"sid", "transform"}});
        return;
    }
    const Eigen::Vector3f& axis = rotation.axis();
    document.addNumbers(element, "translate", numbersOf(node.getTranslation()),
                        {{"sid", "translation"}});
    document.addNumbers(element, "rotate",
                        {axis.x(), axis.y(), axis.z(), rotation.angle() * degreesPerRadian},
                        {{"sid", "rotation"}});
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
