#include "Workshop.h"

#include <kestrane/scene/LayerNames.h>
#include <support/SceneBuilding.h>

#include <Eigen/Geometry>

namespace kestrane::soak {

namespace {

float anyCoordinate(std::mt19937& random) {
    return std::uniform_real_distribution(-8.0f, 8.0f)(random);
}

} // namespace

Workshop::Workshop(boost::shared_ptr<core::event::EventManager> events,
                   const boost::filesystem::path& effectFile, std::uint32_t seed)
    : scene_(test::makeScene(std::move(events), scene::SceneManager::UpdateMode::Threaded)),
      random_(seed) {
    test::addCamera(scene_, "overview", {0, 0, 20});
    test::addLight(scene_, "sun", scene::Light::LightType::Directional, {0, 0, 10});
    for (const auto& [id, rgba] : {std::pair("red", "1 0 0 1"),
                                   {"green", "0 1 0 1"},
                                   {"blue", "0 0 1 1"},
                                   {"white", "1 1 1 1"}})
        materials_.push_back(test::addMaterial(*scene_, id, rgba));
    materials_.push_back(test::addEffectMaterial(*scene_, "pulse", effectFile.string()));
    while (cubes_.size() < fewestCubes)
        addCube();
}

void Workshop::edit() {
    const boost::shared_ptr<scene::Node> cube = anyCube();
    switch (std::uniform_int_distribution(0, 5)(random_)) {
    case 0:
        if (growing_ && cubes_.size() >= mostCubes)
            growing_ = false;
        else if (!growing_ && cubes_.size() <= fewestCubes)
            growing_ = true;
        growing_ ? addCube() : removeCube();
        break;
    case 1:
        cube->setTranslation({anyCoordinate(random_), anyCoordinate(random_), 0});
        break;
    case 2:
        cube->addRotation(
            Eigen::AngleAxisf(0.1f, Eigen::Vector3f(1, 2, 3).normalized()).toRotationMatrix());
        break;
    case 3:
        if (cube->getLayersNames().count(scene::layers::hidden))
            cube->removeFromLayer(scene::layers::hidden);
        else
            cube->addToLayer(scene::layers::hidden);
        break;
    case 4:
        cube->setMaterial(0, 0, anyMaterial());
        break;
    case 5:
        cube->setScale(
            Eigen::Vector3f::Constant(std::uniform_real_distribution(0.2f, 1.5f)(random_)));
        break;
    }
}

void Workshop::addCube() {
    const std::string id = "cube-" + std::to_string(made_++);
    // Each cube has a mesh of its own, so that its vertex buffers come and go with it.
    const auto cube = test::makeShape(id, test::makeCube(id, 0.5f), anyMaterial(),
                                      {anyCoordinate(random_), anyCoordinate(random_), 0});
    scene_->getRoot()->addNode(cube);
    const std::lock_guard lock(mutex_);
    cubes_.push_back(cube);
}

void Workshop::removeCube() {
    boost::shared_ptr<scene::Node> cube;
    {
        const std::lock_guard lock(mutex_);
        auto chosen =
            cubes_.begin() + std::uniform_int_distribution<long>(0, cubes_.size() - 1)(random_);
        cube = *chosen;
        cubes_.erase(chosen);
    }
    scene_->getRoot()->removeNode(cube);
}

boost::shared_ptr<scene::Node> Workshop::anyCube() {
    const std::lock_guard lock(mutex_);
    return cubes_[std::uniform_int_distribution<std::size_t>(0, cubes_.size() - 1)(random_)];
}

boost::shared_ptr<scene::Material> Workshop::anyMaterial() {
    return materials_[std::uniform_int_distribution<std::size_t>(0,
                                                                 materials_.size() - 1)(random_)];
}

std::vector<std::string> Workshop::cubeIDs() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> ids;
    for (const auto& cube : cubes_)
        ids.push_back(cube->getID());
    return ids;
}

std::vector<std::string> Workshop::materialIDs() const {
    std::vector<std::string> ids;
    for (const auto& material : materials_)
        ids.push_back(material->getMaterialID());
    return ids;
}

} // namespace kestrane::soak
