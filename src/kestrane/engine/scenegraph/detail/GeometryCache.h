#pragma once

#include <kestrane/engine/scenegraph/IRenderGeometry.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrane::scene {
class IGeometry;
}

namespace kestrane::engine::scenegraph::detail {

/// The geometry map: one vertex-buffer geometry for each scene geometry, whichever nodes show it.
///
/// Any thread may call contains(). The rest is for the holder of the graph's mirror lock.
class GeometryCache {
public:
    using GeometryPtr = boost::shared_ptr<IRenderGeometry>;

    /// Uploads `source`, unless that was done before. Render thread.
    GeometryPtr obtain(const boost::shared_ptr<scene::IGeometry>& source);

    /// Empty if `source` was not uploaded.
    GeometryPtr find(const boost::shared_ptr<scene::IGeometry>& source) const;

    /// Usually one geometry, but nothing keeps a host from using an ID twice.
    std::vector<GeometryPtr> findAll(const std::string& id) const;

    bool contains(const std::string& id) const;

    /// Has the next obtain() upload the source of `geometry` afresh.
    void forget(const GeometryPtr& geometry);

    /// Frees the geometries that no node draws and whose sources nobody else holds.
    void dropUnreachable();

    void clear();

private:
    struct Entry {
        boost::weak_ptr<scene::IGeometry> source;
        GeometryPtr geometry;
    };

    Entry& entryFor(const boost::shared_ptr<scene::IGeometry>& source);

    /// Guards the keys against contains().
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::vector<Entry>> entries_;
};

} // namespace kestrane::engine::scenegraph::detail
