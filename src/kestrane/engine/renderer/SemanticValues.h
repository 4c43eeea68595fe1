#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/engine/Export.h>

#include <Eigen/Geometry>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <optional>

namespace kestrane::engine::scenegraph {
class RenderNode;
}

namespace kestrane::engine::renderer {

/// What an effect can ask a renderer for.
enum class Semantic {
    world,
    worldViewProjection,
    worldInverseTranspose,
    view,
    viewInverse,
    cameraPosition,
    worldView,
    worldViewInverse,
    worldViewInverseTranspose,
    projection,
    viewportPixelSize,
    surrounding,
    sceneUpAxis,
    joints,
    bindShapeMatrix,
    pixelProjectionMatrix,
};

inline constexpr std::size_t semanticCount =
    static_cast<std::size_t>(Semantic::pixelProjectionMatrix) + 1;

/// The name that effects use, in lower case.
KESTRANE_ENGINE_API const char* nameOf(Semantic semantic);

/// The matrices of the camera and the node that a renderer is drawing. Render thread.
///
/// The node keeps the inverse of its own matrix; the other matrices are inverted when an effect
/// first asks for the inverse, and not otherwise.
class KESTRANE_ENGINE_API SemanticValues {
public:
    /// Where a node is, and where the camera sees it.
    struct Place {
        Eigen::Affine3f world = Eigen::Affine3f::Identity();
        Eigen::Affine3f worldInverse = Eigen::Affine3f::Identity();
        Eigen::Affine3f worldView = Eigen::Affine3f::Identity();
        Eigen::Matrix4f worldViewProjection = Eigen::Matrix4f::Identity();
    };

    void setCamera(const Eigen::Affine3f& view, const Eigen::Matrix4f& projection);

    /// Takes the node's place and, for a skinned one, writes and takes its joint matrices.
    void setNode(scenegraph::RenderNode& node);
    /// The place of a node that is not skinned, from its matrix and inverse, seen by the camera.
    Place placeOf(const Eigen::Affine3f& world, const Eigen::Affine3f& worldInverse) const;
    /// Takes the place of a node that is not skinned.
    void setPlace(const Place& place);

    /// False for a semantic that is not kept here, or has no value for this node.
    bool write(Semantic semantic, cg::CGparameter parameter);

    const Eigen::Affine3f& view() const { return view_; }
    const Eigen::Affine3f& worldView() const { return place_.worldView; }
    const Eigen::Matrix4f& projection() const { return projection_; }

private:
    const Eigen::Affine3f& worldViewInverse();
    bool writeJoints(cg::CGparameter parameter) const;

    Eigen::Affine3f view_ = Eigen::Affine3f::Identity();
    Eigen::Affine3f viewInverse_ = Eigen::Affine3f::Identity();
    Eigen::Matrix4f projection_ = Eigen::Matrix4f::Identity();

    Place place_;
    std::optional<Eigen::Affine3f> worldViewInverse_;

    int jointCount_ = 0;
    boost::shared_ptr<float[]> joints_;
    boost::shared_ptr<float[]> bindShapeMatrix_;
};

} // namespace kestrane::engine::renderer
