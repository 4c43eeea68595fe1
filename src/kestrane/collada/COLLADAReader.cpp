#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>
#include <kestrane/collada/detail/Locale.h>
#include <kestrane/collada/detail/Names.h>
#include <kestrane/core/logger/LoggerSetUp.h>

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <locale>

namespace kestrane::collada {

namespace {

/// The default camera's clipping planes, in diagonals of the box round the scene.
constexpr float farPlaneInDiagonals = 10.0f;
constexpr float nearPlaneInDiagonals = 0.001f;

bool hasOneScene(domCOLLADA& root) {
    const auto& children = root.getContents();
    return std::count_if(begin(children), end(children), [](daeElement* child) {
               return child->typeID() == domCOLLADA::domScene::ID();
           }) == 1;
}

domVisual_scene* instancedVisualScene(domCOLLADA& root) {
    const domInstanceWithExtraRef instance = root.getScene()->getInstance_visual_scene();
    if (!instance)
        return nullptr;
    const std::string id = referenceOf(*instance, "url");
    for (domLibrary_visual_scenes* library : root.getLibrary_visual_scenes_array())
        for (domVisual_scene* visualScene : library->getVisual_scene_array())
            if (textOf(visualScene->getId()) == id)
                return visualScene;
    return nullptr;
}

/// The URL of the instanced visual scene when it is not read because it lies in another document;
/// empty otherwise. One that names nothing in this document names nothing at all.
std::string externalVisualScene(domCOLLADA& root, const domVisual_scene* read) {
    const domInstanceWithExtraRef instance = root.getScene()->getInstance_visual_scene();
    if (read || !instance)
        return {};
    std::string url = io::attributeOf(*instance, "url");
    return url.empty() || url.front() == '#' ? std::string() : url;
}

void addDefaultCamera(scene::SceneManager& manager) {
    manager.createNewCamera(scene::Camera::Type::Perspective, "", "");
    const auto root = manager.getRoot();
    const auto instance = manager.getCameraInstanceAt(0);
    if (!root || !instance)
        return;
    if (const float diagonal = (root->getBVMax() - root->getBVMin()).norm(); diagonal > 0) {
        instance->getCamera()->setZFar(farPlaneInDiagonals * diagonal);
        instance->getCamera()->setZNear(nearPlaneInDiagonals * diagonal);
    }
}

} // namespace

COLLADAReader::COLLADAReader(std::string fileName) : fileName_(std::move(fileName)) {
    core::logger::setUpLogger(logger_, core::logger::logs::colladaSupport);

    const ScopedCLocale locale;
    document_ = std::make_unique<io::Document>();
    if (!document_->load(fileName_))
        logger_.log("[ERROR] Could not open " + fileName_ + ". Might not be a collada file.");
}

COLLADAReader::~COLLADAReader() = default;

bool COLLADAReader::loadScene(boost::shared_ptr<scene::SceneManager> manager) {
    switchToCLocale();
    domCOLLADA* root = document_->root();
    const char* problem = !root                 ? "[ERROR] Invalid COLLADA input."
                          : !manager            ? "[ERROR] Invalid scene manager. (NULL)."
                          : !hasOneScene(*root) ? "[ERROR] No scene found."
                                                : nullptr;
    if (problem) {
        logger_.log(problem);
        return false;
    }

    const scene::QuietScope quiet(*manager);
    geometryUses_.clear();
    processAsset(root->getAsset(), manager);
    manager->setImageLibrary(processLibraryImages(firstOf(root->getLibrary_images_array())));
    manager->setCameraLibrary(
        processLibraryCameras(firstOf(root->getLibrary_cameras_array()), manager));
    manager->setLightLibrary(
        processLibraryLights(firstOf(root->getLibrary_lights_array()), manager));
    manager->setEffectLibrary(processLibraryEffects(firstOf(root->getLibrary_effects_array())));
    manager->setMaterialList(processLibraryMaterials(firstOf(root->getLibrary_materials_array())));
    manager->setGeometryManager(loadGeometry());
    manager->setControllersLibrary(
        processLibraryControllers(firstOf(root->getLibrary_controllers_array()), manager));
    domVisual_scene* visualScene = instancedVisualScene(*root);
    processVisualScene(visualScene, manager);
    manager->setExternalVisualScene(externalVisualScene(*root, visualScene));
    manager->setAnimationsLibrary(
        processLibraryAnimations(firstOf(root->getLibrary_animations_array()), manager));
    manager->setPhysicsMaterialLibrary(
        processLibraryPhysicsMaterials(firstOf(root->getLibrary_physics_materials_array())));
    manager->setPhysicsModelLibrary(
        processLibraryPhysicsModels(firstOf(root->getLibrary_physics_models_array()), manager));
    manager->setPhysicsSceneLibrary(
        processLibraryPhysicsScenes(firstOf(root->getLibrary_physics_scenes_array()), manager));
    manager->setInstancedPhysicsScenes(processInstancedPhysicsSceneArray(
        root->getScene()->getInstance_physics_scene_array(), manager));
    if (manager->getCameraCount() == 0)
        addDefaultCamera(*manager);
    geometryUses_.clear();
    return true;
}

std::string COLLADAReader::generateID() {
    std::string id;
    do
        id = names::readerIDPrefix + std::to_string(idCounter++);
    while (document_->hasGeneratedID(id));
    return id;
}

std::string COLLADAReader::idOrGenerated(const char* id) {
    return id ? id : generateID();
}

void COLLADAReader::processAsset(domAsset* asset, const Manager& manager) {
    if (!asset)
        return;
    manager->setMeterUnit(asset->getUnit() ? static_cast<float>(asset->getUnit()->getMeter())
                                           : 1.0f);

    const std::string up = asset->getUp_axis() ? io::contentOf(*asset->getUp_axis()) : "";
    if (boost::iequals(up, "z_up", std::locale::classic()))
        manager->setUpAxis(scene::UpAxis::Z);
    else if (boost::iequals(up, "x_up", std::locale::classic()))
        manager->setUpAxis(scene::UpAxis::X);
}

} // namespace kestrane::collada
