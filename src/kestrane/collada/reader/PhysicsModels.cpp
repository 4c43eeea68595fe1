#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>
#include <kestrane/collada/detail/Names.h>

namespace kestrane::collada {

namespace {

using ShapeElement = domRigid_body::domTechnique_common::domShape;

Eigen::Translation3f sumOf(const domTranslate_Array& translations) {
    Eigen::Vector3f sum = Eigen::Vector3f::Zero();
    for (const domTranslateRef& translation : translations)
        sum += vectorOf<3>(translation);
    return Eigen::Translation3f(sum);
}

/// How far from 1 the squared length of an axis may be for it to be taken as it is.
constexpr float unitTolerance = 1e-6f;

Eigen::AngleAxisf productOf(const domRotate_Array& rotations) {
    // Stored documents have the angle first, in radians, unlike COLLADA's own <rotate>.
    // One rotation keeps the values as read, so that a save writes them back unchanged.
    if (rotations.getCount() == 1) {
        const Eigen::Vector4f values = vectorOf<4>(rotations[0]);
        if (std::abs(values.tail<3>().squaredNorm() - 1) < unitTolerance)
            return {values[0], values.tail<3>()};
    }
    // Several are composed in double precision, which single precision then rounds.
    Eigen::Quaterniond product = Eigen::Quaterniond::Identity();
    for (const domRotateRef& rotation : rotations) {
        const Eigen::Vector4d values = vectorOf<4>(rotation).cast<double>();
        if (values.tail<3>().squaredNorm() > 0)
            product = product * Eigen::Quaterniond(
                                    Eigen::AngleAxisd(values[0], values.tail<3>().normalized()));
    }
    return Eigen::AngleAxisf(Eigen::AngleAxisd(product).cast<float>());
}

template <typename Shape, typename Element>
Shared<Shape> straightForm(Element& form) {
    return boost::make_shared<Shape>(valueOr(form.getHeight(), 0.0f),
                                     vectorOf<2>(form.getRadius()));
}

template <typename Shape, typename Element>
Shared<Shape> taperedForm(Element& form) {
    return boost::make_shared<Shape>(valueOr(form.getHeight(), 0.0f),
                                     vectorOf<2>(form.getRadius1()),
                                     vectorOf<2>(form.getRadius2()));
}

Shared<scene::IPhysicsShape> formOf(ShapeElement& shape) {
    if (const auto plane = shape.getPlane())
        return boost::make_shared<scene::ShapePlane>(vectorOf<4>(plane->getEquation()));
    if (const auto box = shape.getBox())
        return boost::make_shared<scene::ShapeBox>(vectorOf<3>(box->getHalf_extents()));
    if (const auto sphere = shape.getSphere())
        return boost::make_shared<scene::ShapeSphere>(valueOr(sphere->getRadius(), 0.0f));
    if (const auto cylinder = shape.getCylinder())
        return straightForm<scene::ShapeCylinder>(*cylinder);
    if (const auto cylinder = shape.getTapered_cylinder())
        return taperedForm<scene::ShapeTaperedCylinder>(*cylinder);
    if (const auto capsule = shape.getCapsule())
        return straightForm<scene::ShapeCapsule>(*capsule);
    if (const auto capsule = shape.getTapered_capsule())
        return taperedForm<scene::ShapeTaperedCapsule>(*capsule);
    return {};
}

template <typename Element>
Shared<scene::PhysicsAttachment> readAttachment(const daeSmartRef<Element>& element,
                                                const scene::PhysicsModel& model) {
    if (!element)
        return {};
    auto attachment = boost::make_shared<scene::PhysicsAttachment>(
        model.getRigidBodyById(io::attributeOf(*element, "rigid_body")));
    attachment->setTranslate(sumOf(element->getTranslate_array()));
    attachment->setRotation(productOf(element->getRotate_array()));
    return attachment;
}

/// The minimum and the maximum.
template <typename Element>
std::pair<Eigen::Vector3f, Eigen::Vector3f> rangeOf(const daeSmartRef<Element>& limit) {
    if (!limit)
        return {Eigen::Vector3f::Zero(), Eigen::Vector3f::Zero()};
    return {vectorOf<3>(limit->getMin()), vectorOf<3>(limit->getMax())};
}

} // namespace

template <typename Element>
Shared<scene::PhysicsMaterial> COLLADAReader::physicsMaterialOf(Element& element,
                                                                const Manager& manager) {
    if (element.getPhysics_material())
        return processPhysicsMaterial(element.getPhysics_material());
    if (const auto instance = element.getInstance_physics_material())
        return manager->getPhysicsMaterialById(referenceOf(*instance, "url"));
    return {};
}

SharedList<scene::PhysicsModel>
COLLADAReader::processLibraryPhysicsModels(domLibrary_physics_models* library,
                                           const Manager& manager) {
    if (!library)
        return {};
    const auto elements = elementsFrom(library, &domLibrary_physics_models::getPhysics_model_array);
    auto models = readEach(elements, [&](domPhysics_model* element) {
        auto model = boost::make_shared<scene::PhysicsModel>(idOrGenerated(element->getId()),
                                                             textOf(element->getName()));
        model->setRigidBodyLibrary(readEach(element->getRigid_body_array(), [&](auto* body) {
            return processPhysicsRigidBody(body, manager);
        }));
        model->setRigidConstraintLibrary(
            readEach(element->getRigid_constraint_array(), [&](auto* constraint) {
                return processPhysicsRigidConstraint(constraint, model);
            }));
        return model;
    });
    return withoutDuplicates(std::move(models), logger_, "physics model");
}

Shared<scene::PhysicsRigidBody> COLLADAReader::processPhysicsRigidBody(domRigid_body* element,
                                                                       const Manager& manager) {
    const auto technique = element->getTechnique_common();
    auto body = boost::make_shared<scene::PhysicsRigidBody>(
        textOf(element->getSid()), textOf(element->getName()),
        !technique || valueOr(technique->getDynamic(), true));
    if (!technique)
        return body;

    if (technique->getMass_frame())
        logger_.log("[WARNING] Rigid Body mass_frame detected but not supported.");
    body->setMass(valueOr(technique->getMass(), scene::notGiven));
    keepValueSids(*body, technique->getDynamic(), technique->getMass());
    body->setPhysicsMaterial(physicsMaterialOf(*technique, manager));
    body->setShapesLibrary(readEach(technique->getShape_array(), [&](daeElement* shape) {
        return processPhysicsRigidBodyShape(shape, manager);
    }));
    return body;
}

Shared<scene::PhysicsShape> COLLADAReader::processPhysicsRigidBodyShape(daeElement* shape,
                                                                        const Manager& manager) {
    auto& element = static_cast<ShapeElement&>(*shape);
    auto result = boost::make_shared<scene::PhysicsShape>();
    result->setHollow(valueOr(element.getHollow(), false));
    result->setMass(valueOr(element.getMass(), scene::notGiven));
    result->setDensity(valueOr(element.getDensity(), scene::notGiven));
    keepValueSids(*result, element.getHollow(), element.getMass(), element.getDensity());
    result->setTranslation(sumOf(element.getTranslate_array()));
    result->setRotation(productOf(element.getRotate_array()));
    result->setPhysicsMaterial(physicsMaterialOf(element, manager));

    const auto instance = element.getInstance_geometry();
    if (auto form = formOf(element)) {
        result->setShape(std::move(form));
    } else if (auto geometry = instance ? geometryOf(*instance, "url", *manager) : nullptr) {
        result->setInstanceGeometry(boost::make_shared<scene::InstanceGeometry>(
            std::move(geometry),
            scene::InstanceGeometry::MaterialMap{{names::defaultSymbol, nullptr}}));
    } else {
        logger_.log("[WARNING] Invalid shape in rigid body.");
        return {};
    }
    return result;
}

Shared<scene::PhysicsRigidConstraint>
COLLADAReader::processPhysicsRigidConstraint(domRigid_constraint* element,
                                             const Shared<scene::PhysicsModel>& model) {
    const auto technique = element->getTechnique_common();
    auto constraint = boost::make_shared<scene::PhysicsRigidConstraint>(
        textOf(element->getSid()), textOf(element->getName()),
        !technique || valueOr(technique->getEnabled(), true),
        !technique || valueOr(technique->getInterpenetrate(), true));
    constraint->setRefAttachment(readAttachment(element->getRef_attachment(), *model));
    constraint->setAttachment(readAttachment(element->getAttachment(), *model));
    if (const auto limits = technique ? technique->getLimits() : nullptr) {
        const auto [linearMin, linearMax] = rangeOf(limits->getLinear());
        const auto [swingMin, swingMax] = rangeOf(limits->getSwing_cone_and_twist());
        constraint->setLinearlimits(linearMin, linearMax, swingMin, swingMax);
    }
    return constraint;
}

} // namespace kestrane::collada
