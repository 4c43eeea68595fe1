#pragma once

#include <kestrane/scene/Forward.h>

#include <map>
#include <mutex>
#include <string>

namespace kestrane::scene {

/// A geometry on a node, with the materials bound to the symbols of its primitives. Any thread.
///
/// Node::setMaterial() changes a binding.
class KESTRANE_SCENE_API InstanceGeometry {
public:
    using MaterialMap = std::map<std::string, boost::shared_ptr<Material>>;

    /// The geometry and any of the materials may be empty.
    explicit InstanceGeometry(boost::shared_ptr<IGeometry> geometry, MaterialMap materials = {});

    const boost::shared_ptr<IGeometry>& getGeometry() const { return geometry_; }
    boost::shared_ptr<Material> getMaterial(const std::string& symbol) const;
    MaterialMap getMaterialMap() const;

private:
    friend class Node;

    void bind(const std::string& symbol, boost::shared_ptr<Material> material);

    const boost::shared_ptr<IGeometry> geometry_;
    mutable std::mutex mutex_;
    MaterialMap materials_;
    unsigned timesAdded_ = 0; ///< To nodes, and guarded by their lock.
};

} // namespace kestrane::scene
