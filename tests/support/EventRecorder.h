#pragma once

#include <kestrane/core/event/EventBase.h>

#include <support/Eventually.h>

#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kestrane::test {

/// Notes the events of some types, each as "Type: data".
class EventRecorder : public core::event::EventBase {
public:
    EventRecorder(boost::shared_ptr<core::event::EventManager> manager,
                  std::initializer_list<const char*> types)
        : EventBase(std::move(manager)) {
        registerHandler(fenceType, [this](const core::event::Event&) { ++fencesPassed_; });
        for (const char* type : types)
            registerHandler(type, [this](const core::event::Event& event) { note(event); });
    }

    ~EventRecorder() override { setEventManager({}); }

    /// Waits until all that has been raised so far is delivered; returns and forgets the notes.
    std::vector<std::string> take() {
        const int fence = fencesPassed_ + 1;
        triggerEvent(fenceType, std::to_string(fence));
        EXPECT_TRUE(eventually([&] { return fencesPassed_ >= fence; }));
        const std::lock_guard lock(mutex_);
        return std::exchange(notes_, {});
    }

private:
    static constexpr char fenceType[] = "EventRecorderFence";

    void note(const core::event::Event& event) {
        const std::lock_guard lock(mutex_);
        notes_.push_back(event.type().getID() + ": " + event.data().getData());
    }

    std::atomic<int> fencesPassed_ = 0;
    std::mutex mutex_;
    std::vector<std::string> notes_;
};

} // namespace kestrane::test
