#pragma once

#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/event/StringSerialization.h>

#include <support/Eventually.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace kestrane::core::event {

/// Listens to one type for as long as it lives, and keeps the text form of what it receives.
class Recorder final : public EventListener {
public:
    Recorder(EventManager& manager, const EventType& type) : manager_(manager) {
        manager_.registerEventListener(this, type);
    }

    ~Recorder() { manager_.removeEventListener(this); }

    void handleEvent(Event event) override {
        const std::lock_guard lock(mutex_);
        events_.push_back(StringSerialization::toString(std::move(event)));
    }

    std::vector<std::string> events() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }

    /// All events, once there are at least `count`.
    std::vector<std::string> await(std::size_t count) const {
        EXPECT_TRUE(test::eventually([&] { return events().size() >= count; }));
        return events();
    }

private:
    EventManager& manager_;
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

/// Waits until everything that has been raised so far is delivered.
inline void drain(EventManager& manager) {
    const Recorder marker(manager, "Drained");
    manager.triggerEvent("Drained", "");
    marker.await(1);
}

} // namespace kestrane::core::event
