#pragma once

#include <kestrane/engine/scenegraph/IRenderGeometry.h>
#include <kestrane/scene/Forward.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrane::engine::scenegraph::detail {

/// The geometry map: one vertex-buffer geometry for each scene geometry, whichever nodes show it,
/// and one more for each skin that deforms it, since a skin brings attributes of its own.
///
/// Any thread may call contains(). The rest is for the holder of the graph's mirror lock.
class GeometryCache {
public:
    using GeometryPtr = boost::shared_ptr<IRenderGeometry>;
    using Attributes = std::function<std::vector<scene::StreamMapping>()>;

    /// A controller's skin, with the places in the joints mapping of a node that its joints took.
    /// Nodes that agree on both get the same attributes, so they share one geometry.
    struct Skin {
        boost::shared_ptr<scene::Controller> controller;
        std::vector<int> jointPlaces;
    };

    /// Uploads `source`, unless that was done before. Render thread.
    GeometryPtr obtain(const boost::shared_ptr<scene::IGeometry>& source);

    /// Uploads `source` with the attributes of `skin`, unless that was done before. Render thread.
    GeometryPtr obtain(const boost::shared_ptr<scene::IGeometry>& source, const Skin& skin,
                       const Attributes& attributes);

    bool contains(const std::string& id) const;

    /// Has the next obtain() upload the scene geometries with this ID afresh, with each of their
    /// skins, and returns the geometries that were made from them. Usually there is one scene
    /// geometry for an ID, but nothing keeps a host from using an ID twice.
    std::vector<GeometryPtr> forget(const std::string& id);

    /// Frees the geometries that no node draws and whose sources, or skins, nobody else holds.
    void dropUnreachable();

    void clear();

private:
    struct Entry {
        boost::weak_ptr<scene::IGeometry> source;
        bool skinned = false;
        boost::weak_ptr<scene::Controller> controller;
        /// The controller's skin at the upload: a controller may be given another at any time.
        boost::weak_ptr<scene::Skin> weights;
        std::vector<int> jointPlaces;
        GeometryPtr geometry;

        bool isFor(const boost::shared_ptr<scene::IGeometry>& other, const Skin* skin) const;
    };

    Entry& entryFor(const boost::shared_ptr<scene::IGeometry>& source, const Skin* skin);

    /// Guards the keys against contains().
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::vector<Entry>> entries_;
};

} // namespace kestrane::engine::scenegraph::detail
