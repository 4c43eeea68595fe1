#pragma once

#include <kestrane/scene/Forward.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace kestrane::scene::detail {

/// Finds nodes by a key that any number of them may share. Empty keys are not entered.
class NodeIndex {
public:
    /// Returns the serial number by which the entry is removed.
    std::uint64_t add(const std::string& key, NodeData& node);
    void remove(const std::string& key, std::uint64_t serial);

    /// The node with the oldest entry, or null.
    NodeData* find(const std::string& key) const;

private:
    std::unordered_map<std::string, std::map<std::uint64_t, NodeData*>> entries_;
    std::uint64_t lastSerial_ = 0;
};

} // namespace kestrane::scene::detail
