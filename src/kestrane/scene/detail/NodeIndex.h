#pragma once

#include <kestrane/scene/Forward.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace kestrane::scene::detail {

/// Finds nodes by a key that any number of them may share. Empty keys are not entered.
class NodeIndex {
public:
    NodeIndex();

    /// Returns the serial number by which the entry is removed.
    std::uint64_t add(const std::string& key, NodeData& node);
    void remove(const std::string& key, std::uint64_t serial);

    /// The node with the oldest entry, or null.
    NodeData* find(const std::string& key) const;

    /// Changes with every entry added or removed, and differs from the stamp of every other index.
    std::uint64_t stamp() const { return stamp_; }

private:
    /// Most keys name one node, which is then held without a map of its own.
    struct Entries {
        std::uint64_t oldestSerial;
        NodeData* oldest;
        std::unique_ptr<std::map<std::uint64_t, NodeData*>> later; ///< Null while there are none.
    };

    std::unordered_map<std::string, Entries> entries_;
    std::uint64_t lastSerial_ = 0;
    std::uint64_t stamp_;
};

} // namespace kestrane::scene::detail
