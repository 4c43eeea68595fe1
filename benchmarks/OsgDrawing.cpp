#include "OsgDrawing.h"

#include "Harness.h"

#include <kestrane/scene/geometry/IMeshPrimitive.h>
#include <kestrane/scene/geometry/Mesh.h>
#include <support/SceneBuilding.h>

#include <EGL/egl.h>
#include <GL/glew.h>
#include <osg/CullFace>
#include <osg/Depth>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Program>
#include <osg/Shader>
#include <osg/Uniform>

#include <map>
#include <stdexcept>
#include <tuple>

namespace kestrane::benchmarks {

namespace {

// The default effect's shading, written for OpenSceneGraph's matrices: the eye's direction is the
// eye space's z axis, so the light falls on the normal as it does in world space. The effect
// multiplies in the vertex colour.
constexpr char vertexProgram[] = R"(#version 120
varying vec4 color;
varying vec3 normal;
void main() {
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    color = gl_Color;
    normal = gl_NormalMatrix * normalize(gl_Normal);
}
)";

constexpr char fragmentProgram[] = R"(#version 120
uniform vec4 surfaceColor;
varying vec4 color;
varying vec3 normal;
void main() {
    float diffuse = max(normalize(normal).z, 0.0);
    gl_FragColor = color * surfaceColor * (0.8 * diffuse + 0.2);
}
)";

osg::ref_ptr<osg::Geometry> geometryOf(const scene::Mesh& mesh) {
    const std::vector<float>& positions = test::streamData(mesh, scene::StreamSemantic::Position);
    const std::vector<float>& normals = test::streamData(mesh, scene::StreamSemantic::Normal);
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array(positions.size() / 3);
    osg::ref_ptr<osg::Vec3Array> directions = new osg::Vec3Array(normals.size() / 3);
    for (std::size_t i = 0; i < vertices->size(); ++i) {
        (*vertices)[i].set(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
        (*directions)[i].set(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]);
    }
    const std::vector<unsigned>& indices = mesh.getPrimitive(0)->getIndexStream();

    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    geometry->setVertexArray(vertices);
    geometry->setNormalArray(directions, osg::Array::BIND_PER_VERTEX);
    // The mesh has no colours: white, as the engine and the raw loop leave GL's current colour.
    osg::ref_ptr<osg::Vec4Array> white = new osg::Vec4Array;
    white->push_back({1, 1, 1, 1});
    geometry->setColorArray(white, osg::Array::BIND_OVERALL);
    geometry->addPrimitiveSet(
        new osg::DrawElementsUInt(GL_TRIANGLES, indices.begin(), indices.end()));
    return geometry;
}

/// The program and the depth state of the default effect's pass.
osg::ref_ptr<osg::StateSet> passState() {
    osg::ref_ptr<osg::Program> program = new osg::Program;
    program->addShader(new osg::Shader(osg::Shader::VERTEX, vertexProgram));
    program->addShader(new osg::Shader(osg::Shader::FRAGMENT, fragmentProgram));
    osg::ref_ptr<osg::StateSet> state = new osg::StateSet;
    state->setAttributeAndModes(program);
    state->setAttributeAndModes(new osg::Depth(osg::Depth::LEQUAL, 0, 1, true));
    state->setMode(GL_CULL_FACE, osg::StateAttribute::OFF);
    return state;
}

osg::Matrixd matrixOf(const Eigen::Matrix4f& matrix) {
    // Both keep the translation in the last four numbers.
    return osg::Matrixd(matrix.data());
}

} // namespace

OsgScreen::Binding OsgScreen::Binding::current() {
    return {eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), eglGetCurrentSurface(EGL_READ),
            eglGetCurrentContext()};
}

void OsgScreen::Binding::makeCurrent() const {
    if (!eglMakeCurrent(display, draw, read, context))
        throw std::runtime_error("cannot make the engine's context current again");
}

class OsgScreen::Inside {
public:
    explicit Inside(OsgScreen& screen) : screen_(screen) { screen_.context_.makeCurrent(); }
    ~Inside() noexcept(false) { screen_.host_.makeCurrent(); }

    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

private:
    OsgScreen& screen_;
};

OsgScreen::OsgScreen(const BenchScene& scene)
    : host_(Binding::current()), context_(frameWidth, frameHeight) {
    const Inside inside(*this);
    target_.emplace(frameWidth, frameHeight);

    const osg::ref_ptr<osg::Geode> shape = new osg::Geode;
    shape->addDrawable(geometryOf(*scene.mesh));

    // One state for each material, as a document's materials are shared.
    using Key = std::tuple<float, float, float, float>;
    std::map<Key, osg::ref_ptr<osg::StateSet>> materials;
    const osg::ref_ptr<osg::Group> root = new osg::Group;
    root->setStateSet(passState());
    transforms_.resize(scene.instances.size());
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        const Instance& instance = scene.instances[i];
        const Eigen::Vector4f& c = instance.color;
        osg::ref_ptr<osg::StateSet>& material = materials[Key{c.x(), c.y(), c.z(), c.w()}];
        if (!material) {
            material = new osg::StateSet;
            material->addUniform(
                new osg::Uniform("surfaceColor", osg::Vec4(c.x(), c.y(), c.z(), c.w())));
        }
        osg::ref_ptr<osg::MatrixTransform> transform =
            new osg::MatrixTransform(matrixOf(instance.world.matrix()));
        transform->setStateSet(material);
        transform->addChild(shape);
        root->addChild(transform);
        transforms_.at(instance.node) = transform;
    }

    viewer_ = new osgViewer::Viewer;
    viewer_->setThreadingModel(osgViewer::ViewerBase::SingleThreaded);
    osgViewer::GraphicsWindow* window =
        viewer_->setUpViewerAsEmbeddedInWindow(0, 0, frameWidth, frameHeight);
    window->setDefaultFboId(target_->framebuffer());
    viewer_->setLightingMode(osg::View::NO_LIGHT);
    osg::Camera* camera = viewer_->getCamera();
    camera->setClearColor({0, 0, 0, 1});
    camera->setClearMask(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The engine's camera keeps its own clipping planes, and it draws the smallest cube too.
    camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    camera->setCullingMode(camera->getCullingMode() & ~osg::CullSettings::SMALL_FEATURE_CULLING);
    viewer_->setSceneData(root);
    viewer_->realize();
}

OsgScreen::~OsgScreen() {
    // The GL objects go with the context that they were made in.
    const Inside inside(*this);
    viewer_ = nullptr;
    transforms_.clear();
    target_.reset();
}

double OsgScreen::frame(const Eigen::Affine3f& view, const Eigen::Matrix4f& projection) {
    const Inside inside(*this);
    return timeOf([&] {
        osg::Camera* camera = viewer_->getCamera();
        camera->setViewMatrix(matrixOf(view.matrix()));
        camera->setProjectionMatrix(matrixOf(projection));
        target_->bind();
        viewer_->frame();
        glFinish();
    });
}

void OsgScreen::move(std::size_t node, const Eigen::Vector3f& translation) {
    transforms_.at(node)->setMatrix(
        osg::Matrixd::translate(translation.x(), translation.y(), translation.z()));
}

offscreen::Picture OsgScreen::picture() {
    const Inside inside(*this);
    return offscreen::Picture::ofTexture(target_->texture());
}

} // namespace kestrane::benchmarks
