#include "RawDrawing.h"

#include <kestrane/scene/geometry/IMeshPrimitive.h>
#include <kestrane/scene/geometry/Mesh.h>
#include <support/SceneBuilding.h>

#include <GL/glew.h>

#include <stdexcept>
#include <string>

namespace kestrane::benchmarks {

namespace {

// What the default effect computes, written out by hand.
constexpr char vertexProgram[] = R"(#version 120
uniform mat4 worldViewProjection;
uniform mat4 worldInverseTranspose;
varying vec4 color;
varying vec3 normal;
void main() {
    gl_Position = worldViewProjection * gl_Vertex;
    color = gl_Color;
    normal = normalize((worldInverseTranspose * vec4(normalize(gl_Normal), 1.0)).xyz);
}
)";

constexpr char fragmentProgram[] = R"(#version 120
uniform vec3 towardsEye;
uniform vec4 surfaceColor;
varying vec4 color;
varying vec3 normal;
void main() {
    float diffuse = max(dot(towardsEye, normalize(normal)), 0.0);
    gl_FragColor = color * surfaceColor * (0.8 * diffuse + 0.2);
}
)";

unsigned compiled(GLenum kind, const char* text) {
    const unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("the baseline's program does not compile: ") + log);
    }
    return shader;
}

/// Positions and normals side by side, as the mesh's first primitive indexes them.
struct Vertex {
    float position[3];
    float normal[3];
};

} // namespace

RawProgram::RawProgram() {
    program_ = glCreateProgram();
    const unsigned vertex = compiled(GL_VERTEX_SHADER, vertexProgram);
    const unsigned fragment = compiled(GL_FRAGMENT_SHADER, fragmentProgram);
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    worldViewProjection_ = glGetUniformLocation(program_, "worldViewProjection");
    worldInverseTranspose_ = glGetUniformLocation(program_, "worldInverseTranspose");
    towardsEye_ = glGetUniformLocation(program_, "towardsEye");
    colorLocation_ = glGetUniformLocation(program_, "surfaceColor");
}

RawProgram::~RawProgram() {
    glDeleteProgram(program_);
}

void RawProgram::begin(const Eigen::Affine3f& view, const Eigen::Matrix4f& projection) {
    glUseProgram(program_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
    viewProjection_ = projection * view.matrix();
    const Eigen::Vector3f towardsEye = view.inverse().linear().col(2);
    glUniform3fv(towardsEye_, 1, towardsEye.data());
    color_ = Eigen::Vector4f::Constant(-1);
}

void RawProgram::setInstance(const Instance& instance) {
    const Eigen::Matrix4f worldViewProjection = viewProjection_ * instance.world.matrix();
    glUniformMatrix4fv(worldViewProjection_, 1, GL_FALSE, worldViewProjection.data());
    glUniformMatrix4fv(worldInverseTranspose_, 1, GL_FALSE, instance.inverseTranspose.data());
    if (instance.color != color_) {
        glUniform4fv(colorLocation_, 1, instance.color.data());
        color_ = instance.color;
    }
}

RawMesh::RawMesh(const scene::Mesh& mesh)
    : vertices_(engine::resource::GLBuffer::create()),
      indices_(engine::resource::GLBuffer::create()) {
    const std::vector<float>& positions = test::streamData(mesh, scene::StreamSemantic::Position);
    const std::vector<float>& normals = test::streamData(mesh, scene::StreamSemantic::Normal);
    std::vector<Vertex> vertices(positions.size() / 3);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        for (int axis = 0; axis < 3; ++axis) {
            vertices[i].position[axis] = positions[3 * i + axis];
            vertices[i].normal[axis] = normals[3 * i + axis];
        }
    const auto triangles = mesh.getPrimitive(0);
    const std::vector<unsigned>& indices = triangles->getIndexStream();

    glBindBuffer(GL_ARRAY_BUFFER, vertices_.name());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.name());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    vertexCount_ = static_cast<int>(vertices.size());
    indexCount_ = static_cast<int>(indices.size());
}

void RawMesh::bind() const {
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.name());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.name());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), nullptr);
    glNormalPointer(GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
}

void RawMesh::draw() const {
    glDrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(vertexCount_ - 1), indexCount_,
                        GL_UNSIGNED_INT, nullptr);
}

RawTarget::RawTarget(int width, int height)
    : width_(width), height_(height), color_(engine::resource::GLTexture::create()),
      depth_(engine::resource::GLRenderbuffer::create()),
      framebuffer_(engine::resource::GLFramebuffer::create()) {
    glBindTexture(GL_TEXTURE_2D, color_.name());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.name());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.name());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.name(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.name());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the baseline's framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RawTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.name());
    glViewport(0, 0, width_, height_);
}

void RawTarget::clear() const {
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void drawRaw(RawTarget& target, RawProgram& program, const RawMesh& mesh,
             const std::vector<Instance>& instances, const Eigen::Affine3f& view,
             const Eigen::Matrix4f& projection) {
    target.bind();
    target.clear();
    program.begin(view, projection);
    mesh.bind();
    for (const Instance& instance : instances) {
        program.setInstance(instance);
        mesh.draw();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
}

} // namespace kestrane::benchmarks
