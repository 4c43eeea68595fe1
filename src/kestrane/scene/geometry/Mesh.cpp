#include <kestrane/scene/geometry/Mesh.h>

#include <kestrane/scene/detail/Bounds.h>
#include <kestrane/scene/detail/Lists.h>
#include <kestrane/scene/detail/TextureSets.h>
#include <kestrane/scene/geometry/GeometryManager.h>
#include <kestrane/scene/geometry/IMeshPrimitive.h>

#include <algorithm>
#include <set>

namespace kestrane::scene {

using namespace detail;

namespace {

void collectPositions(const std::vector<StreamMapping>& inputs, std::set<const Stream*>& streams) {
    for (const StreamMapping& input : inputs)
        if (input.semantic == StreamSemantic::Position && input.stream && input.stream->stride > 0)
            streams.insert(input.stream.get());
}

/// Points that are not finite take no room. Components that the stream lacks are 0.
Eigen::AlignedBox3f boxAround(const Stream& positions) {
    const auto stride = static_cast<std::size_t>(positions.stride);
    Eigen::AlignedBox3f box;
    for (std::size_t first = 0; first + stride <= positions.data.size(); first += stride) {
        const float* values = &positions.data[first];
        const Eigen::Vector3f point(values[0], stride > 1 ? values[1] : 0,
                                    stride > 2 ? values[2] : 0);
        if (point.allFinite())
            box.extend(point);
    }
    return box;
}

} // namespace

Mesh::Mesh(std::string id, std::string name) : name_(std::move(name)), id_(std::move(id)) {}

Mesh::~Mesh() = default;

IGeometry::Type Mesh::getType() const {
    return Type::Mesh;
}

std::string Mesh::getID() const {
    const std::lock_guard lock(mutex_);
    return id_;
}

void Mesh::setID(std::string id) {
    const std::lock_guard lock(mutex_);
    id_ = std::move(id);
}

std::string Mesh::getName() const {
    return name_;
}

bool Mesh::hasBounds() const {
    return !bounds().isEmpty();
}

Eigen::Vector3f Mesh::getBVMin() const {
    const Eigen::AlignedBox3f box = bounds();
    return box.isEmpty() ? Eigen::Vector3f::Zero() : box.min();
}

Eigen::Vector3f Mesh::getBVMax() const {
    const Eigen::AlignedBox3f box = bounds();
    return box.isEmpty() ? Eigen::Vector3f::Zero() : box.max();
}

void Mesh::setStreams(std::vector<boost::shared_ptr<Stream>> streams) {
    {
        const std::lock_guard lock(mutex_);
        streams_ = StreamLibrary(std::move(streams));
    }
    updateTopology();
}

std::vector<boost::shared_ptr<Stream>> Mesh::getStreams() const {
    const std::lock_guard lock(mutex_);
    return streams_.items();
}

boost::shared_ptr<Stream> Mesh::getStream(const std::string& id) const {
    const std::lock_guard lock(mutex_);
    return streams_.find(id);
}

void Mesh::setVertices(std::vector<StreamMapping> vertices) {
    {
        const std::lock_guard lock(mutex_);
        vertices_ = withDistinctTextureSets(std::move(vertices));
    }
    updateTopology();
}

std::vector<StreamMapping> Mesh::getVertices() const {
    const std::lock_guard lock(mutex_);
    return vertices_;
}

void Mesh::setVerticesID(std::string id) {
    const std::lock_guard lock(mutex_);
    verticesID_ = std::move(id);
}

std::string Mesh::getVerticesID() const {
    const std::lock_guard lock(mutex_);
    return verticesID_;
}

bool Mesh::addPrimitive(boost::shared_ptr<IMeshPrimitive> primitive) {
    {
        const std::lock_guard lock(mutex_);
        if (!appendItem(primitives_, std::move(primitive)))
            return false;
    }
    updateTopology();
    return true;
}

bool Mesh::removePrimitive(unsigned index) {
    {
        const std::lock_guard lock(mutex_);
        if (index >= primitives_.size())
            return false;
        primitives_.erase(primitives_.begin() + index);
    }
    updateTopology();
    return true;
}

unsigned Mesh::getPrimitiveCount() const {
    const std::lock_guard lock(mutex_);
    return countOf(primitives_);
}

boost::shared_ptr<IMeshPrimitive> Mesh::getPrimitive(unsigned index) const {
    const std::lock_guard lock(mutex_);
    return itemAt(primitives_, index);
}

std::vector<boost::shared_ptr<IMeshPrimitive>> Mesh::getMeshPrimitives() const {
    const std::lock_guard lock(mutex_);
    return primitives_;
}

void Mesh::updateTopology() {
    boost::shared_ptr<GeometryManager> manager;
    {
        const std::lock_guard lock(mutex_);
        if (std::exchange(bounds_, std::nullopt))
            advanceGeometryRevision();
        manager = manager_.lock();
    }
    if (manager)
        manager->announceChange(getID());
}

void Mesh::setManager(boost::weak_ptr<GeometryManager> manager) {
    const std::lock_guard lock(mutex_);
    manager_ = std::move(manager);
}

Eigen::AlignedBox3f Mesh::bounds() const {
    const std::lock_guard lock(mutex_);
    if (!bounds_) {
        std::set<const Stream*> streams;
        collectPositions(vertices_, streams);
        for (const auto& primitive : primitives_)
            collectPositions(primitive->getStreamMapping(), streams);

        bounds_.emplace();
        for (const Stream* positions : streams)
            bounds_->extend(boxAround(*positions));
    }
    return *bounds_;
}

} // namespace kestrane::scene
