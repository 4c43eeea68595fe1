#pragma once

#include <kestrane/scene/Scene.h>

#include <Eigen/Geometry>
#include <boost/make_shared.hpp>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Small scenes, built through the scene model as a host would build them.

namespace kestrane::test {

/// The material symbol of every primitive made here.
inline constexpr char surfaceSymbol[] = "surface";

inline boost::shared_ptr<scene::Stream> makeStream(const std::string& id, int stride,
                                                   std::vector<float> data) {
    const auto stream = boost::make_shared<scene::Stream>(id, stride, false);
    stream->count = stride > 0 ? static_cast<int>(data.size()) / stride : 0;
    stream->data = std::move(data);
    return stream;
}

/// An input with a new stream. Without an offset it is one of a mesh's vertex mappings.
inline scene::StreamMapping makeInput(scene::StreamSemantic semantic, int stride,
                                      std::vector<float> data,
                                      int offset = scene::StreamMapping::noOffset) {
    return {semantic, makeStream(scene::streamSemanticToString(semantic), stride, std::move(data)),
            offset};
}

/// The values of the mesh's vertex input for `semantic`. Throws std::runtime_error if it has none.
inline const std::vector<float>& streamData(const scene::Mesh& mesh,
                                            scene::StreamSemantic semantic) {
    for (const auto& input : mesh.getVertices())
        if (input.semantic == semantic && input.stream)
            return input.stream->data;
    throw std::runtime_error("the mesh " + mesh.getID() + " has no such vertex input");
}

inline scene::StreamMapping vertexInput(int offset = 0) {
    return {scene::StreamSemantic::Vertex, nullptr, offset};
}

/// A mesh without primitives, which is a cloud of points.
inline boost::shared_ptr<scene::Mesh> makeMesh(const std::string& id,
                                               std::vector<scene::StreamMapping> vertices) {
    const auto mesh = boost::make_shared<scene::Mesh>(id, id);
    std::vector<boost::shared_ptr<scene::Stream>> streams;
    for (const scene::StreamMapping& input : vertices)
        streams.push_back(input.stream);
    mesh->setStreams(std::move(streams));
    mesh->setVertices(std::move(vertices));
    return mesh;
}

inline void addTriangles(const boost::shared_ptr<scene::Mesh>& mesh, std::vector<unsigned> indices,
                         std::vector<scene::StreamMapping> inputs = {vertexInput()},
                         const std::string& symbol = surfaceSymbol) {
    const auto triangles = boost::make_shared<scene::TriangleMeshPrimitive>(mesh, std::move(inputs),
                                                                            std::move(indices));
    triangles->setMaterialSymbol(symbol);
    mesh->addPrimitive(triangles);
}

/// The corners of a square about the origin that faces +z, anticlockwise from the bottom left.
inline std::vector<scene::StreamMapping> quadVertices(float halfSize = 1) {
    using Semantic = scene::StreamSemantic;
    const float h = halfSize;
    return {makeInput(Semantic::Position, 3, {-h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0}),
            makeInput(Semantic::Normal, 3, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1})};
}

/// That square as one primitive of two triangles.
inline boost::shared_ptr<scene::Mesh> makeQuad(const std::string& id, float halfSize = 1) {
    const auto mesh = makeMesh(id, quadVertices(halfSize));
    addTriangles(mesh, {0, 1, 2, 0, 2, 3});
    return mesh;
}

/// A cube about the origin with flat faces, as one primitive of twelve triangles.
inline boost::shared_ptr<scene::Mesh> makeCube(const std::string& id, float halfSize = 1) {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<unsigned> indices;
    for (unsigned face = 0; face < 6; ++face) {
        const Eigen::Vector3f normal = Eigen::Vector3f::Unit(face % 3) * (face < 3 ? 1.0f : -1.0f);
        const Eigen::Vector3f right = Eigen::Vector3f::Unit((face + 1) % 3);
        const Eigen::Vector3f up = normal.cross(right);
        for (const auto& [x, y] : {std::pair(-1.0f, -1.0f), {1, -1}, {1, 1}, {-1, 1}}) {
            const Eigen::Vector3f corner = halfSize * (normal + x * right + y * up);
            positions.insert(positions.end(), corner.begin(), corner.end());
            normals.insert(normals.end(), normal.begin(), normal.end());
        }
        for (const unsigned corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(4 * face + corner);
    }
    const auto mesh = makeMesh(id, {makeInput(scene::StreamSemantic::Position, 3, positions),
                                    makeInput(scene::StreamSemantic::Normal, 3, normals)});
    addTriangles(mesh, indices);
    return mesh;
}

/// A node that is in no tree yet.
inline boost::shared_ptr<scene::Node> makeNode(const std::string& id,
                                               const Eigen::Vector3f& position = {0, 0, 0}) {
    const auto node = boost::make_shared<scene::Node>();
    node->setID(id);
    node->setTranslation(position);
    return node;
}

/// A node that shows `geometry`. Without a material it gets the default one.
inline boost::shared_ptr<scene::Node> makeShape(const std::string& id,
                                                boost::shared_ptr<scene::IGeometry> geometry,
                                                boost::shared_ptr<scene::Material> material = {},
                                                const Eigen::Vector3f& position = {0, 0, 0}) {
    const auto node = makeNode(id, position);
    node->addInstanceGeometry(boost::make_shared<scene::InstanceGeometry>(
        std::move(geometry), scene::InstanceGeometry::MaterialMap{{surfaceSymbol, material}}));
    return node;
}

/// A scene with nothing but a root, whose ID is "root".
inline boost::shared_ptr<scene::SceneManager>
makeScene(boost::shared_ptr<core::event::EventManager> events = {},
          scene::SceneManager::UpdateMode mode = scene::SceneManager::UpdateMode::Manual) {
    const auto manager = boost::make_shared<scene::SceneManager>(std::move(events), mode);
    manager->setRoot(makeNode("root"));
    return manager;
}

/// The values that a material gives parameters of its effect, by name.
using ParameterValues = std::vector<std::pair<std::string, std::string>>;

/// A material of the effect `effect` with these values, of no stated type.
inline boost::shared_ptr<scene::Material>
makeMaterial(const std::string& id, const std::string& effect, const ParameterValues& values = {}) {
    const auto material = boost::make_shared<scene::Material>(id, effect);
    for (const auto& [name, value] : values)
        material->addMaterialParameter(
            boost::make_shared<scene::MaterialParameter>(name, "", value));
    return material;
}

/// Adds the effect in `file` and a material of it. Both have the ID `id`.
inline boost::shared_ptr<scene::Material>
addEffectMaterial(scene::SceneManager& manager, const std::string& id, const std::string& file) {
    manager.addEffect(boost::make_shared<scene::Effect>(id, file, id));
    const auto material = boost::make_shared<scene::Material>(id, id);
    manager.addMaterial(material);
    return material;
}

/// Adds a material whose "color" is `rgba`, such as "1 0 0 1".
inline boost::shared_ptr<scene::Material>
addMaterial(scene::SceneManager& manager, const std::string& id, const std::string& rgba,
            const std::string& effectID = "defaultEffect") {
    const auto material = boost::make_shared<scene::Material>(id, effectID);
    material->addMaterialParameter(
        boost::make_shared<scene::MaterialParameter>("color", "float4", rgba));
    manager.addMaterial(material);
    return material;
}

/// Adds a white light on the node `id`-node. It shines along -z until that node is turned.
inline boost::shared_ptr<scene::Light>
addLight(const boost::shared_ptr<scene::SceneManager>& manager, const std::string& id,
         scene::Light::LightType type, const Eigen::Vector3f& position = {0, 0, 0}) {
    const auto light = boost::make_shared<scene::Light>(manager, type, id, id);
    manager->addLight(light);
    const auto node = makeNode(id + "-node", position);
    node->addInstanceLight(light);
    manager->getRoot()->addNode(node);
    return light;
}

/// Adds a camera on the node `id`-node, looking along -z. Its instance has the SID `id`.
///
/// `yFov` is in degrees or, for an orthographic camera, the height of the view.
inline boost::shared_ptr<scene::Camera>
addCamera(const boost::shared_ptr<scene::SceneManager>& manager, const std::string& id,
          const Eigen::Vector3f& position,
          scene::Camera::Type type = scene::Camera::Type::Perspective, float yFov = 90) {
    const auto camera = boost::make_shared<scene::Camera>(manager, type, id, id);
    camera->setYFov(yFov);
    camera->setZNear(0.1f);
    camera->setZFar(100);
    const auto node = makeNode(id + "-node", position);
    node->addInstanceCamera(camera);
    manager->getRoot()->addNode(node);
    manager->addCameraInstance(boost::make_shared<scene::CameraInstance>(node, camera, id));
    return camera;
}

} // namespace kestrane::test
