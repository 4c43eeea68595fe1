#include <kestrane/engine/scenegraph/detail/SkinBinder.h>

#include <kestrane/scene/animation/Skin.h>
#include <kestrane/scene/geometry/Stream.h>

#include <Eigen/LU>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <numeric>

namespace kestrane::engine::scenegraph::detail {
namespace {

using scene::Skin;
using RowMajorMatrix = Eigen::Matrix<float, 4, 4, Eigen::RowMajor>;

constexpr int influencesPerVertex = 4;
constexpr std::size_t matrixFloats = RowMajorMatrix::SizeAtCompileTime;

/// In a free place. COLLADA also gives this joint index to a weight on the bind shape itself.
constexpr int noJoint = -1;

/// In place of a joint that has no render node.
constexpr int missingJoint = -2;

/// Where the indices of an influence are in the skin's `v`: each influence has a tuple of them.
struct Layout {
    std::size_t tuple;
    std::size_t joint;
    int weight; ///< Negative for weights that give only the joint: each has a weight of 1.

    explicit Layout(const Skin& skin) {
        // Without a JOINT input, the joint comes first, as in skins that a host makes.
        const int jointOffset = skin.getVertexWeightsOffset(Skin::jointSemantic);
        joint = static_cast<std::size_t>(std::max(jointOffset, 0));
        weight = skin.getVertexWeightsOffset(Skin::weightSemantic);
        int last = std::max(static_cast<int>(joint), weight);
        for (const std::string& semantic : skin.getVertexWeightsSemantics())
            last = std::max(last, skin.getVertexWeightsOffset(semantic));
        tuple = static_cast<std::size_t>(last) + 1;
    }
};

bool isConsistent(const Skin& skin) {
    const Layout layout(skin);
    const auto names = skin.getJointsInput(Skin::jointSemantic);
    const auto matrices = skin.getJointsInput(Skin::inverseBindMatrixSemantic);
    const auto weights = skin.getVertexWeightsInput(Skin::weightSemantic);
    if (!names || !matrices || (layout.weight >= 0 && !weights) || names->count < 0)
        return false;
    const auto joints = static_cast<std::size_t>(names->count);
    if (names->names.size() < joints || matrices->data.size() < matrixFloats * joints)
        return false;

    const std::vector<int>& v = skin.getV();
    const auto influences =
        std::accumulate(skin.getVCount().begin(), skin.getVCount().end(), std::size_t{0});
    if (v.size() / layout.tuple < influences)
        return false;
    for (std::size_t i = 0; i < influences; ++i) {
        const int joint = v[layout.tuple * i + layout.joint];
        if (joint < noJoint || joint >= names->count)
            return false;
        if (layout.weight >= 0 &&
            static_cast<std::size_t>(
                v[layout.tuple * i + static_cast<std::size_t>(layout.weight)]) >=
                weights->data.size())
            return false;
    }
    return true;
}

scene::StreamMapping makeAttribute(const char* id, scene::StreamSemantic semantic,
                                   std::size_t vertices, float freeValue) {
    const auto stream = boost::make_shared<scene::Stream>(id, influencesPerVertex, false);
    stream->count = static_cast<int>(vertices);
    stream->data.assign(influencesPerVertex * vertices, freeValue);
    return {semantic, stream, scene::StreamMapping::noOffset};
}

/// Adds the same amount to each weight, so that they sum to 1.
void shiftToUnitSum(float* weights, int count) {
    const float shortfall =
        static_cast<float>(1.0 - std::accumulate(weights, weights + count, 0.0f));
    for (int i = 0; i < count; ++i)
        weights[i] += shortfall / static_cast<float>(count);
}

} // namespace

std::optional<std::vector<int>> SkinBinder::add(const Skin& skin) {
    if (!isConsistent(skin))
        return std::nullopt;
    return placeJoints(skin);
}

SkinStreams SkinBinder::streamsOf(const Skin& skin, const std::vector<int>& places) {
    const Layout layout(skin);
    const std::vector<unsigned>& counts = skin.getVCount();
    const auto weightsInput = skin.getVertexWeightsInput(Skin::weightSemantic);
    SkinStreams streams{
        makeAttribute("weightStream", scene::StreamSemantic::TexCoord4, counts.size(), 0),
        makeAttribute("jointsStream", scene::StreamSemantic::TexCoord5, counts.size(), noJoint)};

    const int* influence = skin.getV().data();
    for (std::size_t vertex = 0; vertex < counts.size(); ++vertex) {
        float* weights = &streams.weights.stream->data[influencesPerVertex * vertex];
        float* joints = &streams.joints.stream->data[influencesPerVertex * vertex];
        int used = 0;
        for (unsigned i = 0; i < counts[vertex]; ++i, influence += layout.tuple) {
            const int joint = influence[layout.joint];
            const int place = joint == noJoint ? noJoint : places[joint];
            if (place == missingJoint || used == influencesPerVertex)
                continue;
            weights[used] = layout.weight < 0 ? 1.0f : weightsInput->data[influence[layout.weight]];
            joints[used] = static_cast<float>(place);
            ++used;
        }
        shiftToUnitSum(weights, used);
    }
    return streams;
}

void SkinBinder::applyTo(RenderNode& node) const {
    if (!bindShape_)
        return;
    node.setJointsMapping(mapping_);
    node.setBindShapeMatrix(*bindShape_);
}

std::vector<int> SkinBinder::placeJoints(const Skin& skin) {
    const scene::Stream& names = *skin.getJointsInput(Skin::jointSemantic);
    const float* matrices = skin.getJointsInput(Skin::inverseBindMatrixSemantic)->data.data();
    const Eigen::Matrix4f correction = bindShapeCorrection(skin);
    const auto earlierJoints = static_cast<std::ptrdiff_t>(mapping_.size());

    std::vector<int> places(names.count, missingJoint);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const RenderNode::JointsMapping::value_type joint(
            findJoint_(names.names[i], names.namesAreIDs),
            RowMajorMatrix::Map(matrices + matrixFloats * i) * correction);
        if (!joint.first)
            continue;

        // Effects have room for few joints, and the skins of one node mostly share theirs.
        const auto earlierEnd = mapping_.begin() + earlierJoints;
        const auto shared = std::find(mapping_.begin(), earlierEnd, joint);
        if (shared != earlierEnd) {
            places[i] = static_cast<int>(shared - mapping_.begin());
        } else {
            places[i] = static_cast<int>(mapping_.size());
            mapping_.push_back(joint);
        }
    }
    return places;
}

/// The node has one bind shape, the first skin's. A later skin carries its own in its joints.
Eigen::Matrix4f SkinBinder::bindShapeCorrection(const Skin& skin) {
    const Eigen::Matrix4f& own = skin.getBindShapeMatrix();
    if (!bindShape_)
        bindShape_ = own;
    if (own == *bindShape_ || bindShape_->determinant() == 0)
        return Eigen::Matrix4f::Identity();
    return own * bindShape_->inverse();
}

} // namespace kestrane::engine::scenegraph::detail
