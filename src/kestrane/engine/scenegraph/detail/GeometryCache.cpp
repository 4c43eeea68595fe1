#include <kestrane/engine/scenegraph/detail/GeometryCache.h>

#include <kestrane/engine/scenegraph/RenderGeometryVBO.h>
#include <kestrane/scene/geometry/IGeometry.h>

#include <boost/make_shared.hpp>

#include <algorithm>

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
        if (entry.source.lock() == source)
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

void GeometryCache::dropUnreachable() {
    // A source's last owner is the geometry that was made from it.
    const auto isUnreachable = [](const Entry& entry) {
        return entry.geometry.use_count() <= 1 && entry.source.use_count() <= 1;
    };
    for (auto found = entries_.begin(); found != entries_.end();) {
        std::vector<Entry>& entries = found->second;
        entries.erase(std::remove_if(entries.begin(), entries.end(), isUnreachable), entries.end());
        const std::lock_guard lock(mutex_);
        found = entries.empty() ? entries_.erase(found) : std::next(found);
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
        if (entry.source.lock() == source)
            return entry;
    }
    return entries.emplace_back(Entry{source, nullptr});
}

} // namespace kestrane::engine::scenegraph::detail
