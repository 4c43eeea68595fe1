#include <kestrane/scene/view/Evaluator.h>

#include <kestrane/scene/detail/Lists.h>

namespace kestrane::scene {

bool Evaluator::addRender(boost::shared_ptr<Render> render) {
    return detail::appendItem(renders_, std::move(render));
}

unsigned Evaluator::getRendersCount() const {
    return detail::countOf(renders_);
}

boost::shared_ptr<Render> Evaluator::getRenderAt(unsigned index) const {
    return detail::itemAt(renders_, index);
}

} // namespace kestrane::scene
