#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>

namespace kestrane::collada {

SharedList<scene::PhysicsMaterial>
COLLADAReader::processLibraryPhysicsMaterials(domLibrary_physics_materials* library) {
    if (!library)
        return {};
    auto materials =
        readEach(elementsFrom(library, &domLibrary_physics_materials::getPhysics_material_array),
                 [this](domPhysics_material* element) { return processPhysicsMaterial(element); });
    return withoutDuplicates(std::move(materials), logger_, "physics material");
}

Shared<scene::PhysicsMaterial> COLLADAReader::processPhysicsMaterial(domPhysics_material* element) {
    const std::string id = idOrGenerated(element->getId());
    const std::string name = textOf(element->getName());
    const auto values = element->getTechnique_common();
    if (!values)
        return boost::make_shared<scene::PhysicsMaterial>(id, name, 0.0f, 0.0f, 0.0f);
    auto material = boost::make_shared<scene::PhysicsMaterial>(
        id, name, valueOr(values->getRestitution(), 0.0f),
        valueOr(values->getStatic_friction(), 0.0f), valueOr(values->getDynamic_friction(), 0.0f));
    keepValueSids(*material, values->getRestitution(), values->getStatic_friction(),
                  values->getDynamic_friction());
    return material;
}

} // namespace kestrane::collada
