#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>
#include <kestrane/collada/detail/Names.h>

#include <unordered_map>
#include <unordered_set>

namespace kestrane::collada {

namespace {

/// Empty for an effect that names no CgFX file.
std::string importedFile(domEffect& effect) {
    for (domExtra* extra : effect.getExtra_array())
        if (auto* technique = techniqueOf(extra->getTechnique_array(), names::effectImportProfile))
            if (std::string url = extraAttributeOf(*technique, "import", "url"); !url.empty())
                return url;
    return {};
}

} // namespace

SharedList<scene::Effect> COLLADAReader::processLibraryEffects(domLibrary_effects* library) {
    SharedList<scene::Effect> effects{boost::make_shared<scene::Effect>(
        names::defaultEffect, names::defaultEffectFile, names::defaultEffect)};
    effectMapping.emplace(names::defaultEffect, names::defaultEffect);
    if (!library) {
        logger_.log("[WARN] COLLADA file has no library of effects to process.");
        return effects;
    }

    std::unordered_map<std::string, std::string> idsByFile{
        {names::defaultEffectFile, names::defaultEffect}};
    std::unordered_set<std::string> ids;
    for (domEffect* effect : elementsFrom(library, &domLibrary_effects::getEffect_array)) {
        const std::string id = textOf(effect->getId());
        if (id == names::defaultEffect)
            continue;
        if (!id.empty() && !ids.insert(id).second) {
            logger_.log("[WARN] invalid effect ID (non-unique). Unable to load effect: ");
            logger_.log(id);
            continue;
        }
        const std::string file = importedFile(*effect);
        if (file.empty()) {
            effectMapping.emplace(id, names::defaultEffect);
            logger_.log("[WARN] found invalid framework effect. Effect ID: " + id);
            continue;
        }
        const auto [entry, isNew] = idsByFile.emplace(file, id);
        effectMapping.emplace(id, entry->second);
        if (isNew) {
            effects.push_back(
                boost::make_shared<scene::Effect>(id, file, textOf(effect->getName())));
            logger_.log("[INFO] Added new effect. ID: " + id + ", filename: " + file);
        }
    }
    return effects;
}

Shared<scene::Effect> COLLADAReader::inEffectLibrary(const SharedList<scene::Effect>& effects,
                                                     const std::string& filename) {
    for (const auto& effect : effects)
        if (effect && effect->getFilename() == filename)
            return effect;
    return {};
}

} // namespace kestrane::collada
