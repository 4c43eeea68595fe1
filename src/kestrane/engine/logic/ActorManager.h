#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/engine/logic/IActor.h>

namespace kestrane::engine::logic {

/// The registry of a logic manager's actors. The engine runs none, so it stays empty.
class KESTRANE_ENGINE_API ActorManager : public core::event::EventBase {
public:
    explicit ActorManager(boost::shared_ptr<core::event::EventManager> eventManager);

    /// Accepts `actor` and keeps nothing.
    void addActor(boost::shared_ptr<IActor> actor);

    /// Does nothing.
    void removeActor(int id);
};

} // namespace kestrane::engine::logic
