#include <kestrane/scene/detail/NodeIndex.h>

#include <atomic>

namespace kestrane::scene::detail {

namespace {

std::uint64_t nextStamp() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

NodeIndex::NodeIndex() : stamp_(nextStamp()) {}

std::uint64_t NodeIndex::add(const std::string& key, NodeData& node) {
    stamp_ = nextStamp();
    ++lastSerial_;
    if (!key.empty()) {
        const auto [entry, isNew] = entries_.try_emplace(key, Entries{lastSerial_, &node, nullptr});
        if (!isNew) {
            auto& later = entry->second.later;
            if (!later)
                later = std::make_unique<std::map<std::uint64_t, NodeData*>>();
            later->emplace_hint(later->end(), lastSerial_, &node);
        }
    }
    return lastSerial_;
}

void NodeIndex::remove(const std::string& key, std::uint64_t serial) {
    stamp_ = nextStamp();
    const auto entry = entries_.find(key);
    if (entry == entries_.end())
        return;
    Entries& entries = entry->second;
    if (serial != entries.oldestSerial) {
        if (entries.later)
            entries.later->erase(serial);
    } else if (!entries.later || entries.later->empty()) {
        entries_.erase(entry);
        return;
    } else {
        const auto next = entries.later->begin();
        entries.oldestSerial = next->first;
        entries.oldest = next->second;
        entries.later->erase(next);
    }
    if (entries.later && entries.later->empty())
        entries.later.reset();
}

NodeData* NodeIndex::find(const std::string& key) const {
    const auto entry = entries_.find(key);
    return entry == entries_.end() ? nullptr : entry->second.oldest;
}

} // namespace kestrane::scene::detail
