#include <kestrane/collada/detail/SceneIDs.h>

#include <kestrane/collada/Forward.h>
#include <kestrane/scene/Scene.h>

namespace kestrane::collada {

namespace {

class Collector {
public:
    std::unordered_set<std::string> collect(const scene::SceneManager& manager) {
        add(manager.getSceneID());
        addAll(manager.getImageLibrary());
        addAll(manager.getEffectLibrary());
        for (const auto& material : manager.getMaterialList())
            add(material->getMaterialID());
        addAll(manager.getCameraLibrary());
        addAll(manager.getLightLibrary());
        if (const auto geometries = manager.getGeometryManager())
            addGeometries(*geometries);
        if (const auto root = manager.getRoot())
            addNodes(root->getChildren());
        addControllers(manager.getControllersLibrary());
        addAnimations(manager.getAnimationsLibrary());
        addAll(manager.getPhysicsMaterialLibrary());
        addPhysicsModels(manager.getPhysicsModelLibrary());
        addAll(manager.getPhysicsSceneLibrary());
        return std::move(ids_);
    }

private:
    void add(const std::string& id) { ids_.insert(id); }

    template <typename Record>
    void addAll(const SharedList<Record>& records) {
        for (const auto& record : records)
            if (record)
                add(record->getID());
    }

    void addStreams(const SharedList<scene::Stream>& streams) {
        for (const auto& stream : streams) {
            add(stream->id);
            add(stream->arrayID);
        }
    }

    void addGeometries(const scene::GeometryManager& geometries) {
        for (const std::string& id : geometries.getIDs()) {
            add(id);
            if (const auto mesh =
                    boost::dynamic_pointer_cast<scene::Mesh>(geometries.getGeometry(id))) {
                add(mesh->getVerticesID());
                addStreams(mesh->getStreams());
            }
        }
    }

    void addNodes(SharedList<scene::Node> pending) {
        while (!pending.empty()) {
            add(pending.back()->getID());
            const auto children = pending.back()->getChildren();
            pending.pop_back();
            pending.insert(pending.end(), children.begin(), children.end());
        }
    }

    void addControllers(const SharedList<scene::Controller>& controllers) {
        addAll(controllers);
        for (const auto& controller : controllers) {
            if (controller->getSkin())
                addStreams(controller->getSkin()->getStreams());
            if (controller->getMorph())
                addStreams(controller->getMorph()->getStreams());
        }
    }

    void addAnimations(SharedList<scene::Animation> pending) {
        while (!pending.empty()) {
            const auto animation = pending.back();
            pending.pop_back();
            add(animation->getID());
            addStreams(animation->getStreams());
            for (const auto& sampler : animation->getSamplers())
                add(sampler->getId());
            const auto& children = animation->getChildAnimations();
            pending.insert(pending.end(), children.begin(), children.end());
        }
    }

    void addPhysicsModels(const SharedList<scene::PhysicsModel>& models) {
        addAll(models);
        SharedList<scene::PhysicsMaterial> materials;
        for (const auto& model : models) {
            for (const auto& body : model->getRigidBodyLibrary()) {
                materials.push_back(body->getPhysicsMaterial());
                for (const auto& shape : body->getShapesLibrary())
                    materials.push_back(shape->getPhysicsMaterial());
            }
        }
        addAll(materials);
    }

    std::unordered_set<std::string> ids_;
};

} // namespace

std::unordered_set<std::string> idsOf(const scene::SceneManager& manager) {
    return Collector().collect(manager);
}

} // namespace kestrane::collada
