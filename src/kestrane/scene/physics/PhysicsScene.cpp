#include <kestrane/scene/physics/PhysicsScene.h>

#include <kestrane/scene/detail/Lists.h>

namespace kestrane::scene {

void PhysicsScene::setInstancedModels(std::vector<boost::shared_ptr<PhysicsInstanceModel>> models) {
    models_ = detail::withoutEmpty(std::move(models));
}

} // namespace kestrane::scene
