#include <kestrane/engine/scenegraph/detail/GeometryCache.h>

#include <kestrane/engine/scenegraph/RenderGeometryVBO.h>
#include <kestrane/scene/geometry/IGeometry.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::scenegraph::detail {

using GeometryPtr = GeometryCache::GeometryPtr;

GeometryPtr GeometryCache::obtain(const boost::shared_ptr<scene::IGeometry>& source) {
    // The entry comes before the upload, so that an edit made during the upload is not missed.
    Entry& entry = entryFor(source);
    if (!entry.geometry)
        entry.geometry = boost::make_shared<RenderGeometryVBO>(source);
    return entry.geometry;
}

GeometryPtr GeometryCache::find(const boost::shared_ptr<scene::IGeometry>& source) const {
    const auto found = source ? entries_.find(source->getID()) : entries_.end();
    if (found == entries_.end())
        return nullptr;
    for (const Entry& entry : found->second) {
        if (entry.source == source)
            return entry.geometry;
    }
    return nullptr;
}

std::vector<GeometryPtr> GeometryCache::findAll(const std::string& id) const {
    std::vector<GeometryPtr> geometries;
    if (const auto found = entries_.find(id); found != entries_.end()) {
        for (const Entry& entry : found->second) {
            if (entry.geometry)
                geometries.push_back(entry.geometry);
        }
    }
    return geometries;
}

bool GeometryCache::contains(const std::string& id) const {
    const std::lock_guard lock(mutex_);
    return entries_.count(id) != 0;
}

void GeometryCache::forget(const GeometryPtr& geometry) {
    for (auto& [id, entries] : entries_) {
        for (Entry& entry : entries) {
            if (entry.geometry == geometry)
                entry.geometry.reset();
        }
    }
}

void GeometryCache::clear() {
    decltype(entries_) dropped;
    const std::lock_guard lock(mutex_);
    entries_.swap(dropped);
}

GeometryCache::Entry& GeometryCache::entryFor(const boost::shared_ptr<scene::IGeometry>& source) {
    const std::string id = source->getID();
    const std::lock_guard lock(mutex_);
    std::vector<Entry>& entries = entries_[id];
    for (Entry& entry : entries) {
        if (entry.source == source)
            return entry;
    }
    return entries.emplace_back(Entry{source, nullptr});
}

} // namespace kestrane::engine::scenegraph::detail
