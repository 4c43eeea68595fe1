#pragma once

#include <kestrane/scene/Forward.h>
#include <kestrane/scene/geometry/Stream.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrane::scene {

/// Blends a geometry, its source, with others, its targets, by weights.
///
/// A record without a lock: complete it before it is added to a scene. Its arrays are as they were
/// given, and need not agree with one another: the morph is kept, not evaluated.
class KESTRANE_SCENE_API Morph {
public:
    /// The semantics of the inputs: the ids of the target geometries, and a weight for each.
    static constexpr const char* targetSemantic = "MORPH_TARGET";
    static constexpr const char* weightSemantic = "MORPH_WEIGHT";

    /// How the targets are blended: as shapes whose weights, with the source's, sum to one, or as
    /// differences from the source, each added by its weight.
    enum class Method { Normalized, Relative };

    /// An input of the targets: its semantic, and the id of one of the morph's streams.
    using Input = std::pair<std::string, std::string>;

    /// `sourceGeometry` may be empty.
    explicit Morph(boost::shared_ptr<IGeometry> sourceGeometry)
        : sourceGeometry_(std::move(sourceGeometry)) {}

    const boost::shared_ptr<IGeometry>& getSourceGeometry() const { return sourceGeometry_; }

    void setMethod(Method method) { method_ = method; }
    Method getMethod() const { return method_; }

    /// The targets, the weights and any other values of the targets, in streams found by id.
    void setStreams(std::vector<boost::shared_ptr<Stream>> streams);
    const std::vector<boost::shared_ptr<Stream>>& getStreams() const { return streams_.items(); }
    boost::shared_ptr<Stream> getStream(const std::string& id) const { return streams_.find(id); }

    /// Appends an input. A semantic may come more than once.
    void addTargetsInput(std::string semantic, std::string streamID);
    const std::vector<Input>& getTargetsInputs() const { return targetsInputs_; }

    /// The stream of the first input of this semantic; empty if there is none, or no such stream.
    boost::shared_ptr<Stream> getTargetsInput(const std::string& semantic) const;

private:
    boost::shared_ptr<IGeometry> sourceGeometry_;
    Method method_ = Method::Normalized;
    StreamLibrary streams_;
    std::vector<Input> targetsInputs_;
};

} // namespace kestrane::scene
