#include <kestrane/scene/nodes/InstanceGeometry.h>

namespace kestrane::scene {

InstanceGeometry::InstanceGeometry(boost::shared_ptr<IGeometry> geometry, MaterialMap materials)
    : geometry_(std::move(geometry)), materials_(std::move(materials)) {}

boost::shared_ptr<Material> InstanceGeometry::getMaterial(const std::string& symbol) const {
    const std::lock_guard lock(mutex_);
    const auto entry = materials_.find(symbol);
    return entry == materials_.end() ? nullptr : entry->second;
}

InstanceGeometry::MaterialMap InstanceGeometry::getMaterialMap() const {
    const std::lock_guard lock(mutex_);
    return materials_;
}

void InstanceGeometry::bind(const std::string& symbol, boost::shared_ptr<Material> material) {
    const std::lock_guard lock(mutex_);
    materials_[symbol].swap(material);
}

} // namespace kestrane::scene
