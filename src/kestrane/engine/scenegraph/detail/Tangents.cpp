#include <kestrane/engine/scenegraph/detail/Tangents.h>

#include <Eigen/Geometry>

#include <cmath>
#include <optional>

namespace kestrane::engine::scenegraph::detail {
namespace {

// Double precision keeps tiny triangles and tiny texture patches from rounding to nothing.
using Vector = Eigen::Vector3d;

Vector valueAt(const VertexValues& attribute, std::size_t vertex) {
    const float* value = &attribute.values[vertex * attribute.size];
    return {value[0], value[1], attribute.size > 2 ? value[2] : 0};
}

void setValue(VertexValues& attribute, std::size_t vertex, const Vector& value) {
    Eigen::Vector3f::Map(&attribute.values[vertex * 3]) = value.cast<float>();
}

std::optional<Vector> directionOf(const Vector& vector) {
    const double length = vector.norm();
    if (!std::isnormal(length))
        return std::nullopt;
    return vector / length;
}

/// Not finite if the triangle covers no area of the texture.
Vector faceTangent(const VertexValues& positions, const VertexValues& coordinates,
                   std::size_t first) {
    const Vector edge1 = valueAt(positions, first + 1) - valueAt(positions, first);
    const Vector edge2 = valueAt(positions, first + 2) - valueAt(positions, first);
    const Vector step1 = valueAt(coordinates, first + 1) - valueAt(coordinates, first);
    const Vector step2 = valueAt(coordinates, first + 2) - valueAt(coordinates, first);
    return (step2.y() * edge1 - step1.y() * edge2) /
           (step1.x() * step2.y() - step2.x() * step1.y());
}

std::pair<Vector, Vector> cornerFrame(const Vector& face, const Vector& normal) {
    if (const auto tangent = directionOf(face - normal * normal.dot(face))) {
        if (const auto bitangent = directionOf(tangent->cross(normal)))
            return {*tangent, *bitangent};
    }
    const Vector up = directionOf(normal).value_or(Vector::UnitZ());
    const Vector tangent = up.unitOrthogonal();
    return {tangent, tangent.cross(up)};
}

} // namespace

TangentFrames computeTangents(const VertexValues& positions, const VertexValues& normals,
                              const VertexValues& coordinates) {
    const std::size_t corners = positions.values.size() / positions.size;
    TangentFrames frames{{std::vector<float>(3 * corners), 3},
                         {std::vector<float>(3 * corners), 3}};
    for (std::size_t first = 0; first + 3 <= corners; first += 3) {
        const Vector face = faceTangent(positions, coordinates, first);
        for (std::size_t corner = first; corner < first + 3; ++corner) {
            const auto [tangent, bitangent] = cornerFrame(face, valueAt(normals, corner));
            setValue(frames.tangents, corner, tangent);
            setValue(frames.bitangents, corner, bitangent);
        }
    }
    return frames;
}

} // namespace kestrane::engine::scenegraph::detail
