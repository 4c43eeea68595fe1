#include <kestrane/scene/geometry/GeometryManager.h>

#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/event/EventNames.h>
#include <kestrane/scene/detail/Outbox.h>
#include <kestrane/scene/geometry/Mesh.h>

namespace kestrane::scene {

GeometryManager::GeometryManager(boost::shared_ptr<core::event::EventManager> eventManager)
    : eventManager_(std::move(eventManager)) {}

bool GeometryManager::addGeometry(boost::shared_ptr<IGeometry> geometry) {
    std::string id = geometry ? geometry->getID() : std::string();
    {
        const std::lock_guard lock(mutex_);
        if (id.empty() || !geometries_.try_emplace(id, geometry).second)
            return false;
        ids_.push_back(std::move(id));
    }
    if (auto* mesh = dynamic_cast<Mesh*>(geometry.get()))
        mesh->setManager(weak_from_this());
    return true;
}

boost::shared_ptr<IGeometry> GeometryManager::getGeometry(const std::string& id) const {
    const std::lock_guard lock(mutex_);
    const auto entry = geometries_.find(id);
    return entry == geometries_.end() ? nullptr : entry->second;
}

IGeometry::Type GeometryManager::getGeometryType(const std::string& id) const {
    const auto geometry = getGeometry(id);
    return geometry ? geometry->getType() : IGeometry::Type::Other;
}

std::vector<std::string> GeometryManager::getIDs() const {
    const std::lock_guard lock(mutex_);
    return ids_;
}

void GeometryManager::setOutbox(boost::weak_ptr<detail::Outbox> outbox) {
    const std::lock_guard lock(mutex_);
    outbox_ = std::move(outbox);
}

void GeometryManager::announceChange(const std::string& id) const {
    std::unique_lock lock(mutex_);
    const auto outbox = outbox_.lock();
    lock.unlock();

    if (outbox) {
        outbox->post(core::event::names::geometryTopologyUpdate, id);
        outbox->flush();
    } else if (eventManager_) {
        eventManager_->triggerEvent(core::event::names::geometryTopologyUpdate, id);
    }
}

} // namespace kestrane::scene
