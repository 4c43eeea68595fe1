#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

namespace kestrane::collada {

namespace {

void addInstance(io::Document& document, const scene::PhysicsInstanceModel& instance,
                 daeElement* parent) {
    daeElement* element = document.add(parent, "instance_physics_model",
                                       {{"url", urlOf(instance.getPhysicsModel())}});
    // The schema wants the body's technique, although it may leave all in it to the body.
    for (const auto& body : instance.getInstancedRigidBodies())
        document.add(
            document.add(element, "instance_rigid_body",
                         {{"body", idOf(body->getBody())}, {"target", urlOf(body->getTarget())}}),
            "technique_common");
    for (const auto& use : instance.getInstancedRigidConstraint())
        if (const auto& constraint = use->getConstraint())
            document.add(element, "instance_rigid_constraint",
                         {{"constraint", constraint->getSid()},
                          {"sid", use->getSid()},
                          {"name", use->getName()}});
}

} // namespace

void COLLADAWriter::writeLibraryPhysicsScenes(const Manager& manager) {
    const auto physicsScenes = manager->getPhysicsSceneLibrary();
    if (physicsScenes.empty())
        return;
    daeElement* library = addLibrary("library_physics_scenes");
    for (const auto& physicsScene : physicsScenes) {
        daeElement* element = addNamed(*document_, library, "physics_scene", *physicsScene);
        for (const auto& instance : physicsScene->getInstancedModels())
            addInstance(*document_, *instance, element);
        daeElement* technique = document_->add(element, "technique_common");
        addValue(*document_, technique, "gravity", numbersOf(physicsScene->getGravity()),
                 *physicsScene);
        addValue(*document_, technique, "time_step", {physicsScene->getTimeStep()}, *physicsScene);
    }
}

} // namespace kestrane::collada
