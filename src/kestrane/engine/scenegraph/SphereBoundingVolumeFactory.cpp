#include <kestrane/engine/scenegraph/SphereBoundingVolumeFactory.h>

#include <kestrane/engine/scenegraph/SphereBoundingVolume.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::scenegraph {

boost::shared_ptr<IBoundingVolume>
SphereBoundingVolumeFactory::createBV(boost::shared_ptr<scene::Node> node) {
    return boost::make_shared<SphereBoundingVolume>(std::move(node));
}

} // namespace kestrane::engine::scenegraph
