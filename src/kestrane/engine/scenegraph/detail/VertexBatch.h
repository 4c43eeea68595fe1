#pragma once

#include <kestrane/engine/resource/GLObject.h>
#include <kestrane/scene/geometry/StreamMapping.h>

#include <optional>
#include <vector>

namespace kestrane::engine::scenegraph::detail {

/// One of OpenGL's client-side vertex arrays.
struct VertexArray {
    /// The array that a semantic feeds, if it feeds any.
    static std::optional<VertexArray> of(scene::StreamSemantic semantic);

    /// Whether the array can have this many components for each vertex.
    bool takesSize(int size) const;

    bool operator==(const VertexArray& other) const {
        return kind == other.kind && textureUnit == other.textureUnit;
    }

    GLenum kind;
    GLenum textureUnit = 0; ///< For texture coordinates only.
};

/// The buffers of one primitive, and the calls that draw them. Render thread.
///
/// The caller sees to it that every attribute covers all the vertices that are drawn.
class VertexBatch {
public:
    /// Draws nothing.
    VertexBatch() = default;

    /// Draws the first `count` vertices as GL_TRIANGLES or GL_POINTS.
    VertexBatch(GLenum mode, std::size_t count);

    /// Where the triangles of an element buffer come from. Drawn as patches, those of a triangle
    /// list are outlined, as they are when drawn from arrays, and the fans of polygons are not.
    enum class Triangles { list, fans };

    /// Draws the triangles that `indices` lists.
    VertexBatch(const std::vector<GLuint>& indices, Triangles kind);

    bool isEmpty() const { return count_ == 0; }

    /// Whether the attributes are the mesh's streams as they stand, which `indices` index.
    bool isIndexedList() const { return indices_ && kind_ == Triangles::list; }

    /// Each of these uploads `size` values for each vertex, in place of the array's earlier ones.
    void setAttribute(VertexArray array, int size, const std::vector<float>& values);
    void setAttribute(VertexArray array, int size, const std::vector<GLubyte>& values);

    void draw(bool withColours) const;
    void drawPatches() const;

    /// While kept, a draw leaves its arrays and buffers bound, and the next draw of the same batch
    /// draws at once. Ending the keeping, or releasing, unbinds them as a draw does otherwise.
    /// Render thread.
    static void keepArrays(bool keep);
    static void releaseArrays();

private:
    struct Attribute {
        void enable() const;
        void disable() const;

        VertexArray array;
        GLint size;
        GLenum type;
        GLsizei bytesPerVertex;
        resource::GLBuffer buffer;
    };

    void setAttribute(Attribute attribute);
    void drawAs(GLenum mode, bool withColours) const;
    void bindArrays(bool withColours) const;

    GLenum mode_ = GL_TRIANGLES;
    Triangles kind_ = Triangles::list;
    GLsizei count_ = 0;
    GLuint lastIndex_ = 0; ///< The highest of the indices.
    bool usesTextureUnits_ = false;
    resource::GLBuffer indices_;
    std::vector<Attribute> attributes_;
};

} // namespace kestrane::engine::scenegraph::detail
