#pragma once

#include <kestrane/core/event/Event.h>

namespace kestrane::core::event {

/// Receives events. Most components derive from EventBase instead.
class KESTRANE_CORE_API EventListener {
public:
    /// Called on the dispatch thread of the manager that the listener is registered with.
    virtual void handleEvent(Event event) = 0;

protected:
    ~EventListener() = default;
};

} // namespace kestrane::core::event
