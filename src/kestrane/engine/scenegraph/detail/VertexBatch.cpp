#include <kestrane/engine/scenegraph/detail/VertexBatch.h>

#include <algorithm>

namespace kestrane::engine::scenegraph::detail {
namespace {

constexpr GLenum tangentUnit = GL_TEXTURE6;
constexpr GLenum bitangentUnit = GL_TEXTURE7;
constexpr GLint verticesPerPatch = 3;

template <typename Value>
resource::GLBuffer upload(GLenum target, const std::vector<Value>& values) {
    auto buffer = resource::GLBuffer::create();
    glBindBuffer(target, buffer.name());
    glBufferData(target, static_cast<GLsizeiptr>(values.size() * sizeof(Value)), values.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(target, 0);
    return buffer;
}

/// What the draws of one thread's context keep bound for the next.
struct KeptArrays {
    bool keeping = false;
    /// Compared with the next batch, never followed: no batch goes while arrays are kept.
    const void* batch = nullptr;
    bool withColours = false;
    std::vector<VertexArray> enabled;
};

thread_local KeptArrays kept;

void disable(const VertexArray& array) {
    if (array.kind == GL_TEXTURE_COORD_ARRAY)
        glClientActiveTexture(array.textureUnit);
    glDisableClientState(array.kind);
}

/// Leaves the client-side arrays as a draw leaves them when it keeps nothing.
void unbind(const std::vector<VertexArray>& enabled) {
    bool usesTextureUnits = false;
    for (const VertexArray& array : enabled) {
        disable(array);
        usesTextureUnits |= array.kind == GL_TEXTURE_COORD_ARRAY;
    }
    if (usesTextureUnits)
        glClientActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace

std::optional<VertexArray> VertexArray::of(scene::StreamSemantic semantic) {
    if (const auto set = scene::textureSetOf(semantic))
        return VertexArray{GL_TEXTURE_COORD_ARRAY, static_cast<GLenum>(GL_TEXTURE0 + *set)};
    switch (semantic) {
    case scene::StreamSemantic::Position:
        return VertexArray{GL_VERTEX_ARRAY};
    case scene::StreamSemantic::Color:
        return VertexArray{GL_COLOR_ARRAY};
    case scene::StreamSemantic::Normal:
        return VertexArray{GL_NORMAL_ARRAY};
    case scene::StreamSemantic::Tangent:
        return VertexArray{GL_TEXTURE_COORD_ARRAY, tangentUnit};
    case scene::StreamSemantic::Bitangent:
        return VertexArray{GL_TEXTURE_COORD_ARRAY, bitangentUnit};
    default:
        return std::nullopt;
    }
}

bool VertexArray::takesSize(int size) const {
    const int least = kind == GL_TEXTURE_COORD_ARRAY ? 1 : kind == GL_VERTEX_ARRAY ? 2 : 3;
    return size >= least && size <= 4;
}

VertexBatch::VertexBatch(GLenum mode, std::size_t count)
    : mode_(mode), count_(static_cast<GLsizei>(count)) {}

VertexBatch::VertexBatch(const std::vector<GLuint>& indices, Triangles kind)
    : kind_(kind), count_(static_cast<GLsizei>(indices.size())),
      lastIndex_(indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end())),
      indices_(upload(GL_ELEMENT_ARRAY_BUFFER, indices)) {}

void VertexBatch::setAttribute(VertexArray array, int size, const std::vector<float>& values) {
    setAttribute(
        {array, size, GL_FLOAT, size * GLsizei{sizeof(float)}, upload(GL_ARRAY_BUFFER, values)});
}

void VertexBatch::setAttribute(VertexArray array, int size, const std::vector<GLubyte>& values) {
    setAttribute({array, size, GL_UNSIGNED_BYTE, size, upload(GL_ARRAY_BUFFER, values)});
}

void VertexBatch::setAttribute(Attribute attribute) {
    usesTextureUnits_ |= attribute.array.kind == GL_TEXTURE_COORD_ARRAY;
    const auto earlier =
        std::find_if(attributes_.begin(), attributes_.end(),
                     [&](const Attribute& other) { return other.array == attribute.array; });
    if (earlier != attributes_.end())
        *earlier = std::move(attribute);
    else
        attributes_.push_back(std::move(attribute));
}

void VertexBatch::draw(bool withColours) const {
    if (!isEmpty())
        drawAs(mode_, withColours);
}

void VertexBatch::drawPatches() const {
    if (isEmpty() || mode_ != GL_TRIANGLES)
        return;
    glPatchParameteri(GL_PATCH_VERTICES, verticesPerPatch);
    if (kind_ == Triangles::fans) {
        drawAs(GL_PATCHES, true);
    } else {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        drawAs(GL_PATCHES, true);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

void VertexBatch::keepArrays(bool keep) {
    if (!keep)
        releaseArrays();
    kept.keeping = keep;
}

void VertexBatch::releaseArrays() {
    if (!kept.batch)
        return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    unbind(kept.enabled);
    kept.batch = nullptr;
    kept.enabled.clear();
}

void VertexBatch::drawAs(GLenum mode, bool withColours) const {
    const bool bound = kept.batch == this && kept.withColours == withColours;
    if (!bound) {
        releaseArrays();
        bindArrays(withColours);
    }

    if (indices_)
        // With the range given, the driver need not read the indices to find it.
        glDrawRangeElements(mode, 0, lastIndex_, count_, GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(mode, 0, count_);

    if (kept.keeping) {
        if (!bound) {
            kept.batch = this;
            kept.withColours = withColours;
            for (const Attribute& attribute : attributes_)
                kept.enabled.push_back(attribute.array);
        }
        return;
    }
    if (indices_)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (const Attribute& attribute : attributes_)
        attribute.disable();
    if (usesTextureUnits_)
        glClientActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void VertexBatch::bindArrays(bool withColours) const {
    for (const Attribute& attribute : attributes_) {
        if (withColours || attribute.array.kind != GL_COLOR_ARRAY)
            attribute.enable();
    }
    if (indices_)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.name());
}

void VertexBatch::Attribute::enable() const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer.name());
    switch (array.kind) {
    case GL_VERTEX_ARRAY:
        glVertexPointer(size, type, bytesPerVertex, nullptr);
        break;
    case GL_COLOR_ARRAY:
        glColorPointer(size, type, bytesPerVertex, nullptr);
        break;
    case GL_NORMAL_ARRAY:
        glNormalPointer(type, bytesPerVertex, nullptr);
        break;
    case GL_TEXTURE_COORD_ARRAY:
        glClientActiveTexture(array.textureUnit);
        glTexCoordPointer(size, type, bytesPerVertex, nullptr);
        break;
    }
    glEnableClientState(array.kind);
}

void VertexBatch::Attribute::disable() const {
    detail::disable(array);
}

} // namespace kestrane::engine::scenegraph::detail
