#pragma once

#include <kestrane/scene/Library.h>
#include <kestrane/scene/UpAxis.h>
#include <kestrane/scene/animation/Controller.h>
#include <kestrane/scene/detail/NodeIndex.h>
#include <kestrane/scene/physics/PhysicsMaterial.h>
#include <kestrane/scene/physics/PhysicsModel.h>
#include <kestrane/scene/physics/PhysicsScene.h>
#include <kestrane/scene/shading/Effect.h>
#include <kestrane/scene/shading/Image.h>
#include <kestrane/scene/shading/Light.h>
#include <kestrane/scene/shading/Material.h>
#include <kestrane/scene/view/Camera.h>
#include <kestrane/scene/view/CameraInstance.h>

#include <Eigen/Geometry>
#include <boost/weak_ptr.hpp>

#include <optional>
#include <unordered_set>

namespace kestrane::scene::detail {

template <typename T>
using NamedLibrary = Library<T, &T::getID>;
using MaterialLibrary = Library<Material, &Material::getMaterialID>;
using CameraInstanceLibrary = Library<CameraInstance, &CameraInstance::getSID>;

/// All that a scene holds. Every operation, and every field that is not constant, needs the
/// model's lock; the destructor takes it itself.
struct SceneData {
    explicit SceneData(SceneManager& owner);
    ~SceneData();

    /// Makes a subtree part of the scene, with its lights and camera instances. Returns the latter.
    std::vector<boost::shared_ptr<CameraInstance>> enter(NodeData& top);
    void leave(NodeData& top);

    /// The node's id, or its name, while it is in the scene.
    void setID(NodeData& node, std::string id);
    void setName(NodeData& node, std::string name);

    /// `stem` with a number that no node has after it.
    std::string freeNodeID(const std::string& stem);

    /// Adds a camera or a light to its library, unless its id is empty or taken.
    template <typename T>
    bool adopt(NamedLibrary<T>& library, const boost::shared_ptr<T>& object) {
        if (!library.add(object))
            return false;
        object->scene_ = this;
        return true;
    }

    template <typename T>
    void replace(NamedLibrary<T>& library, NamedLibrary<T> replacement) {
        for (const auto& object : library.items())
            if (owns(*object))
                object->scene_ = nullptr;
        library = std::move(replacement);
        for (const auto& object : library.items())
            object->scene_ = this;
    }

    bool owns(const SceneObject& object) const { return object.scene_ == this; }

    /// False if the instance is listed already.
    bool list(const boost::shared_ptr<CameraInstance>& instance);
    void unlist(const std::vector<boost::shared_ptr<CameraInstance>>& instances);

    SceneManager& manager;
    const boost::shared_ptr<Outbox> outbox;
    const boost::shared_ptr<LayerManager> layerManager;

    std::string sceneID;
    std::string sceneName;
    std::string externalVisualScene;
    float meterUnit = 1;
    UpAxis upAxis = UpAxis::Y;
    boost::shared_ptr<Image> surrounding;

    boost::shared_ptr<Node> root;
    std::vector<boost::shared_ptr<Node>> camerasAwaitingRoot;

    /// How a camera that the scene made was framed, until it is first framed for a picture.
    struct NewCameraFraming {
        boost::weak_ptr<Camera> camera;
        boost::weak_ptr<Node> node;
        std::optional<Eigen::AlignedBox3d> box; ///< Empty when there was no root to frame.
        Eigen::Matrix4f local;
        float yFov;
    };
    std::vector<NewCameraFraming> newCameraFramings;
    NodeIndex nodesByID;
    NodeIndex nodesByName;

    boost::shared_ptr<GeometryManager> geometryManager;
    NamedLibrary<Controller> controllers;
    NamedLibrary<Image> images;
    NamedLibrary<Effect> effects;
    MaterialLibrary materials;
    NamedLibrary<Light> lights;
    NamedLibrary<Camera> cameras;
    CameraInstanceLibrary cameraInstances;
    std::vector<boost::shared_ptr<Evaluator>> evaluators;

    std::vector<boost::shared_ptr<Animation>> animations;
    boost::shared_ptr<AnimationManager> animationManager;
    NamedLibrary<PhysicsMaterial> physicsMaterials;
    NamedLibrary<PhysicsModel> physicsModels;
    NamedLibrary<PhysicsScene> physicsScenes;
    std::vector<boost::shared_ptr<PhysicsScene>> instancedPhysicsScenes;

private:
    std::unordered_set<const CameraInstance*> listedInstances_;
    std::uint64_t lastNodeNumber_ = 0;
};

} // namespace kestrane::scene::detail
