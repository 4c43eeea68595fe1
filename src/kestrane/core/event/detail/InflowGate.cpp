#include <kestrane/core/event/detail/InflowGate.h>

#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/event/detail/Dispatcher.h>

namespace kestrane::core::event::detail {

bool InflowGate::isCrowded(const EventManager& manager) {
    return manager.dispatcher_->isCrowded();
}

} // namespace kestrane::core::event::detail
