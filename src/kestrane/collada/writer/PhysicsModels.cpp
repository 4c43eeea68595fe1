#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

namespace kestrane::collada {

namespace {

void addRotation(io::Document& document, const Eigen::AngleAxisf& rotation, daeElement* parent) {
    // Stored documents have the angle first, in radians, unlike COLLADA's own <rotate>.
    const Eigen::Vector3f& axis = rotation.axis();
    document.addNumbers(parent, "rotate", {rotation.angle(), axis.x(), axis.y(), axis.z()});
}

void addForm(io::Document& document, const scene::IPhysicsShape& form, daeElement* shape) {
    using Type = scene::IPhysicsShape::Type;
    if (const auto* plane = dynamic_cast<const scene::ShapePlane*>(&form)) {
        document.addNumbers(document.add(shape, "plane"), "equation",
                            numbersOf(plane->getEquation()));
    } else if (const auto* box = dynamic_cast<const scene::ShapeBox*>(&form)) {
        document.addNumbers(document.add(shape, "box"), "half_extents",
                            numbersOf(box->getHalfExtents()));
    } else if (const auto* sphere = dynamic_cast<const scene::ShapeSphere*>(&form)) {
        document.addNumbers(document.add(shape, "sphere"), "radius", {sphere->getRadius()});
    } else if (const auto* straight = dynamic_cast<const scene::StraightShape*>(&form)) {
        daeElement* element =
            document.add(shape, form.getType() == Type::Cylinder ? "cylinder" : "capsule");
        document.addNumbers(element, "height", {straight->getHeight()});
        document.addNumbers(element, "radius", numbersOf(straight->getRadius()));
    } else if (const auto* tapered = dynamic_cast<const scene::TaperedShape*>(&form)) {
        daeElement* element =
            document.add(shape, form.getType() == Type::TaperedCylinder ? "tapered_cylinder"
                                                                        : "tapered_capsule");
        document.addNumbers(element, "height", {tapered->getHeight()});
        document.addNumbers(element, "radius1", numbersOf(tapered->getRadius1()));
        document.addNumbers(element, "radius2", numbersOf(tapered->getRadius2()));
    }
}

/// The schema demands both attachments: one that the constraint lacks is written empty.
void addAttachment(io::Document& document, const char* name,
                   const Shared<scene::PhysicsAttachment>& attachment, daeElement* constraint) {
    if (!attachment) {
        document.add(constraint, name);
        return;
    }
    daeElement* element =
        document.add(constraint, name, {{"rigid_body", idOf(attachment->getAttachment())}});
    document.addNumbers(element, "translate", numbersOf(attachment->getTranslate().vector()));
    addRotation(document, attachment->getRotation(), element);
}

void addRange(io::Document& document, const char* name, const Eigen::Vector3f& min,
              const Eigen::Vector3f& max, daeElement* limits) {
    daeElement* element = document.add(limits, name);
    document.addNumbers(element, "min", numbersOf(min));
    document.addNumbers(element, "max", numbersOf(max));
}

void addConstraint(io::Document& document, const scene::PhysicsRigidConstraint& constraint,
                   daeElement* model) {
    daeElement* element = document.add(
        model, "rigid_constraint", {{"sid", constraint.getSid()}, {"name", constraint.getName()}});
    addAttachment(document, "ref_attachment", constraint.getRefAttachment(), element);
    addAttachment(document, "attachment", constraint.getAttachment(), element);

    daeElement* technique = document.add(element, "technique_common");
    document.addText(technique, "enabled", truthOf(constraint.isEnabled()));
    document.addText(technique, "interpenetrate", truthOf(constraint.allowInterpenetrate()));
    daeElement* limits = document.add(technique, "limits");
    addRange(document, "linear", constraint.getLinearTranslationMin(),
             constraint.getLinearTranslationMax(), limits);
    addRange(document, "swing_cone_and_twist", constraint.getLinearRotationMin(),
             constraint.getLinearRotationMax(), limits);
}

} // namespace

void COLLADAWriter::writeLibraryPhysicsModels(const Manager& manager) {
    const auto models = manager->getPhysicsModelLibrary();
    if (models.empty())
        return;
    daeElement* library = addLibrary("library_physics_models");
    for (const auto& model : models) {
        daeElement* element = addNamed(*document_, library, "physics_model", *model);
        for (const auto& body : model->getRigidBodyLibrary())
            writeRigidBody(*body, element);
        for (const auto& constraint : model->getRigidConstraintLibrary())
            addConstraint(*document_, *constraint, element);
    }
}

void COLLADAWriter::writeRigidBody(const scene::PhysicsRigidBody& body, daeElement* parent) {
    daeElement* element =
        document_->add(parent, "rigid_body", {{"sid", body.getID()}, {"name", body.getName()}});
    daeElement* technique = document_->add(element, "technique_common");
    addUnlessDefault(*document_, technique, "mass", body.getMass(), scene::notGiven, body);
    document_->addText(technique, "dynamic", truthOf(body.isDynamic()),
                       {{"sid", body.getValueSid("dynamic")}});
    writePhysicsShapes(technique, body.getShapesLibrary());
    writeMaterialOfBody(body.getPhysicsMaterial(), technique);
}

void COLLADAWriter::writePhysicsShapes(daeElement* parent,
                                       const SharedList<scene::PhysicsShape>& shapes) {
    for (const auto& shape : shapes) {
        const auto& instance = shape->getInstanceGeometry();
        if (!shape->getShape() && !(instance && instance->getGeometry())) {
            logger_.log("[ERROR] Found Physics Shape with no shape.");
            continue;
        }

        daeElement* element = document_->add(parent, "shape");
        document_->addText(element, "hollow", truthOf(shape->getHollow()),
                           {{"sid", shape->getValueSid("hollow")}});
        addUnlessDefault(*document_, element, "mass", shape->getMass(), scene::notGiven, *shape);
        addUnlessDefault(*document_, element, "density", shape->getDensity(), scene::notGiven,
                         *shape);
        writeMaterialOfBody(shape->getPhysicsMaterial(), element);
        if (const Eigen::Vector3f& offset = shape->getTranslation().vector();
            offset != Eigen::Vector3f::Zero())
            document_->addNumbers(element, "translate", numbersOf(offset));
        if (shape->getRotation().angle() != 0)
            addRotation(*document_, shape->getRotation(), element);
        if (shape->getShape())
            addForm(*document_, *shape->getShape(), element);
        else
            document_->add(element, "instance_geometry", {{"url", urlOf(instance->getGeometry())}});
    }
}

} // namespace kestrane::collada
