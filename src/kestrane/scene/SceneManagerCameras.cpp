#include <kestrane/scene/SceneManager.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/scene/detail/Edit.h>
#include <kestrane/scene/detail/NodeData.h>
#include <kestrane/scene/detail/SceneData.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace kestrane::scene {

using namespace detail;

namespace {

constexpr float viewingYFov = 45.0f;

/// How much more than the scene's bounds a new camera shows.
constexpr double viewingMargin = 1.1;

/// How far above the front a new camera looks down from, in degrees. Straight from the front, a
/// part that lies flat, as machine parts and floors do, shows only its edge.
constexpr double viewingElevation = 30;

/// The right, up and backward axes of a camera that looks at the front of a scene, somewhat from
/// above.
Eigen::Matrix3d frontAxes(UpAxis up) {
    Eigen::Matrix3d axes = Eigen::Matrix3d::Identity();
    if (up == UpAxis::X)
        axes << -Eigen::Vector3d::UnitY(), Eigen::Vector3d::UnitX(), Eigen::Vector3d::UnitZ();
    else if (up == UpAxis::Z)
        axes << Eigen::Vector3d::UnitX(), Eigen::Vector3d::UnitZ(), -Eigen::Vector3d::UnitY();
    return axes * Eigen::AngleAxisd(-viewingElevation * M_PI / 180, Eigen::Vector3d::UnitX());
}

/// What a camera needs to show all of a box: its place in the world, its vertical field of view
/// (the view's height, for an orthographic one) and the depth that its far plane must reach.
struct Framing {
    Eigen::Matrix4d world;
    float yFov;
    float depth;
    float radius;
};

/// Frames `box` for a picture `aspectRatio` times as wide as it is high.
Framing frame(Camera::Type type, Eigen::AlignedBox3d box, UpAxis up, double aspectRatio) {
    // A single point is shown as a box with a diagonal of 2 around it.
    if (!(box.diagonal().norm() > 0)) {
        const Eigen::Vector3d half = Eigen::Vector3d::Constant(1 / std::sqrt(3.0));
        box = Eigen::AlignedBox3d(box.center() - half, box.center() + half);
    }
    const Eigen::Affine3d axes(frontAxes(up));
    const double radius = box.diagonal().norm() / 2;
    const double slope = std::tan(viewingYFov / 2 * M_PI / 180);

    // The corners as the camera sees them from the centre: the distance at which each fits into
    // the view, and the height that an orthographic view needs for it.
    double distance = 0;
    double halfHeight = 0;
    for (int i = 0; i < 8; ++i) {
        const Eigen::Vector3d corner =
            axes.inverse() *
            (box.corner(static_cast<Eigen::AlignedBox3d::CornerType>(i)) - box.center());
        const double reach =
            viewingMargin * std::max(std::abs(corner.x()) / aspectRatio, std::abs(corner.y()));
        distance = std::max(distance, corner.z() + reach / slope);
        halfHeight = std::max(halfHeight, reach);
    }
    distance = std::max(distance, viewingMargin * radius);

    Eigen::Affine3d world(axes);
    world.translation() = box.center() + distance * world.linear().col(2);
    const bool perspective = type == Camera::Type::Perspective;
    return {world.matrix(), perspective ? viewingYFov : static_cast<float>(2 * halfHeight),
            static_cast<float>(2 * (distance + radius)), static_cast<float>(radius)};
}

/// Only a width and a height that both exist make a shape to frame for.
bool isAspectRatio(float aspectRatio) {
    return aspectRatio > 0 && std::isfinite(aspectRatio);
}

Eigen::AlignedBox3d boundsOf(const boost::shared_ptr<Node>& root) {
    if (!root)
        return Eigen::AlignedBox3d(Eigen::Vector3d::Zero());
    return {root->getBVMin().cast<double>(), root->getBVMax().cast<double>()};
}

/// The local matrix of a child of `root` that has the world matrix `world`.
Eigen::Matrix4f localUnder(const boost::shared_ptr<Node>& root, const Eigen::Matrix4d& world) {
    if (root) {
        const Eigen::Matrix4d rootWorld = root->getCombinedTransformations().cast<double>();
        if (const Eigen::Matrix4f local = (rootWorld.inverse() * world).cast<float>();
            local.allFinite())
            return local;
    }
    return world.cast<float>();
}

/// `stem`, with a number after it if `isTaken` says that it needs one.
template <typename IsTaken>
std::string freeID(const std::string& stem, IsTaken isTaken) {
    std::string id = stem;
    for (unsigned number = 2; isTaken(id); ++number)
        id = stem + std::to_string(number);
    return id;
}

} // namespace

void SceneManager::setCameraLibrary(std::vector<boost::shared_ptr<Camera>> cameras) {
    NamedLibrary<Camera> library(std::move(cameras));
    std::vector<boost::shared_ptr<Node>> carriers;
    std::vector<boost::shared_ptr<CameraInstance>> dropped;

    const std::lock_guard lock(modelMutex());
    data_->replace(data_->cameras, std::move(library));
    for (const auto& instance : data_->cameraInstances.items()) {
        if (data_->owns(*instance->getCamera()))
            continue;
        dropped.push_back(instance);
        if (const boost::shared_ptr<Node>& carrier =
                carriers.emplace_back(instance->getParentNode())) {
            auto& carried = NodeData::of(*carrier).cameraInstances;
            carried.erase(std::remove(carried.begin(), carried.end(), instance), carried.end());
        }
    }
    data_->unlist(dropped);
}

bool SceneManager::addCameraInstance(boost::shared_ptr<CameraInstance> instance) {
    if (!instance || !instance->getCamera())
        return false;
    const boost::shared_ptr<Node> parent = instance->getParentNode();

    Edit edit;
    NodeData* carrier = parent ? &NodeData::of(*parent) : nullptr;
    if (carrier && carrier->scene && carrier->scene != data_.get())
        return false;
    if (!data_->list(instance))
        return false;

    if (carrier) {
        auto& carried = carrier->cameraInstances;
        if (std::find(carried.begin(), carried.end(), instance) == carried.end())
            carried.push_back(instance);
    }
    if (!carrier || carrier->scene)
        edit.raise(*data_, core::event::names::sceneNewCamera, instance->getSID());
    return true;
}

std::string SceneManager::createNewCamera(Camera::Type type, std::string id, std::string name) {
    id = freeID(id.empty() ? "camera" : id, [this](const std::string& candidate) {
        return getCameraByID(candidate) || getNodeByID(candidate);
    });
    const std::string sid = freeID(id + "-instance", [this](const std::string& candidate) {
        return getCameraInstanceBySID(candidate);
    });

    const boost::shared_ptr<SceneManager> self = weak_from_this().lock();
    const boost::shared_ptr<Node> root = getRoot();
    const auto camera = boost::make_shared<Camera>(self, type, id, name);
    const auto node = boost::make_shared<Node>(self);
    node->setID(freeID(id + "-node",
                       [this](const std::string& candidate) { return getNodeByID(candidate); }));
    node->setName(std::move(name));
    const Eigen::AlignedBox3d bounds = boundsOf(root);
    const Framing framing = frame(type, bounds, getUpAxis(), 1);
    camera->setYFov(framing.yFov);
    camera->setZNear(std::min(Camera::defaultZNear, framing.radius / 10));
    camera->setZFar(std::max(Camera::defaultZFar, framing.depth));
    const Eigen::Matrix4f local = localUnder(root, framing.world);
    node->setTransformations(local);
    node->addInstanceCamera(camera);
    addCameraInstance(boost::make_shared<CameraInstance>(node, camera, sid));

    std::optional<Eigen::AlignedBox3d> framed;
    if (root)
        framed = bounds;
    {
        const std::lock_guard lock(modelMutex());
        data_->newCameraFramings.push_back({camera, node, framed, local, camera->getYFov()});
    }

    if (root) {
        root->addNode(node);
    } else {
        const std::lock_guard lock(modelMutex());
        data_->camerasAwaitingRoot.push_back(node);
    }
    return sid;
}

bool SceneManager::frameNewCamera(const boost::shared_ptr<Camera>& camera, float aspectRatio) {
    if (!camera || !isAspectRatio(aspectRatio))
        return false;
    std::optional<SceneData::NewCameraFraming> framed;
    {
        const std::lock_guard lock(modelMutex());
        auto& framings = data_->newCameraFramings;
        // Cameras that are gone take their records with them.
        framings.erase(std::remove_if(framings.begin(), framings.end(),
                                      [&](const SceneData::NewCameraFraming& each) {
                                          const auto made = each.camera.lock();
                                          if (made == camera)
                                              framed = each;
                                          return !made || made == camera;
                                      }),
                       framings.end());
    }
    const boost::shared_ptr<Node> node = framed ? framed->node.lock() : nullptr;
    // A camera that the host or the user has changed since is theirs.
    if (!node || node->getTransformations() != framed->local || camera->getYFov() != framed->yFov)
        return false;
    if (aspectRatio == 1)
        return false;

    const boost::shared_ptr<Node> root = getRoot();
    const Framing framing =
        frame(camera->getCameraType(), framed->box ? *framed->box : boundsOf(root), getUpAxis(),
              aspectRatio);
    // The near plane and a farther far plane may have been chosen for the scene already.
    camera->setYFov(framing.yFov);
    if (camera->getZFar() < framing.depth)
        camera->setZFar(framing.depth);
    node->setTransformations(localUnder(root, framing.world));
    return true;
}

} // namespace kestrane::scene
