#pragma once

#include <kestrane/scene/Forward.h>
#include <kestrane/scene/geometry/Stream.h>

#include <Eigen/Core>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kestrane::scene {

/// Ties the vertices of a geometry to joints.
///
/// A record without a lock: complete it before it is added to a scene. Its arrays are as they were
/// given, and need not agree with one another.
class KESTRANE_SCENE_API Skin {
public:
    /// The semantics of the inputs.
    static constexpr const char* jointSemantic = "JOINT";
    static constexpr const char* inverseBindMatrixSemantic = "INV_BIND_MATRIX";
    static constexpr const char* weightSemantic = "WEIGHT";

    /// `sourceGeometry` may be empty.
    explicit Skin(boost::shared_ptr<IGeometry> sourceGeometry)
        : sourceGeometry_(std::move(sourceGeometry)) {}

    const boost::shared_ptr<IGeometry>& getSourceGeometry() const { return sourceGeometry_; }

    /// The controller of a morph whose shape the skin deforms, in place of a source geometry. One
    /// that has a skin of its own is refused.
    void setSourceController(boost::shared_ptr<Controller> controller);
    const boost::shared_ptr<Controller>& getSourceController() const { return sourceController_; }

    void setBindShapeMatrix(const Eigen::Matrix4f& matrix) { bindShapeMatrix_ = matrix; }
    const Eigen::Matrix4f& getBindShapeMatrix() const { return bindShapeMatrix_; }

    void setStreams(std::vector<boost::shared_ptr<Stream>> streams);
    const std::vector<boost::shared_ptr<Stream>>& getStreams() const { return streams_.items(); }

    /// An input is set by the id of one of the skin's streams, and read as that stream.
    void setJointsInput(const std::string& semantic, std::string streamID);
    boost::shared_ptr<Stream> getJointsInput(const std::string& semantic) const;
    /// An input of the weights also has an offset, the place of its index in each tuple of
    /// `v`. A negative one stands for the usual place: 1 for the weight, 0 for any other.
    void setVertexWeightsInput(const std::string& semantic, std::string streamID, int offset = -1);
    boost::shared_ptr<Stream> getVertexWeightsInput(const std::string& semantic) const;
    /// -1 when there is no input of this semantic.
    int getVertexWeightsOffset(const std::string& semantic) const;
    /// The semantics of the inputs of the weights, by offset, and then by name.
    std::vector<std::string> getVertexWeightsSemantics() const;

    /// The number of joints that act on each vertex.
    void setVCount(std::vector<unsigned> vCount) { vCount_ = std::move(vCount); }
    const std::vector<unsigned>& getVCount() const { return vCount_; }

    /// For each of those joints in turn, one index for each offset of the inputs of the weights:
    /// usually the joint's index, and then its weight's.
    void setV(std::vector<int> v) { v_ = std::move(v); }
    const std::vector<int>& getV() const { return v_; }

private:
    using Inputs = std::map<std::string, std::string>;

    boost::shared_ptr<Stream> streamOf(const Inputs& inputs, const std::string& semantic) const;

    boost::shared_ptr<IGeometry> sourceGeometry_;
    boost::shared_ptr<Controller> sourceController_;
    Eigen::Matrix4f bindShapeMatrix_ = Eigen::Matrix4f::Identity();
    StreamLibrary streams_;
    Inputs jointsInputs_;
    Inputs vertexWeightsInputs_;
    std::map<std::string, int> vertexWeightsOffsets_;
    std::vector<unsigned> vCount_;
    std::vector<int> v_;
};

} // namespace kestrane::scene
