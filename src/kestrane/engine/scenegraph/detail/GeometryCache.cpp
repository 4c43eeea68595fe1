#include <kestrane/engine/scenegraph/detail/GeometryCache.h>

#include <kestrane/engine/scenegraph/RenderGeometryVBO.h>
#include <kestrane/scene/animation/Controller.h>
#include <kestrane/scene/geometry/IGeometry.h>
#include <kestrane/scene/geometry/StreamMapping.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <utility>

namespace kestrane::engine::scenegraph::detail {
using GeometryPtr = GeometryCache::GeometryPtr;

GeometryPtr GeometryCache::obtain(const boost::shared_ptr<scene::IGeometry>& source) {
    // The entry comes before the upload, so that an edit made during the upload is not missed.
    Entry& entry = entryFor(source, nullptr);
    if (!entry.geometry)
        entry.geometry = boost::make_shared<RenderGeometryVBO>(source);
    return entry.geometry;
}

GeometryPtr GeometryCache::obtain(const boost::shared_ptr<scene::IGeometry>& source,
                                  const Skin& skin, const Attributes& attributes) {
    Entry& entry = entryFor(source, &skin);
    if (!entry.geometry) {
        const auto geometry = boost::make_shared<RenderGeometryVBO>(source);
        for (scene::StreamMapping& attribute : attributes())
            geometry->addAttributeStream(std::move(attribute));
        entry.geometry = geometry;
    }
    return entry.geometry;
}

bool GeometryCache::contains(const std::string& id) const {
    const std::lock_guard lock(mutex_);
    return entries_.count(id) != 0;
}

std::vector<GeometryPtr> GeometryCache::forget(const std::string& id) {
    std::vector<GeometryPtr> forgotten;
    if (const auto found = entries_.find(id); found != entries_.end())
        for (Entry& entry : found->second)
            if (entry.geometry)
                forgotten.push_back(std::exchange(entry.geometry, nullptr));
    return forgotten;
}

void GeometryCache::dropUnreachable() {
    for (auto found = entries_.begin(); found != entries_.end();) {
        std::vector<Entry>& entries = found->second;

        // A source is held by every geometry made from it, and those holders do not count.
        const auto madeFrom = [&](const boost::weak_ptr<scene::IGeometry>& source) {
            return std::count_if(entries.begin(), entries.end(), [&](const Entry& entry) {
                // Compared without locking, so that no use count changes.
                return entry.geometry && entry.source.owner_equals(source);
            });
        };
        const auto isUnreachable = [&](const Entry& entry) {
            if (entry.geometry.use_count() > 1)
                return false;
            if (entry.skinned && (entry.controller.expired() || entry.weights.expired()))
                return true;
            return entry.source.use_count() <= madeFrom(entry.source);
        };
        std::vector<bool> unreachable;
        for (const Entry& entry : entries)
            unreachable.push_back(isUnreachable(entry));
        std::vector<Entry> kept;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!unreachable[i])
                kept.push_back(std::move(entries[i]));
        }
        entries.swap(kept);

        const std::lock_guard lock(mutex_);
        found = entries.empty() ? entries_.erase(found) : std::next(found);
    }
}

void GeometryCache::clear() {
    decltype(entries_) dropped;
    const std::lock_guard lock(mutex_);
    entries_.swap(dropped);
}

bool GeometryCache::Entry::isFor(const boost::shared_ptr<scene::IGeometry>& other,
                                 const Skin* skin) const {
    if (source.lock() != other || skinned != (skin != nullptr))
        return false;
    return !skin ||
           (controller.lock() == skin->controller &&
            weights.lock() == skin->controller->getSkin() && jointPlaces == skin->jointPlaces);
}

GeometryCache::Entry& GeometryCache::entryFor(const boost::shared_ptr<scene::IGeometry>& source,
                                              const Skin* skin) {
    const std::string id = source->getID();
    const std::lock_guard lock(mutex_);
    std::vector<Entry>& entries = entries_[id];
    for (Entry& entry : entries) {
        if (entry.isFor(source, skin))
            return entry;
    }
    Entry& entry = entries.emplace_back();
    entry.source = source;
    if (skin) {
        entry.skinned = true;
        entry.controller = skin->controller;
        entry.weights = skin->controller->getSkin();
        entry.jointPlaces = skin->jointPlaces;
    }
    return entry;
}

} // namespace kestrane::engine::scenegraph::detail
