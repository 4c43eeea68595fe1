#pragma once

#include <cstddef>
#include <vector>

namespace kestrane::engine::scenegraph::detail {

/// One attribute of a list of vertices, packed: `size` floats for each vertex in turn.
struct VertexValues {
    std::vector<float> values;
    int size = 0;
};

struct TangentFrames {
    VertexValues tangents;
    VertexValues bitangents;
};

/// A unit tangent and bitangent for each corner of a triangle list.
///
/// The tangent points where the first texture coordinate grows. Where that is nowhere, it is
/// just some direction across the normal. Every attribute has at least two floats per corner.
TangentFrames computeTangents(const VertexValues& positions, const VertexValues& normals,
                              const VertexValues& coordinates);

} // namespace kestrane::engine::scenegraph::detail
