#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>
#include <kestrane/collada/detail/Names.h>
#include <kestrane/collada/io/detail/NameMapping.h>

#include <set>
#include <unordered_set>

namespace kestrane::collada {

namespace {

/// Of every library, also of those whose effects are not read.
std::unordered_set<std::string> effectIDsOf(domCOLLADA& root) {
    std::unordered_set<std::string> ids;
    for (domLibrary_effects* library : root.getLibrary_effects_array())
        for (domEffect* effect : library->getEffect_array())
            if (effect->getId())
                ids.insert(effect->getId());
    return ids;
}

constexpr std::string_view samplerTypePrefix = "fx_sampler";

std::string imageOf(domFx_surface_common& surface) {
    const auto initialisation = surface.getFx_surface_init_common();
    daeElement* from = initialisation ? firstOf(initialisation->getContents()) : nullptr;
    return from ? io::contentOf(*from) : "";
}

Shared<scene::MaterialParameter> readParameter(domInstance_effect::domSetparam* parameter) {
    const auto group = parameter->getFx_basic_type_common();
    daeElement* value = group ? firstOf(group->getContents()) : nullptr;
    if (!value)
        return {};
    const std::string name = textOf(parameter->getRef());
    if (auto* surface = daeSafeCast<domFx_surface_common>(value))
        return boost::make_shared<scene::MaterialParameter>(
            name, scene::MaterialParameter::textureType, imageOf(*surface));
    // A sampler has no text of its own: it names the surface that it samples.
    const std::string type = value->getTypeName();
    daeElement* text = type.rfind(samplerTypePrefix, 0) == 0 ? value->getChild("source") : value;
    return boost::make_shared<scene::MaterialParameter>(name, type,
                                                        text ? io::contentOf(*text) : "");
}

/// The parameter that a sampler samples. Its `<source>` is an XML name, and a save writes the ref
/// of a parameter that is none, such as `diffuse map`, as the name that it becomes there.
const scene::MaterialParameter* sampledBy(const scene::MaterialParameter& sampler,
                                          const SharedList<scene::MaterialParameter>& parameters) {
    const std::string source = sampler.getValue();
    const scene::MaterialParameter* found = nullptr;
    for (const auto& parameter : parameters) {
        if (parameter->getName() == source)
            return nullptr; // it names one as it is
        if (parameter.get() != &sampler && io::mayBeWrittenAs(parameter->getName(), source)) {
            if (found)
                return nullptr; // which one cannot be told
            found = parameter.get();
        }
    }
    return found;
}

} // namespace

SharedList<scene::Material> COLLADAReader::processLibraryMaterials(domLibrary_materials* library) {
    if (!library) {
        logger_.log("[INFO] COLLADA file has no library of materials to process.");
        return {};
    }

    const std::unordered_set<std::string> effectIDs = effectIDsOf(*document_->root());
    std::unordered_set<std::string> accepted;
    SharedList<scene::Material> materials;
    for (domMaterial* element : elementsFrom(library, &domLibrary_materials::getMaterial_array)) {
        const std::string id = textOf(element->getId());
        if (id.empty())
            continue;
        const domInstance_effectRef instance = element->getInstance_effect();
        const std::string effectID = instance ? referenceOf(*instance, "url") : "";
        if (accepted.count(id)) {
            logger_.log("[WARN] invalid material ID (non-unique). Unable to load material: ");
            logger_.log(id);
        } else if (!instance || !effectIDs.count(effectID)) {
            logger_.log("[WARN] Found a Material, " + id +
                        " that instantiates a non existent effect. Check your COLLADA file!");
        } else if (const auto mapped = effectMapping.find(effectID);
                   mapped == effectMapping.end()) {
            logger_.log("[WARN] Could not get effect mapping for a valid collada effect.");
        } else {
            materials.push_back(processMaterial(*element, mapped->second));
            accepted.insert(id);
        }
    }

    if (!accepted.count(names::defaultMaterial))
        materials.push_back(
            boost::make_shared<scene::Material>(names::defaultMaterial, names::defaultEffect));
    return materials;
}

Shared<scene::Material> COLLADAReader::processMaterial(domMaterial& element,
                                                       const std::string& effectID) {
    auto material = boost::make_shared<scene::Material>(element.getId(), effectID);
    for (const auto& hint : element.getInstance_effect()->getTechnique_hint_array()) {
        if (textOf(hint->getPlatform()) == names::platform) {
            material->setTechnique(textOf(hint->getRef()));
            break;
        }
    }
    for (auto& parameter : processMaterialParameters(element.getInstance_effect()))
        material->addMaterialParameter(std::move(parameter));
    logger_.log("[INFO] Added new material: " + material->getMaterialID());
    return material;
}

COLLADAReader::GeometryUse& COLLADAReader::useOf(const Shared<scene::IGeometry>& geometry) {
    const auto [entry, isNew] = geometryUses_.try_emplace(geometry);
    const auto* mesh = dynamic_cast<const scene::Mesh*>(geometry.get());
    if (isNew && mesh && mesh->getType() == scene::IGeometry::Type::Mesh)
        for (const auto& primitive : mesh->getMeshPrimitives())
            entry->second.symbols.insert(primitive->getMaterialSymbol());
    return entry->second;
}

SharedList<scene::MaterialParameter>
COLLADAReader::processMaterialParameters(domInstance_effect* instance) {
    SharedList<scene::MaterialParameter> parameters =
        readEach(instance->getSetparam_array(), readParameter);
    for (const auto& parameter : parameters)
        if (parameter->getType().rfind(samplerTypePrefix, 0) == 0)
            if (const scene::MaterialParameter* sampled = sampledBy(*parameter, parameters))
                parameter->setValue(sampled->getName());
    return parameters;
}

Shared<scene::InstanceGeometry>
COLLADAReader::assembleInstanceGeometry(const Shared<scene::IGeometry>& geometry,
                                        domBind_material* binding, const Manager& manager) {
    GeometryUse& use = useOf(geometry);
    const auto technique = binding ? binding->getTechnique_common() : nullptr;
    scene::InstanceGeometry::MaterialMap materials;

    if (technique && technique->getInstance_material_array().getCount() > 0) {
        for (domInstance_material* instance : technique->getInstance_material_array()) {
            const std::string symbol = textOf(instance->getSymbol());
            if (auto material = manager->getMaterialWithID(referenceOf(*instance, "target")))
                materials.emplace(use.symbols.count(symbol) ? symbol : names::defaultSymbol,
                                  std::move(material));
            else
                logger_.log(
                    "[WARN] invalid material ref in instance geometry. Check your collada file.");
        }
        return boost::make_shared<scene::InstanceGeometry>(geometry, std::move(materials));
    }

    if (!use.withDefaultMaterial) {
        const auto material = manager->getMaterialWithID(names::defaultMaterial);
        for (const std::string& symbol : use.symbols)
            materials.emplace(symbol.empty() ? names::defaultSymbol : symbol, material);
        use.withDefaultMaterial =
            boost::make_shared<scene::InstanceGeometry>(geometry, std::move(materials));
    }
    return use.withDefaultMaterial;
}

} // namespace kestrane::collada
