#pragma once

#include <kestrane/scene/Forward.h>
#include <kestrane/scene/geometry/IGeometry.h>
#include <kestrane/scene/geometry/Stream.h>
#include <kestrane/scene/geometry/StreamMapping.h>

#include <Eigen/Geometry>
#include <boost/weak_ptr.hpp>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrane::scene {

/// Streams, and the primitives that index them. A mesh without primitives is a cloud of points.
///
/// Any thread may call any operation. Once a geometry manager holds the mesh, each change to its
/// streams, vertices or primitives raises "GeometryTopologyUpdate".
class KESTRANE_SCENE_API Mesh : public IGeometry {
public:
    Mesh(std::string id, std::string name);
    virtual ~Mesh();

    Type getType() const override;
    std::string getID() const override;
    void setID(std::string id) override;
    std::string getName() const override;
    bool hasBounds() const override;
    Eigen::Vector3f getBVMin() const override;
    Eigen::Vector3f getBVMax() const override;

    /// Every stream that the mappings use. These are what is saved.
    void setStreams(std::vector<boost::shared_ptr<Stream>> streams);
    std::vector<boost::shared_ptr<Stream>> getStreams() const;
    boost::shared_ptr<Stream> getStream(const std::string& id) const;

    /// The inputs that a primitive's Vertex input stands for.
    void setVertices(std::vector<StreamMapping> vertices);
    std::vector<StreamMapping> getVertices() const;
    void setVerticesID(std::string id);
    std::string getVerticesID() const;

    bool addPrimitive(boost::shared_ptr<IMeshPrimitive> primitive);
    bool removePrimitive(unsigned index);
    unsigned getPrimitiveCount() const;
    boost::shared_ptr<IMeshPrimitive> getPrimitive(unsigned index) const;
    std::vector<boost::shared_ptr<IMeshPrimitive>> getMeshPrimitives() const;

    /// Tells the mesh that the data of its streams was changed in place.
    void updateTopology();

private:
    friend class GeometryManager;

    void setManager(boost::weak_ptr<GeometryManager> manager);
    Eigen::AlignedBox3f bounds() const;

    const std::string name_;
    mutable std::mutex mutex_;
    std::string id_;
    StreamLibrary streams_;
    std::vector<StreamMapping> vertices_;
    std::string verticesID_;
    std::vector<boost::shared_ptr<IMeshPrimitive>> primitives_;
    boost::weak_ptr<GeometryManager> manager_;
    mutable std::optional<Eigen::AlignedBox3f> bounds_;
};

} // namespace kestrane::scene
