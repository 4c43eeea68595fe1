#include <kestrane/scene/nodes/LayerManager.h>

namespace kestrane::scene {

int LayerManager::addLayer(const std::string& name) {
    const std::lock_guard lock(mutex_);
    const auto [entry, isNew] = ids_.try_emplace(name, static_cast<int>(names_.size()));
    if (isNew)
        names_.push_back(name);
    return entry->second;
}

int LayerManager::getLayerID(const std::string& name) {
    return addLayer(name);
}

std::optional<int> LayerManager::findLayer(const std::string& name) const {
    const std::lock_guard lock(mutex_);
    const auto entry = ids_.find(name);
    return entry == ids_.end() ? std::nullopt : std::optional(entry->second);
}

bool LayerManager::hasLayer(int id) const {
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(id) < names_.size();
}

std::string LayerManager::getLayerName(int id) const {
    const std::lock_guard lock(mutex_);
    const auto index = static_cast<std::size_t>(id);
    return index < names_.size() ? names_[index] : std::string();
}

} // namespace kestrane::scene
