#pragma once

#include <kestrane/engine/resource/GLObject.h>

#include <Eigen/Geometry>

#include <vector>

namespace kestrane::scene {
class Mesh;
}

// The baseline of the drawing benchmarks: the least OpenGL that draws what the engine draws with
// its default effect, in the same order.

namespace kestrane::benchmarks {

/// One draw: where the mesh stands, and the colour of its material.
struct Instance {
    Instance(std::size_t node, const Eigen::Affine3f& world, const Eigen::Vector4f& color)
        : node(node), world(world), inverseTranspose(world.matrix().inverse().transpose()),
          color(color) {}

    std::size_t node; ///< Which of the scene's nodes it shows, counted in the order of the tree.
    Eigen::Affine3f world;
    Eigen::Matrix4f inverseTranspose; ///< Of `world`, which stays the same.
    Eigen::Vector4f color;
};

/// The default effect's shading as one GLSL program. Render thread.
class RawProgram {
public:
    RawProgram();
    ~RawProgram();

    RawProgram(const RawProgram&) = delete;
    RawProgram& operator=(const RawProgram&) = delete;

    /// Binds the program and the depth state of the effect's pass, for a camera.
    void begin(const Eigen::Affine3f& view, const Eigen::Matrix4f& projection);

    /// Sets what changes from one draw to the next.
    void setInstance(const Instance& instance);

private:
    unsigned program_ = 0;
    int worldViewProjection_ = -1;
    int worldInverseTranspose_ = -1;
    int towardsEye_ = -1;
    int colorLocation_ = -1;
    /// The colour that the program has, which neighbouring draws of a material share.
    Eigen::Vector4f color_ = Eigen::Vector4f::Constant(-1);
    Eigen::Matrix4f viewProjection_ = Eigen::Matrix4f::Identity();
};

/// The positions and normals of a mesh's triangles, in buffers. Render thread.
class RawMesh {
public:
    explicit RawMesh(const scene::Mesh& mesh);

    void bind() const;
    void draw() const;

private:
    engine::resource::GLBuffer vertices_;
    engine::resource::GLBuffer indices_;
    int vertexCount_ = 0;
    int indexCount_ = 0;
};

/// A colour texture with a depth buffer, to draw the baseline into. Render thread.
class RawTarget {
public:
    RawTarget(int width, int height);

    void bind() const;
    void clear() const;
    unsigned texture() const { return color_.name(); }
    unsigned framebuffer() const { return framebuffer_.name(); }

private:
    int width_;
    int height_;
    engine::resource::GLTexture color_;
    engine::resource::GLRenderbuffer depth_;
    engine::resource::GLFramebuffer framebuffer_;
};

/// Draws `mesh` once for each instance, in order, and waits until it is drawn.
void drawRaw(RawTarget& target, RawProgram& program, const RawMesh& mesh,
             const std::vector<Instance>& instances, const Eigen::Affine3f& view,
             const Eigen::Matrix4f& projection);

} // namespace kestrane::benchmarks
