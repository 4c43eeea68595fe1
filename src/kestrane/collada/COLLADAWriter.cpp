#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Locale.h>
#include <kestrane/collada/detail/Names.h>
#include <kestrane/collada/detail/SceneIDs.h>
#include <kestrane/collada/detail/Values.h>
#include <kestrane/collada/io/detail/FileReplacement.h>
#include <kestrane/core/logger/LoggerSetUp.h>
#include <kestrane/core/utils/NumberText.h>

#include <boost/date_time/c_time.hpp>

#include <algorithm>
#include <array>
#include <ctime>

namespace kestrane::collada {

namespace {

/// An xs:dateTime without a zone, which stands for local time.
std::string localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S",
                  boost::date_time::c_time::localtime(&now, &fields));
    return text.data();
}

const char* nameOf(scene::UpAxis axis) {
    switch (axis) {
    case scene::UpAxis::X:
        return "X_UP";
    case scene::UpAxis::Y:
        return "Y_UP";
    case scene::UpAxis::Z:
        return "Z_UP";
    }
    return "";
}

} // namespace

COLLADAWriter::COLLADAWriter(std::string fileName, FloatArrayFormat format)
    : fileName_(std::move(fileName)), format_(format) {
    core::logger::setUpLogger(logger_, core::logger::logs::colladaSupport);
    if (fileName_.empty()) {
        logger_.log("[COLLADASaver] Could not create " + fileName_ + ".");
        return;
    }
    const ScopedCLocale locale;
    document_ = std::make_unique<io::Document>();
    startAfresh();
}

COLLADAWriter::~COLLADAWriter() = default;

bool COLLADAWriter::saveScene(boost::shared_ptr<scene::SceneManager> manager, unsigned) {
    switchToCLocale();
    if (!document_)
        return false;
    if (!manager) {
        logger_.log("[ERROR] Trying to write a NULL scene.");
        return false;
    }

    bool saved = false;
    try {
        // Ids that the schema refuses must not become ones that the document has already.
        for (const std::string& id : idsOf(*manager))
            document_->names().reserve(id);
        writeDocument(manager);
        saved = document_->save(files_->stage(fileName_)) && files_->commit();
    } catch (...) {
        startAfresh();
        throw;
    }
    startAfresh();
    return saved;
}

void COLLADAWriter::writeDocument(const Manager& manager) {
    writeAsset(manager);
    writeLibraryImages(manager);
    writeLibraryEffects(manager);
    writeLibraryMaterials(manager);
    writeLibraryGeometries(manager);
    writeLibraryCameras(manager);
    writeLibraryLights(manager);
    writeLibraryVisualScenes(manager);
    writeLibraryPhysicsMaterials(manager);
    writeLibraryPhysicsModels(manager);
    writeLibraryPhysicsScenes(manager);
    writeLibraryAnimations(manager);
    writeLibraryControllers(manager);
    writeScene(manager);
}

void COLLADAWriter::startAfresh() {
    files_ = std::make_unique<io::FileReplacement>();
    libraryPhysicsMaterials_.clear();
    arrayIDs_.clear();
    visualSceneID_.clear();
    document_->create();
}

daeElement* COLLADAWriter::addLibrary(const char* name) {
    return document_->add(document_->root(), name);
}

void COLLADAWriter::writeAsset(const Manager& manager) {
    daeElement* asset = document_->add(document_->root(), "asset");
    daeElement* contributor = document_->add(asset, "contributor");
    document_->add(contributor, "author");
    document_->addText(contributor, "authoring_tool", "Kestrane COLLADAWriter - ARVEL");

    const std::string now = localTime();
    document_->addText(asset, "created", now);
    document_->addText(asset, "modified", now);
    document_->add(asset, "unit",
                   {{"name", "meter"}, {"meter", core::utils::toText(manager->getMeterUnit())}});
    document_->addText(asset, "up_axis", nameOf(manager->getUpAxis()));
}

void COLLADAWriter::writeScene(const Manager& manager) {
    daeElement* element = document_->add(document_->root(), "scene");
    if (!visualSceneID_.empty())
        document_->add(element, "instance_visual_scene", {{"url", '#' + visualSceneID_}});
    else if (const std::string url = manager->getExternalVisualScene(); !url.empty())
        document_->add(element, "instance_visual_scene", {{"url", url}});
    for (const auto& physicsScene : manager->getInstancedPhysicsScenes())
        if (physicsScene)
            document_->add(element, "instance_physics_scene", {{"url", urlOf(physicsScene)}});
}

std::string COLLADAWriter::generateID() {
    std::string id;
    do
        id = names::writerIDPrefix + std::to_string(idCounter_++);
    while (document_->names().isReserved(id));
    document_->names().reserve(id);
    return id;
}

std::string COLLADAWriter::generateAccessorString(int kind, int index) {
    constexpr std::array<std::string_view, 3> components{"XYZW", "RGBA", "ST"};
    if (kind < 0 || kind >= static_cast<int>(components.size()) || index < 0 ||
        index >= static_cast<int>(components[kind].size()))
        return "-";
    return {components[kind][index]};
}

bool COLLADAWriter::isTargeted(const std::vector<std::string>& targets, const std::string& id) {
    return std::find(targets.begin(), targets.end(), id) != targets.end();
}

} // namespace kestrane::collada
