#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Names.h>
#include <kestrane/collada/detail/Values.h>
#include <kestrane/collada/io/detail/NameMapping.h>

#include <unordered_map>

namespace kestrane::collada {

namespace {

/// Writes the values that materials give to the parameters of their effects.
class ParameterWriter {
public:
    ParameterWriter(io::Document& document, core::logger::Logger& logger,
                    const SharedList<scene::Image>& images)
        : document_(document), logger_(logger) {
        // A window that shows the scene replaces the image ids in its materials with file names.
        for (const auto& image : images)
            imageIDs_.emplace(image->getID(), image->getID());
        for (const auto& image : images)
            imageIDs_.emplace(image->getFilename(), image->getID());
    }

    void write(const scene::MaterialParameter& parameter, daeElement* instance) {
        const bool isTexture = parameter.getType() == scene::MaterialParameter::textureType;
        const std::string_view name =
            document_.childNameFor(domInstance_effect::domSetparam::ID(), parameter.getType());
        if (!isTexture && name.empty()) {
            logger_.log("[WARN] Material parameter " + parameter.getName() +
                        " has the unknown type " + parameter.getType() + ". Not saved.");
            return;
        }
        // A sampler has no text of its own: it names the surface that it samples.
        const bool isSampler = name.rfind("sampler", 0) == 0;
        if (isSampler && parameter.getValue().empty()) {
            logger_.log("[WARN] Material parameter " + parameter.getName() +
                        " samples no surface. Not saved.");
            return;
        }
        daeElement* element = document_.add(instance, "setparam", {{"ref", parameter.getName()}});
        if (isTexture)
            writeSurface(parameter.getValue(), element);
        else if (isSampler)
            document_.addText(document_.add(element, name), "source", parameter.getValue());
        else
            document_.addText(element, name, parameter.getValue());
    }

private:
    void writeSurface(const std::string& image, daeElement* parent) {
        const auto found = imageIDs_.find(image);
        if (found == imageIDs_.end())
            logger_.log("[DEBUG] Image not in library...");
        daeElement* surface = document_.add(parent, "surface", {{"type", "2D"}});
        document_.addText(surface, "format", "R8G8B8");
        document_.addText(surface, "size", "1024 768 1");
        document_.addText(surface, "init_from",
                          found != imageIDs_.end() ? found->second : "KRI_DEFAULT_IMAGE");
    }

    io::Document& document_;
    core::logger::Logger& logger_;

    /// By id, or else by file name.
    std::unordered_map<std::string, std::string> imageIDs_;
};

/// Names the technique that a material chooses.
void writeTechniqueHint(io::Document& document, core::logger::Logger& logger,
                        const std::string& technique, daeElement* instance) {
    if (technique.empty())
        return;
    // Every name that an effect can give a technique is an XML name, so a hint that is none
    // chooses nothing, as no hint does.
    if (!io::isNCName(technique)) {
        logger.log("[WARN] The technique " + technique +
                   " is not a name that an effect can declare. Its hint is not saved.");
        return;
    }
    document.add(instance, "technique_hint", {{"platform", names::platform}, {"ref", technique}});
}

} // namespace

void COLLADAWriter::writeLibraryMaterials(const Manager& manager) {
    const auto materials = manager->getMaterialList();
    if (materials.empty())
        return;
    ParameterWriter parameters(*document_, logger_, manager->getImageLibrary());
    daeElement* library = addLibrary("library_materials");
    for (const auto& material : materials) {
        daeElement* element =
            document_->add(library, "material", {{"id", material->getMaterialID()}, {"name", ""}});
        if (!element) {
            logger_.log("[WARN] Could not add new Material to Library_materials.");
            continue;
        }
        daeElement* instance =
            document_->add(element, "instance_effect", {{"url", '#' + material->getEffectID()}});
        writeTechniqueHint(*document_, logger_, material->getTechnique(), instance);
        for (const auto& parameter : material->getMaterialParameters())
            parameters.write(*parameter, instance);
    }
}

} // namespace kestrane::collada
