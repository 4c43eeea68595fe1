#include <kestrane/engine/renderer/SemanticValues.h>

#include <kestrane/engine/scenegraph/RenderNode.h>

namespace kestrane::engine::renderer {

namespace {

bool writeMatrix(cg::CGparameter parameter, const float* matrix) {
    if (matrix)
        cg::cgSetMatrixParameterfc(parameter, matrix);
    return matrix != nullptr;
}

bool writeTransposed(cg::CGparameter parameter, const Eigen::Affine3f& matrix) {
    cg::cgSetMatrixParameterfr(parameter, matrix.data());
    return true;
}

} // namespace

const char* nameOf(Semantic semantic) {
    static constexpr const char* names[] = {
        "world",
        "worldviewprojection",
        "worldinversetranspose",
        "view",
        "viewinverse",
        "cameraposition",
        "worldview",
        "worldviewinverse",
        "worldviewinversetranspose",
        "projection",
        "viewportpixelsize",
        "kestrane_surrounding",
        "sceneupaxis",
        "joints",
        "bind_shape_matrix",
        "pixel_projection_matrix",
    };
    static_assert(std::size(names) == semanticCount);
    return names[static_cast<std::size_t>(semantic)];
}

void SemanticValues::setCamera(const Eigen::Affine3f& view, const Eigen::Matrix4f& projection) {
    view_ = view;
    viewInverse_ = view.inverse();
    projection_ = projection;
}

void SemanticValues::setNode(scenegraph::RenderNode& node) {
    // The node keeps its inverse from one frame to the next, until it moves.
    const auto [world, worldInverse] = node.getCombinedTransformAndInverse();
    setPlace(placeOf(world, worldInverse));

    jointCount_ = node.getNumberOfJoints();
    bindShapeMatrix_ = node.getBindShapeMatrix();
    if (jointCount_ > 0) {
        node.updateJointMatrices();
        joints_ = node.getJoints();
    }
}

SemanticValues::Place SemanticValues::placeOf(const Eigen::Affine3f& world,
                                              const Eigen::Affine3f& worldInverse) const {
    Place place{world, worldInverse, view_ * world};
    place.worldViewProjection = projection_ * place.worldView.matrix();
    return place;
}

void SemanticValues::setPlace(const Place& place) {
    place_ = place;
    worldViewInverse_.reset();
    jointCount_ = 0;
    joints_.reset();
    bindShapeMatrix_.reset();
}

bool SemanticValues::write(Semantic semantic, cg::CGparameter parameter) {
    switch (semantic) {
    case Semantic::world:
        return writeMatrix(parameter, place_.world.data());
    case Semantic::worldViewProjection:
        return writeMatrix(parameter, place_.worldViewProjection.data());
    case Semantic::worldInverseTranspose:
        return writeTransposed(parameter, place_.worldInverse);
    case Semantic::view:
        return writeMatrix(parameter, view_.data());
    case Semantic::viewInverse:
        return writeMatrix(parameter, viewInverse_.data());
    case Semantic::cameraPosition:
        cg::cgSetParameter3f(parameter, viewInverse_(0, 3), viewInverse_(1, 3), viewInverse_(2, 3));
        return true;
    case Semantic::worldView:
        return writeMatrix(parameter, place_.worldView.data());
    case Semantic::worldViewInverse:
        return writeMatrix(parameter, worldViewInverse().data());
    case Semantic::worldViewInverseTranspose:
        return writeTransposed(parameter, worldViewInverse());
    case Semantic::projection:
        return writeMatrix(parameter, projection_.data());
    case Semantic::joints:
        return writeJoints(parameter);
    case Semantic::bindShapeMatrix:
        return writeMatrix(parameter, bindShapeMatrix_.get());
    default:
        return false;
    }
}

const Eigen::Affine3f& SemanticValues::worldViewInverse() {
    if (!worldViewInverse_)
        worldViewInverse_ = place_.worldView.inverse();
    return *worldViewInverse_;
}

bool SemanticValues::writeJoints(cg::CGparameter parameter) const {
    if (jointCount_ > 0)
        cg::cgGLSetMatrixParameterArrayfc(parameter, 0, jointCount_, joints_.get());
    return joints_ != nullptr;
}

} // namespace kestrane::engine::renderer
