#include <kestrane/engine/scenegraph/SphereBoundingVolume.h>

#include <kestrane/scene/nodes/Node.h>

#include <GL/glew.h>

#include <stdexcept>

namespace kestrane::engine::scenegraph {
namespace {

constexpr int slices = 10;
constexpr int stacks = 10;

} // namespace

SphereBoundingVolume::SphereBoundingVolume() = default;

SphereBoundingVolume::SphereBoundingVolume(boost::shared_ptr<scene::Node> node)
    : direct_(node &&
              (node->getInstanceGeometryCount() > 0 || node->getInstanceControllerCount() > 0)) {}

SphereBoundingVolume::~SphereBoundingVolume() = default;

void SphereBoundingVolume::reset() {
    center_.setZero();
    radius_ = 0;
}

bool SphereBoundingVolume::growToContain(boost::shared_ptr<IBoundingVolume> other) {
    const auto sphere = boost::dynamic_pointer_cast<SphereBoundingVolume>(other);
    if (!sphere)
        throw std::invalid_argument("volume argument should be of type SphereBoundingVolume");
    return growToContain(sphere);
}

bool SphereBoundingVolume::growToContain(boost::shared_ptr<SphereBoundingVolume>) {
    return false;
}

bool SphereBoundingVolume::intersects(boost::shared_ptr<scene::Ray>) {
    return false;
}

bool SphereBoundingVolume::isDirect() {
    return direct_;
}

void SphereBoundingVolume::updateVolume(const Eigen::Matrix4f&) {}

Eigen::Vector3f SphereBoundingVolume::getCenter() {
    return center_;
}

Eigen::Vector3f SphereBoundingVolume::getLocalCenter() {
    return Eigen::Vector3f::Zero();
}

float SphereBoundingVolume::getRadius() {
    return radius_;
}

void SphereBoundingVolume::draw() {
    glColor3f(1, 0.6f, 0.5f);
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricDrawStyle(quadric, GLU_LINE);
    gluSphere(quadric, radius_, slices, stacks);
    gluDeleteQuadric(quadric);
}

} // namespace kestrane::engine::scenegraph
