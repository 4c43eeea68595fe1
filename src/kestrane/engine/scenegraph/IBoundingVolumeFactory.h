#pragma once

#include <kestrane/engine/scenegraph/IBoundingVolume.h>

namespace kestrane::scene {
class Node;
}

namespace kestrane::engine::scenegraph {

/// Makes bounding volumes of one kind.
class KESTRANE_ENGINE_API IBoundingVolumeFactory {
public:
    /// A volume for the geometry that `node` instances; an empty volume for an empty pointer.
    virtual boost::shared_ptr<IBoundingVolume> createBV(boost::shared_ptr<scene::Node> node) = 0;

protected:
    ~IBoundingVolumeFactory() = default;
};

} // namespace kestrane::engine::scenegraph
