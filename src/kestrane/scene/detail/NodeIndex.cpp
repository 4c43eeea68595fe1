#include <kestrane/scene/detail/NodeIndex.h>

namespace kestrane::scene::detail {

std::uint64_t NodeIndex::add(const std::string& key, NodeData& node) {
    ++lastSerial_;
    if (!key.empty()) {
        auto& nodes = entries_[key];
        nodes.emplace_hint(nodes.end(), lastSerial_, &node);
    }
    return lastSerial_;
}

void NodeIndex::remove(const std::string& key, std::uint64_t serial) {
    const auto entry = entries_.find(key);
    if (entry == entries_.end())
        return;
    entry->second.erase(serial);
    if (entry->second.empty())
        entries_.erase(entry);
}

NodeData* NodeIndex::find(const std::string& key) const {
    const auto entry = entries_.find(key);
    return entry == entries_.end() ? nullptr : entry->second.begin()->second;
}

} // namespace kestrane::scene::detail
