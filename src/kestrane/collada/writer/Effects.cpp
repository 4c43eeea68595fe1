#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Names.h>
#include <kestrane/collada/detail/Values.h>

namespace kestrane::collada {

namespace {

/// An effect that lies beside the document is named without its folder.
std::string importURL(const boost::filesystem::path& effect,
                      const boost::filesystem::path& document) {
    return (effect.parent_path() == document.parent_path() ? effect.filename() : effect).string();
}

} // namespace

void COLLADAWriter::writeLibraryEffects(const Manager& manager) {
    const auto effects = manager->getEffectLibrary();
    if (effects.empty())
        return;
    daeElement* library = addLibrary("library_effects");
    for (const auto& effect : effects) {
        daeElement* element = addNamed(*document_, library, "effect", *effect);
        if (!element) {
            logger_.log("[WARN] Could not add new Effect to Library_effects.");
            continue;
        }

        // The schema demands a profile, although only the import is ever read.
        daeElement* profile = document_->add(element, "profile_COMMON");
        document_->add(
            document_->add(profile, "technique", {{"sid", "__fxc_remove_profile_COMMON"}}),
            "constant");

        daeElement* extra = document_->add(element, "extra", {{"type", "import"}});
        daeElement* technique =
            document_->add(extra, "technique", {{"profile", names::effectImportProfile}});
        document_->add(technique, "import",
                       {{"url", importURL(effect->getFilename(), fileName_)},
                        {"compiler_options", ""},
                        {"profile", "cgfx"}});
    }
}

} // namespace kestrane::collada
