#pragma once

#include <kestrane/engine/scenegraph/IBoundingVolumeFactory.h>

namespace kestrane::engine::scenegraph {

/// Makes box bounding volumes.
class KESTRANE_ENGINE_API BoxBoundingVolumeFactory : public IBoundingVolumeFactory {
public:
    boost::shared_ptr<IBoundingVolume> createBV(boost::shared_ptr<scene::Node> node) override;
};

} // namespace kestrane::engine::scenegraph
