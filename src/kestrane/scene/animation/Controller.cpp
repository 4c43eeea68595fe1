#include <kestrane/scene/animation/Controller.h>

#include <kestrane/scene/animation/Morph.h>
#include <kestrane/scene/animation/Skin.h>
#include <kestrane/scene/detail/Bounds.h>
#include <kestrane/scene/geometry/IGeometry.h>

namespace kestrane::scene {

namespace {

Eigen::AlignedBox3d boundsOf(const Controller& controller) {
    const auto geometry = controller.getSourceGeometry();
    if (!geometry)
        return {};
    Eigen::AlignedBox3d box = detail::boxOf(*geometry);
    if (const auto& skin = controller.getSkin()) {
        const Eigen::AffineCompact3d bindShape(
            skin->getBindShapeMatrix().topRows<3>().cast<double>());
        box.extend(detail::transformed(box, bindShape));
    }
    return box;
}

} // namespace

boost::shared_ptr<IGeometry> Controller::getSourceGeometry() const {
    if (skin_ && skin_->getSourceGeometry())
        return skin_->getSourceGeometry();
    if (skin_ && skin_->getSourceController())
        return skin_->getSourceController()->getSourceGeometry();
    return morph_ ? morph_->getSourceGeometry() : nullptr;
}

bool Controller::hasBounds() const {
    return !boundsOf(*this).isEmpty();
}

Eigen::Vector3f Controller::getBVMin() const {
    const Eigen::AlignedBox3d box = boundsOf(*this);
    return box.isEmpty() ? Eigen::Vector3f::Zero() : detail::finite(box.min());
}

Eigen::Vector3f Controller::getBVMax() const {
    const Eigen::AlignedBox3d box = boundsOf(*this);
    return box.isEmpty() ? Eigen::Vector3f::Zero() : detail::finite(box.max());
}

} // namespace kestrane::scene
