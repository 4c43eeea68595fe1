#include <kestrane/scene/SceneManager.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/scene/animation/AnimationManager.h>
#include <kestrane/scene/detail/Edit.h>
#include <kestrane/scene/detail/Lists.h>
#include <kestrane/scene/detail/SceneData.h>

#include <boost/make_shared.hpp>

namespace kestrane::scene {

using namespace detail;

namespace {

template <typename Items>
void assign(Items& library, std::vector<typename Items::Item> items) {
    guardedAssign(library, Items(std::move(items)));
}

template <typename Items>
bool addTo(Items& library, typename Items::Item item) {
    const std::lock_guard lock(modelMutex());
    return library.add(std::move(item));
}

template <typename Items>
auto allOf(const Items& library) {
    const std::lock_guard lock(modelMutex());
    return library.items();
}

template <typename Items>
unsigned sizeOf(const Items& library) {
    const std::lock_guard lock(modelMutex());
    return library.size();
}

template <typename Items>
auto entryOf(const Items& library, unsigned index) {
    const std::lock_guard lock(modelMutex());
    return library.at(index);
}

template <typename Items>
auto findIn(const Items& library, const std::string& id) {
    const std::lock_guard lock(modelMutex());
    return library.find(id);
}

/// Runs `change` on the scene's materials, and announces it unless it returns false.
template <typename Change>
bool changeMaterials(SceneData& scene, Change change) {
    Edit edit;
    if (!change(scene.materials))
        return false;
    edit.raise(scene, core::event::names::sceneUpdate, core::event::arguments::materialList);
    return true;
}

} // namespace

void SceneManager::setControllersLibrary(std::vector<boost::shared_ptr<Controller>> controllers) {
    assign(data_->controllers, std::move(controllers));
}

std::vector<boost::shared_ptr<Controller>> SceneManager::getControllersLibrary() const {
    return allOf(data_->controllers);
}

boost::shared_ptr<Controller> SceneManager::getControllerById(const std::string& id) const {
    return findIn(data_->controllers, id);
}

void SceneManager::setImageLibrary(std::vector<boost::shared_ptr<Image>> images) {
    assign(data_->images, std::move(images));
}

bool SceneManager::addImage(boost::shared_ptr<Image> image) {
    return addTo(data_->images, std::move(image));
}

std::vector<boost::shared_ptr<Image>> SceneManager::getImageLibrary() const {
    return allOf(data_->images);
}

unsigned SceneManager::getImageCount() const {
    return sizeOf(data_->images);
}

boost::shared_ptr<Image> SceneManager::getImageAt(unsigned index) const {
    return entryOf(data_->images, index);
}

boost::shared_ptr<Image> SceneManager::getImageByID(const std::string& id) const {
    return findIn(data_->images, id);
}

void SceneManager::setEffectLibrary(std::vector<boost::shared_ptr<Effect>> effects) {
    assign(data_->effects, std::move(effects));
}

bool SceneManager::addEffect(boost::shared_ptr<Effect> effect) {
    return addTo(data_->effects, std::move(effect));
}

std::vector<boost::shared_ptr<Effect>> SceneManager::getEffectLibrary() const {
    return allOf(data_->effects);
}

void SceneManager::setMaterialList(std::vector<boost::shared_ptr<Material>> materials) {
    MaterialLibrary replacement(std::move(materials));
    changeMaterials(*data_, [&](MaterialLibrary& list) {
        std::swap(list, replacement);
        return true;
    });
}

bool SceneManager::addMaterial(boost::shared_ptr<Material> material) {
    return changeMaterials(*data_, [&](MaterialLibrary& list) { return list.add(material); });
}

bool SceneManager::removeMaterial(const boost::shared_ptr<Material>& material) {
    return changeMaterials(*data_, [&](MaterialLibrary& list) { return list.remove(material); });
}

std::vector<boost::shared_ptr<Material>> SceneManager::getMaterialList() const {
    return allOf(data_->materials);
}

boost::shared_ptr<Material> SceneManager::getMaterialWithID(const std::string& id) const {
    return findIn(data_->materials, id);
}

void SceneManager::setLightLibrary(std::vector<boost::shared_ptr<Light>> lights) {
    NamedLibrary<Light> replacement(std::move(lights));
    const std::lock_guard lock(modelMutex());
    data_->replace(data_->lights, std::move(replacement));
}

bool SceneManager::addLight(boost::shared_ptr<Light> light) {
    const std::lock_guard lock(modelMutex());
    return data_->adopt(data_->lights, light);
}

std::vector<boost::shared_ptr<Light>> SceneManager::getLightLibrary() const {
    return allOf(data_->lights);
}

boost::shared_ptr<Light> SceneManager::getLightByID(const std::string& id) const {
    return findIn(data_->lights, id);
}

std::vector<boost::shared_ptr<Camera>> SceneManager::getCameraLibrary() const {
    return allOf(data_->cameras);
}

unsigned SceneManager::getCameraCount() const {
    return sizeOf(data_->cameras);
}

boost::shared_ptr<Camera> SceneManager::getCameraAt(unsigned index) const {
    return entryOf(data_->cameras, index);
}

boost::shared_ptr<Camera> SceneManager::getCameraByID(const std::string& id) const {
    return findIn(data_->cameras, id);
}

unsigned SceneManager::getCameraInstanceCount() const {
    return sizeOf(data_->cameraInstances);
}

boost::shared_ptr<CameraInstance> SceneManager::getCameraInstanceAt(unsigned index) const {
    return entryOf(data_->cameraInstances, index);
}

boost::shared_ptr<CameraInstance>
SceneManager::getCameraInstanceBySID(const std::string& sid) const {
    return findIn(data_->cameraInstances, sid);
}

bool SceneManager::addEvaluator(boost::shared_ptr<Evaluator> evaluator) {
    const std::lock_guard lock(modelMutex());
    return appendItem(data_->evaluators, std::move(evaluator));
}

void SceneManager::clearEvaluators() {
    guardedAssign(data_->evaluators, {});
}

unsigned SceneManager::getEvaluatorsCount() const {
    const std::lock_guard lock(modelMutex());
    return countOf(data_->evaluators);
}

boost::shared_ptr<Evaluator> SceneManager::getEvaluatorAt(unsigned index) const {
    const std::lock_guard lock(modelMutex());
    return itemAt(data_->evaluators, index);
}

void SceneManager::setAnimationsLibrary(std::vector<boost::shared_ptr<Animation>> animations) {
    animations = withoutEmpty(std::move(animations));
    auto animationManager = boost::make_shared<AnimationManager>(animations);
    const std::lock_guard lock(modelMutex());
    data_->animations.swap(animations);
    data_->animationManager.swap(animationManager);
}

std::vector<boost::shared_ptr<Animation>> SceneManager::getAnimationsLibrary() const {
    return guardedCopy(data_->animations);
}

boost::shared_ptr<AnimationManager> SceneManager::getAnimationManager() const {
    return guardedCopy(data_->animationManager);
}

void SceneManager::setPhysicsMaterialLibrary(
    std::vector<boost::shared_ptr<PhysicsMaterial>> materials) {
    assign(data_->physicsMaterials, std::move(materials));
}

std::vector<boost::shared_ptr<PhysicsMaterial>> SceneManager::getPhysicsMaterialLibrary() const {
    return allOf(data_->physicsMaterials);
}

boost::shared_ptr<PhysicsMaterial>
SceneManager::getPhysicsMaterialById(const std::string& id) const {
    return findIn(data_->physicsMaterials, id);
}

void SceneManager::setPhysicsModelLibrary(std::vector<boost::shared_ptr<PhysicsModel>> models) {
    assign(data_->physicsModels, std::move(models));
}

std::vector<boost::shared_ptr<PhysicsModel>> SceneManager::getPhysicsModelLibrary() const {
    return allOf(data_->physicsModels);
}

boost::shared_ptr<PhysicsModel> SceneManager::getPhysicsModelById(const std::string& id) const {
    return findIn(data_->physicsModels, id);
}

void SceneManager::setPhysicsSceneLibrary(std::vector<boost::shared_ptr<PhysicsScene>> scenes) {
    assign(data_->physicsScenes, std::move(scenes));
}

std::vector<boost::shared_ptr<PhysicsScene>> SceneManager::getPhysicsSceneLibrary() const {
    return allOf(data_->physicsScenes);
}

boost::shared_ptr<PhysicsScene> SceneManager::getPhysicsSceneById(const std::string& id) const {
    return findIn(data_->physicsScenes, id);
}

void SceneManager::setInstancedPhysicsScenes(std::vector<boost::shared_ptr<PhysicsScene>> scenes) {
    guardedAssign(data_->instancedPhysicsScenes, std::move(scenes));
}

std::vector<boost::shared_ptr<PhysicsScene>> SceneManager::getInstancedPhysicsScenes() const {
    return guardedCopy(data_->instancedPhysicsScenes);
}

} // namespace kestrane::scene
