#pragma once

#include <kestrane/core/event/EventListener.h>
#include <kestrane/engine/Export.h>

namespace kestrane::engine::logic {

/// Something in a scene that reacts to events.
class KESTRANE_ENGINE_API IActor : public core::event::EventListener {
protected:
    ~IActor() = default;
};

} // namespace kestrane::engine::logic
