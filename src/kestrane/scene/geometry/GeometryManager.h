#pragma once

#include <kestrane/scene/Forward.h>
#include <kestrane/scene/geometry/IGeometry.h>

#include <boost/enable_shared_from_this.hpp>
#include <boost/weak_ptr.hpp>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrane::scene {

/// The geometries of a scene, by id. Held by a shared pointer. Any thread.
class KESTRANE_SCENE_API GeometryManager : public boost::enable_shared_from_this<GeometryManager> {
public:
    /// Changes are announced by the scene that holds the manager. While there is none, they are
    /// announced on `eventManager`, which may be empty.
    explicit GeometryManager(boost::shared_ptr<core::event::EventManager> eventManager = {});

    /// Refuses an empty pointer, and an id that is empty or taken.
    bool addGeometry(boost::shared_ptr<IGeometry> geometry);

    boost::shared_ptr<IGeometry> getGeometry(const std::string& id) const;

    /// Other for an id that no geometry has.
    IGeometry::Type getGeometryType(const std::string& id) const;

    /// In the order the geometries were added.
    std::vector<std::string> getIDs() const;

private:
    friend class Mesh;
    friend class SceneManager;

    void setOutbox(boost::weak_ptr<detail::Outbox> outbox);
    void announceChange(const std::string& id) const;

    const boost::shared_ptr<core::event::EventManager> eventManager_;
    mutable std::mutex mutex_;
    std::vector<std::string> ids_;
    std::unordered_map<std::string, boost::shared_ptr<IGeometry>> geometries_;
    boost::weak_ptr<detail::Outbox> outbox_;
};

} // namespace kestrane::scene
