#pragma once

#include <kestrane/scene/Export.h>

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrane::scene {

/// Numbers the layer names of a scene from 0, in the order they are first seen. Any thread.
class KESTRANE_SCENE_API LayerManager {
public:
    /// The id of the layer, which is added if it is new.
    int addLayer(const std::string& name);

    /// The same as addLayer().
    int getLayerID(const std::string& name);

    /// The id of the layer, if there is one.
    std::optional<int> findLayer(const std::string& name) const;

    bool hasLayer(int id) const;

    /// Empty for an id that no layer has.
    std::string getLayerName(int id) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, int> ids_;
};

} // namespace kestrane::scene
