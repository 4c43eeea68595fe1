#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>

#include <iostream>

namespace kestrane::collada {

SharedList<scene::PhysicsScene>
COLLADAReader::processLibraryPhysicsScenes(domLibrary_physics_scenes* library,
                                           const Manager& manager) {
    if (!library)
        return {};
    const auto elements = elementsFrom(library, &domLibrary_physics_scenes::getPhysics_scene_array);
    auto scenes = readEach(elements, [&](domPhysics_scene* element) {
        auto physicsScene = boost::make_shared<scene::PhysicsScene>(textOf(element->getId()),
                                                                    textOf(element->getName()));
        physicsScene->setInstancedModels(
            readEach(element->getInstance_physics_model_array(),
                     [&](auto* instance) { return processInstancedModel(*instance, manager); }));
        if (const auto technique = element->getTechnique_common()) {
            if (technique->getGravity())
                physicsScene->setGravity(vectorOf<3>(technique->getGravity()));
            physicsScene->setTimeStep(
                valueOr(technique->getTime_step(), physicsScene->getTimeStep()));
            keepValueSids(*physicsScene, technique->getGravity(), technique->getTime_step());
        }
        return physicsScene;
    });
    return withoutDuplicates(std::move(scenes), logger_, "physics scene");
}

Shared<scene::PhysicsInstanceModel>
COLLADAReader::processInstancedModel(domInstance_physics_model& element, const Manager& manager) {
    const auto model = manager->getPhysicsModelById(referenceOf(element, "url"));
    if (!model) {
        logger_.log("[WARNING] Instantiating a physics model that does not exist.");
        return {};
    }

    SharedList<scene::PhysicsInstanceRigidBody> bodies;
    for (domInstance_rigid_body* instance : element.getInstance_rigid_body_array()) {
        const auto body = model->getRigidBodyById(textOf(instance->getBody()));
        const auto node = manager->getNodeByID(referenceOf(*instance, "target"));
        if (!body)
            logger_.log("[WARNING] Instatiating a rigid body that does not exist.");
        else if (!node)
            logger_.log("[WARNING] Instatiating a scene node that does not exist.");
        else
            bodies.push_back(boost::make_shared<scene::PhysicsInstanceRigidBody>(body, node));
    }

    auto instance = boost::make_shared<scene::PhysicsInstanceModel>(model, nullptr);
    instance->setInstancedRigidBodies(std::move(bodies));
    instance->setInstancedRigidConstraints(
        readEach(element.getInstance_rigid_constraint_array(), [&](auto* constraint) {
            return processInstancedRigidConstraint(constraint, model);
        }));
    return instance;
}

Shared<scene::PhysicsInstanceRigidConstraint>
COLLADAReader::processInstancedRigidConstraint(domInstance_rigid_constraint* element,
                                               const Shared<scene::PhysicsModel>& model) {
    const std::string sid = idOrGenerated(element->getSid());
    const std::string reference = textOf(element->getConstraint());
    const auto constraint = model->getRigidConstraintById(reference);
    if (!constraint)
        return {};
    std::cout << "ID: " + reference + ", " + constraint->getSid() + "\n" << std::flush;
    return boost::make_shared<scene::PhysicsInstanceRigidConstraint>(constraint, sid,
                                                                     textOf(element->getName()));
}

SharedList<scene::PhysicsScene>
COLLADAReader::processInstancedPhysicsSceneArray(const domInstanceWithExtra_Array& instances,
                                                 const Manager& manager) {
    SharedList<scene::PhysicsScene> physicsScenes;
    for (daeElement* instance : instances)
        physicsScenes.push_back(manager->getPhysicsSceneById(referenceOf(*instance, "url")));
    return physicsScenes;
}

} // namespace kestrane::collada
