#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

namespace kestrane::collada {

namespace {

void addMaterial(io::Document& document, const scene::PhysicsMaterial& material,
                 daeElement* parent) {
    daeElement* technique =
        document.add(addNamed(document, parent, "physics_material", material), "technique_common");
    addValue(document, technique, "dynamic_friction", {material.getDynamicFriction()}, material);
    addValue(document, technique, "static_friction", {material.getStaticFriction()}, material);
    addValue(document, technique, "restitution", {material.getRestitution()}, material);
}

} // namespace

void COLLADAWriter::writeLibraryPhysicsMaterials(const Manager& manager) {
    const auto materials = manager->getPhysicsMaterialLibrary();
    if (materials.empty())
        return;
    daeElement* library = addLibrary("library_physics_materials");
    for (const auto& material : materials) {
        addMaterial(*document_, *material, library);
        if (manager->getPhysicsMaterialById(material->getID()) == material)
            libraryPhysicsMaterials_.insert(material.get());
    }
}

void COLLADAWriter::writeMaterialOfBody(const Shared<scene::PhysicsMaterial>& material,
                                        daeElement* parent) {
    if (libraryPhysicsMaterials_.count(material.get()))
        document_->add(parent, "instance_physics_material", {{"url", urlOf(material)}});
    else if (material)
        addMaterial(*document_, *material, parent);
}

} // namespace kestrane::collada
