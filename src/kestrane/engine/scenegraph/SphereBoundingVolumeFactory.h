#pragma once

#include <kestrane/engine/scenegraph/IBoundingVolumeFactory.h>

namespace kestrane::engine::scenegraph {

/// Makes sphere bounding volumes.
class KESTRANE_ENGINE_API SphereBoundingVolumeFactory : public IBoundingVolumeFactory {
public:
    boost::shared_ptr<IBoundingVolume> createBV(boost::shared_ptr<scene::Node> node) override;
};

} // namespace kestrane::engine::scenegraph
