#include <kestrane/engine/scenegraph/BoxBoundingVolumeFactory.h>

#include <kestrane/engine/scenegraph/BoxBoundingVolume.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::scenegraph {

boost::shared_ptr<IBoundingVolume>
BoxBoundingVolumeFactory::createBV(boost::shared_ptr<scene::Node> node) {
    return boost::make_shared<BoxBoundingVolume>(std::move(node));
}

} // namespace kestrane::engine::scenegraph
