#include <kestrane/engine/scenegraph/detail/MeshUploader.h>

#include <kestrane/core/logger/LoggerSetUp.h>
#include <kestrane/scene/geometry/Mesh.h>
#include <kestrane/scene/geometry/PolygonMeshPrimitive.h>
#include <kestrane/scene/geometry/Stream.h>

#include <algorithm>
#include <iostream>

namespace kestrane::engine::scenegraph::detail {
namespace {

using scene::IMeshPrimitive;
using scene::StreamMapping;
using Semantic = scene::StreamSemantic;
using Attributes = std::map<Semantic, VertexValues>;

std::size_t elementCount(const scene::Stream& stream) {
    return stream.data.size() / stream.stride;
}

std::size_t cornerCount(const IMeshPrimitive& primitive) {
    const unsigned stride = primitive.getIndexStreamStride();
    return stride != 0 ? primitive.getIndexStream().size() / stride : 0;
}

int vertexOffsetOf(const IMeshPrimitive& primitive) {
    for (const StreamMapping& input : primitive.getStreamMapping()) {
        if (input.semantic == Semantic::Vertex)
            return input.offset;
    }
    return StreamMapping::noOffset;
}

/// Tangents are made for each corner, so a primitive that may need them is de-indexed.
bool mayNeedTangents(const std::map<Semantic, StreamMapping>& inputs) {
    const auto has = [&](Semantic semantic) { return inputs.count(semantic) != 0; };
    return has(Semantic::Normal) && has(Semantic::TexCoord0) &&
           !(has(Semantic::Tangent) && has(Semantic::Bitangent));
}

void addMissingTangents(Attributes& attributes) {
    const auto has = [&](Semantic semantic) { return attributes.count(semantic) != 0; };
    if (has(Semantic::Tangent) && has(Semantic::Bitangent))
        return;
    if (!has(Semantic::Normal) || !has(Semantic::TexCoord0) ||
        attributes[Semantic::TexCoord0].size < 2)
        return;

    std::cout << "[WARNING] Found no per-vertex tangents. Calculating..." << std::endl;
    TangentFrames frames =
        computeTangents(attributes[Semantic::Position], attributes[Semantic::Normal],
                        attributes[Semantic::TexCoord0]);
    attributes[Semantic::Tangent] = std::move(frames.tangents);
    attributes[Semantic::Bitangent] = std::move(frames.bitangents);
}

/// Scanners write colours either from 0 to 1 or from 0 to 255, and do not say which.
std::vector<GLubyte> colourBytes(const std::vector<float>& values) {
    const bool areBytes = std::any_of(values.begin(), values.end(), [](float v) { return v > 1; });
    const float scale = areBytes ? 1 : 256;
    std::vector<GLubyte> bytes;
    bytes.reserve(values.size());
    for (const float value : values)
        bytes.push_back(value > 0 ? static_cast<GLubyte>(std::min(value * scale, 255.0f)) : 0);
    return bytes;
}

} // namespace

MeshUploader::MeshUploader(const scene::Mesh& mesh)
    : meshID_(mesh.getID()), vertices_(mesh.getVertices()) {}

VertexBatch MeshUploader::upload(const IMeshPrimitive& primitive) {
    const bool isTriangles = primitive.getType() == IMeshPrimitive::Type::Triangles;
    if (!isTriangles && primitive.getType() != IMeshPrimitive::Type::Polygons)
        return {};

    const Inputs inputs = inputsOf(primitive);
    // Where every input reads the same index, the streams can be drawn as they are, through an
    // element buffer. That draws the same triangles, and GL shades each shared vertex only once.
    // Not where the primitive has fewer corners than its streams have vertices, as one of several
    // that share the streams may: the whole streams would take more than its corners.
    const auto positions = inputs.find(Semantic::Position);
    const bool indexed = isTriangles && primitive.getIndexStreamStride() == 1 &&
                         positions != inputs.end() && positions->second.stream &&
                         cornerCount(primitive) >= elementCount(*positions->second.stream) &&
                         !mayNeedTangents(inputs);
    Attributes attributes;
    for (const auto& [semantic, input] : inputs) {
        if (auto values = indexed ? indexedWhole(primitive, input) : deindex(primitive, input))
            attributes[semantic] = std::move(*values);
    }
    if (attributes.count(Semantic::Position) == 0) {
        warn("a primitive", "it has no positions");
        return {};
    }
    vertexCount_ += elementCount(*inputs.at(Semantic::Position).stream);
    // Tangents are made for each corner; an indexed primitive had tangents of its own to begin
    // with, even if they turned out unusable.
    if (isTriangles && !indexed)
        addMissingTangents(attributes);

    VertexBatch batch = indexed       ? startIndexedTriangles(primitive)
                        : isTriangles ? startTriangles(primitive)
                                      : startPolygons(primitive);
    for (auto& [semantic, attribute] : attributes)
        batch.setAttribute(*VertexArray::of(semantic), attribute.size,
                           std::exchange(attribute.values, {}));
    return batch;
}

MeshUploader::Inputs MeshUploader::inputsOf(const IMeshPrimitive& primitive) const {
    Inputs inputs;
    const auto add = [&](StreamMapping input, int offset) {
        input.offset = offset;
        if (VertexArray::of(input.semantic))
            inputs.insert_or_assign(input.semantic, input);
    };
    for (const StreamMapping& input : primitive.getStreamMapping()) {
        if (input.semantic != Semantic::Vertex) {
            add(input, input.offset);
            continue;
        }
        for (const StreamMapping& vertexInput : vertices_)
            add(vertexInput, input.offset);
    }
    return inputs;
}

VertexBatch MeshUploader::startTriangles(const IMeshPrimitive& primitive) {
    const std::size_t count =
        std::min<std::size_t>(primitive.getCount(), cornerCount(primitive) / 3);
    triangleCount_ += count;
    return VertexBatch(GL_TRIANGLES, 3 * count);
}

VertexBatch MeshUploader::startIndexedTriangles(const IMeshPrimitive& primitive) {
    const std::size_t count =
        std::min<std::size_t>(primitive.getCount(), cornerCount(primitive) / 3);
    triangleCount_ += count;
    const std::vector<unsigned>& indices = primitive.getIndexStream();
    return VertexBatch(std::vector<GLuint>(indices.begin(), indices.begin() + 3 * count),
                       VertexBatch::Triangles::list);
}

VertexBatch MeshUploader::startPolygons(const IMeshPrimitive& primitive) {
    const auto* polygons = dynamic_cast<const scene::PolygonMeshPrimitive*>(&primitive);
    if (!polygons)
        return {};

    const std::size_t corners = cornerCount(primitive);
    std::vector<GLuint> fans;
    bool complete = true;
    for (const auto& [size, start] : polygons->getPolygonStream()) {
        const GLuint first = start / primitive.getIndexStreamStride();
        if (std::size_t{first} + size > corners) {
            complete = false;
            continue;
        }
        for (GLuint corner = 2; corner < size; ++corner)
            fans.insert(fans.end(), {first, first + corner - 1, first + corner});
    }
    if (!complete)
        warn("some polygons", "they reach past the index stream");
    triangleCount_ += fans.size() / 3;
    return VertexBatch(fans, VertexBatch::Triangles::fans);
}

VertexBatch MeshUploader::uploadPoints() {
    if (vertices_.empty())
        return {};
    const auto& first = vertices_.front().stream;
    const std::size_t count = first ? std::max(first->count, 0) : 0;

    VertexBatch batch(GL_POINTS, count);
    bool hasPositions = false;
    for (const StreamMapping& input : vertices_) {
        const auto array = VertexArray::of(input.semantic);
        if (!array || !coversPoints(input, count))
            continue;
        if (input.semantic == Semantic::Color)
            batch.setAttribute(*array, input.stream->stride, colourBytes(input.stream->data));
        else
            batch.setAttribute(*array, input.stream->stride, input.stream->data);
        hasPositions |= input.semantic == Semantic::Position;
    }
    if (!hasPositions) {
        warn("the points", "they have no positions");
        return {};
    }
    vertexCount_ += count;
    return batch;
}

void MeshUploader::addAttribute(VertexBatch& batch, const IMeshPrimitive& primitive,
                                StreamMapping input) const {
    const auto array = VertexArray::of(input.semantic);
    if (!array || batch.isEmpty())
        return;
    if (input.offset == StreamMapping::noOffset)
        input.offset = vertexOffsetOf(primitive);
    const auto attribute =
        batch.isIndexedList() ? indexedWhole(primitive, input) : deindex(primitive, input);
    if (attribute)
        batch.setAttribute(*array, attribute->size, attribute->values);
}

bool MeshUploader::hasUsableStream(const StreamMapping& input) const {
    if (!input.stream) {
        warnOfInput(input, "it has no stream");
        return false;
    }
    if (!VertexArray::of(input.semantic)->takesSize(input.stream->stride)) {
        warnOfInput(input, "OpenGL cannot take its stride " + std::to_string(input.stream->stride));
        return false;
    }
    return true;
}

bool MeshUploader::coversPoints(const StreamMapping& input, std::size_t count) const {
    if (!hasUsableStream(input))
        return false;
    if (elementCount(*input.stream) < count) {
        warnOfInput(input, "its stream is too short");
        return false;
    }
    return true;
}

bool MeshUploader::hasIndicesFor(const IMeshPrimitive& primitive,
                                 const StreamMapping& input) const {
    if (!hasUsableStream(input))
        return false;
    if (input.offset < 0 ||
        static_cast<std::size_t>(input.offset) >= primitive.getIndexStreamStride()) {
        warnOfInput(input, "the primitive has no indices for it");
        return false;
    }
    return true;
}

std::optional<VertexValues> MeshUploader::indexedWhole(const IMeshPrimitive& primitive,
                                                       const StreamMapping& input) const {
    if (!hasIndicesFor(primitive, input))
        return std::nullopt;
    const std::vector<unsigned>& indices = primitive.getIndexStream();
    const std::size_t available = elementCount(*input.stream);
    const std::size_t corners = cornerCount(primitive);
    const auto past = std::find_if(indices.begin(), indices.begin() + corners,
                                   [&](unsigned index) { return index >= available; });
    if (past != indices.begin() + corners) {
        warnOfInput(input, "index " + std::to_string(*past) + " lies past its stream");
        return std::nullopt;
    }
    const auto& data = input.stream->data;
    return VertexValues{{data.begin(), data.begin() + available * input.stream->stride},
                        input.stream->stride};
}

std::optional<VertexValues> MeshUploader::deindex(const IMeshPrimitive& primitive,
                                                  const StreamMapping& input) const {
    if (!hasIndicesFor(primitive, input))
        return std::nullopt;
    const std::size_t stride = primitive.getIndexStreamStride();

    const std::vector<unsigned>& indices = primitive.getIndexStream();
    const float* elements = input.stream->data.data();
    const std::size_t available = elementCount(*input.stream);
    const std::size_t size = input.stream->stride;
    const std::size_t corners = cornerCount(primitive);

    VertexValues attribute{std::vector<float>(corners * size), input.stream->stride};
    for (std::size_t corner = 0; corner < corners; ++corner) {
        const std::size_t index = indices[corner * stride + input.offset];
        if (index >= available) {
            warnOfInput(input, "index " + std::to_string(index) + " lies past its stream");
            return std::nullopt;
        }
        std::copy_n(elements + index * size, size, &attribute.values[corner * size]);
    }
    return attribute;
}

void MeshUploader::warn(const std::string& what, const std::string& why) const {
    core::logger::Logger logger;
    core::logger::setUpLogger(logger, core::logger::logs::renderSceneGraph);
    logger << "[WARN] Leaving out " + what + " of mesh " + meshID_ + ": " + why + ".";
}

void MeshUploader::warnOfInput(const StreamMapping& input, const std::string& why) const {
    warn("a " + scene::streamSemanticToString(input.semantic) + " input", why);
}

} // namespace kestrane::engine::scenegraph::detail
