#pragma once

#include <kestrane/core/event/EventAttachment.h>
#include <kestrane/scene/Forward.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kestrane::scene::detail {

/// The way from a scene to its event manager. Any thread.
///
/// Edits post their events under the model's lock, which fixes their order, and flush them once
/// they have let go of it.
class Outbox {
public:
    void setEventManager(boost::shared_ptr<core::event::EventManager> eventManager);
    boost::shared_ptr<core::event::EventManager> getEventManager() const;

    /// While muted, events are dropped and count as no change. Calls nest.
    void mute() { ++mutings_; }
    void unmute() { --mutings_; }

    /// Keeps an event for flush(), and notes that the scene has changed.
    void post(const char* eventName, std::string data,
              std::shared_ptr<const core::event::EventAttachment> attachment = nullptr);

    /// Raises what has been posted. When this returns, the event manager has it.
    void flush();

    /// Raises "SyncScene" if `changed` is set or anything was posted since the last call.
    bool sync(bool changed);

private:
    struct Posted {
        const char* eventName;
        std::string data;
        std::shared_ptr<const core::event::EventAttachment> attachment;
    };

    std::atomic<int> mutings_{0};
    std::mutex flushMutex_;
    mutable std::mutex mutex_;
    boost::shared_ptr<core::event::EventManager> eventManager_;
    std::vector<Posted> posted_;
    /// What a flush raises, under the flush's lock. It trades places with `posted_`, so that
    /// neither list is made anew for each edit.
    std::vector<Posted> flushing_;
    bool changed_ = false;
};

} // namespace kestrane::scene::detail
