#pragma once

#include <kestrane/core/event/Event.h>

namespace kestrane::core::event {

/// A rule that a host keeps with an event manager. Only the host applies rules; delivery does not.
class KESTRANE_CORE_API IEventRule {
public:
    virtual void apply(Event event) = 0;

protected:
    ~IEventRule() = default;
};

} // namespace kestrane::core::event
