#include <kestrane/engine/logic/ActorManager.h>

namespace kestrane::engine::logic {

ActorManager::ActorManager(boost::shared_ptr<core::event::EventManager> eventManager)
    : EventBase(std::move(eventManager)) {}

void ActorManager::addActor(boost::shared_ptr<IActor>) {}

void ActorManager::removeActor(int) {}

} // namespace kestrane::engine::logic
