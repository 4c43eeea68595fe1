#include <kestrane/scene/detail/Outbox.h>

#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/event/EventNames.h>

namespace kestrane::scene::detail {

using core::event::EventManager;

void Outbox::setEventManager(boost::shared_ptr<EventManager> eventManager) {
    const std::lock_guard lock(mutex_);
    eventManager_.swap(eventManager);
}

boost::shared_ptr<EventManager> Outbox::getEventManager() const {
    const std::lock_guard lock(mutex_);
    return eventManager_;
}

void Outbox::post(const char* eventName, std::string data,
                  std::shared_ptr<const core::event::EventAttachment> attachment) {
    if (mutings_ > 0)
        return;
    const std::lock_guard lock(mutex_);
    posted_.push_back({eventName, std::move(data), std::move(attachment)});
    changed_ = true;
}

void Outbox::flush() {
    // Declared first, so that a manager that dies with this pointer does so under no lock.
    boost::shared_ptr<EventManager> eventManager;

    const std::lock_guard inOrder(flushMutex_);
    flushing_.clear();
    {
        const std::lock_guard lock(mutex_);
        eventManager = eventManager_;
        flushing_.swap(posted_);
    }
    if (eventManager) {
        for (Posted& posted : flushing_) {
            core::event::Event event(posted.eventName, std::move(posted.data));
            event.setAttachment(std::move(posted.attachment));
            eventManager->raise(std::move(event));
        }
    }
    flushing_.clear();
}

bool Outbox::sync(bool changed) {
    {
        const std::lock_guard lock(mutex_);
        if (!std::exchange(changed_, false) && !changed)
            return false;
        posted_.push_back({core::event::names::syncScene, std::string(), nullptr});
    }
    flush();
    return true;
}

} // namespace kestrane::scene::detail
