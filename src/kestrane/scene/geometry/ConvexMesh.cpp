#include <kestrane/scene/geometry/ConvexMesh.h>

#include <kestrane/scene/detail/Bounds.h>
#include <kestrane/scene/detail/Lists.h>

namespace kestrane::scene {

namespace {

boost::shared_ptr<IGeometry> enclosedBy(const IGeometry& geometry) {
    const auto* hull = dynamic_cast<const ConvexMesh*>(&geometry);
    return hull ? hull->getConvexHullOf() : nullptr;
}

} // namespace

ConvexMesh::~ConvexMesh() {
    std::vector<boost::shared_ptr<IGeometry>> enclosed;
    enclosed.push_back(std::move(hullOf_));
    detail::releaseChildren(std::move(enclosed));
}

IGeometry::Type ConvexMesh::getType() const {
    return Type::ConvexMesh;
}

bool ConvexMesh::hasBounds() const {
    const auto enclosed = innermost();
    return enclosed ? enclosed->hasBounds() : Mesh::hasBounds();
}

Eigen::Vector3f ConvexMesh::getBVMin() const {
    const auto enclosed = innermost();
    return enclosed ? enclosed->getBVMin() : Mesh::getBVMin();
}

Eigen::Vector3f ConvexMesh::getBVMax() const {
    const auto enclosed = innermost();
    return enclosed ? enclosed->getBVMax() : Mesh::getBVMax();
}

bool ConvexMesh::setConvexHullOf(boost::shared_ptr<IGeometry> geometry) {
    if (!geometry)
        return false;
    for (auto inner = geometry; inner; inner = enclosedBy(*inner))
        if (inner.get() == this)
            return false;

    const std::lock_guard lock(hullMutex_);
    hullOf_.swap(geometry);
    detail::advanceGeometryRevision();
    return true;
}

boost::shared_ptr<IGeometry> ConvexMesh::getConvexHullOf() const {
    const std::lock_guard lock(hullMutex_);
    return hullOf_;
}

boost::shared_ptr<IGeometry> ConvexMesh::innermost() const {
    boost::shared_ptr<IGeometry> last;
    for (auto inner = getConvexHullOf(); inner; inner = enclosedBy(*inner))
        last = inner;
    return last;
}

} // namespace kestrane::scene
