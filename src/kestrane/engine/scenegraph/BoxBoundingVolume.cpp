#include <kestrane/engine/scenegraph/BoxBoundingVolume.h>

#include <kestrane/scene/animation/Controller.h>
#include <kestrane/scene/geometry/IGeometry.h>
#include <kestrane/scene/geometry/Ray.h>
#include <kestrane/scene/nodes/InstanceController.h>
#include <kestrane/scene/nodes/InstanceGeometry.h>
#include <kestrane/scene/nodes/Node.h>

#include <GL/glew.h>

#include <stdexcept>

namespace kestrane::engine::scenegraph {
namespace {

/// A face of the cube that runs from -1 to 1.
struct Face {
    float normal[3];
    float corners[4][3];
};

constexpr Face cubeFaces[] = {
    {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
    {{1, 0, 0}, {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}},
    {{0, 0, -1}, {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}},
    {{-1, 0, 0}, {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}},
    {{0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
    {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
};

template <typename Bounded>
void growToBoundsOf(Eigen::AlignedBox3f& box, const boost::shared_ptr<Bounded>& bounded) {
    if (bounded && bounded->hasBounds())
        box.extend(Eigen::AlignedBox3f(bounded->getBVMin(), bounded->getBVMax()));
}

} // namespace

BoxBoundingVolume::BoxBoundingVolume() = default;

BoxBoundingVolume::BoxBoundingVolume(Eigen::Vector3f min, Eigen::Vector3f max, bool direct)
    : direct_(direct), world_(min, max), local_(min, max) {}

BoxBoundingVolume::BoxBoundingVolume(boost::shared_ptr<scene::Node> node) {
    if (!node)
        return;
    const auto geometries = node->getInstancedGeometries();
    const auto controllers = node->getInstancedControllers();
    direct_ = !geometries.empty() || !controllers.empty();
    for (const auto& instance : geometries)
        growToBoundsOf(local_, instance->getGeometry());
    for (const auto& instance : controllers)
        growToBoundsOf(local_, instance->getController());
}

BoxBoundingVolume::~BoxBoundingVolume() = default;

void BoxBoundingVolume::reset() {
    world_.setEmpty();
    center_.setZero();
    dimensions_.setZero();
}

bool BoxBoundingVolume::growToContain(boost::shared_ptr<IBoundingVolume> other) {
    const auto* box = dynamic_cast<const BoxBoundingVolume*>(other.get());
    if (!box)
        throw std::invalid_argument("volume argument should be of type BoxBoundingVolume");
    growToContainBox(*box);
    return false;
}

void BoxBoundingVolume::growToContainBox(const BoxBoundingVolume& other) {
    world_.extend(other.world_);
    update();
}

bool BoxBoundingVolume::intersects(boost::shared_ptr<scene::Ray> ray) {
    if (!ray || world_.isEmpty())
        return false;
    const Eigen::Array3f toMin = (world_.min() - ray->getOrigin()).array();
    const Eigen::Array3f toMax = (world_.max() - ray->getOrigin()).array();
    const Eigen::Vector3f direction = ray->getDirection();

    float entry = 0;
    float exit = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float t1 = toMin[axis] / direction[axis];
        const float t2 = toMax[axis] / direction[axis];
        const float slabEntry = t2 > t1 ? t1 : t2;
        const float slabExit = t1 > t2 ? t1 : t2;
        if (axis == 0 || slabEntry > entry)
            entry = slabEntry;
        if (axis == 0 || slabExit < exit)
            exit = slabExit;
    }
    return exit >= entry && exit >= 0;
}

bool BoxBoundingVolume::isDirect() {
    return direct_;
}

void BoxBoundingVolume::updateVolume(const Eigen::Matrix4f& transform) {
    if (!direct_ || local_.isEmpty())
        return;

    // Each local axis adds its least and its greatest share, which spares the eight corners.
    const auto linear = transform.topLeftCorner<3, 3>();
    const Eigen::Matrix3f fromMin = linear * local_.min().asDiagonal();
    const Eigen::Matrix3f fromMax = linear * local_.max().asDiagonal();
    const Eigen::Vector3f translation = transform.topRightCorner<3, 1>();
    world_.min() = fromMin.cwiseMin(fromMax).rowwise().sum() + translation;
    world_.max() = fromMin.cwiseMax(fromMax).rowwise().sum() + translation;
    update();
}

Eigen::Vector3f BoxBoundingVolume::getCenter() {
    return center_;
}

Eigen::Vector3f BoxBoundingVolume::getLocalCenter() {
    return local_.center();
}

float BoxBoundingVolume::getRadius() {
    return dimensions_.norm() / 2;
}

void BoxBoundingVolume::draw() {
    glTranslatef(center_.x(), center_.y(), center_.z());
    glScalef(dimensions_.x(), dimensions_.y(), dimensions_.z());
    glBegin(GL_QUADS);
    for (const Face& face : cubeFaces) {
        for (const auto& corner : face.corners) {
            glNormal3fv(face.normal);
            glVertex3f(corner[0] / 2, corner[1] / 2, corner[2] / 2);
        }
    }
    glEnd();
}

void BoxBoundingVolume::update() {
    dimensions_ = world_.sizes();
    center_ = world_.min() + dimensions_ / 2;
}

} // namespace kestrane::engine::scenegraph
