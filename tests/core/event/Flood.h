#pragma once

#include <kestrane/core/event/EventManager.h>

#include <support/PlainSocket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace kestrane::core::event {

/// Keeps the dispatch thread in the first "Flood" event until released, then counts the events
/// and checks that their payloads number them 0, 1, 2 and on.
class HeldTally final : public EventListener {
public:
    explicit HeldTally(EventManager& manager) : manager_(manager) {
        manager_.registerEventListener(this, "Flood");
    }

    ~HeldTally() {
        release();
        manager_.removeEventListener(this);
    }

    void handleEvent(Event event) override {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return open_; });
        inOrder_ = inOrder_ && std::stoul(event.data().text()) == count_;
        ++count_;
        counted_.notify_all();
    }

    void release() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        released_.notify_all();
    }

    /// Whether `count` events arrive, numbered in order, within a minute.
    bool awaitInOrder(unsigned count) {
        std::unique_lock lock(mutex_);
        counted_.wait_for(lock, std::chrono::minutes(1), [&] { return count_ >= count; });
        return count_ == count && inOrder_;
    }

private:
    EventManager& manager_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::condition_variable counted_;
    bool open_ = false;
    unsigned count_ = 0;
    bool inOrder_ = true;
};

/// Sends numbered "Flood" event lines of 4 KiB, each ending in `ending`, while `peer` takes them,
/// for at most `most` bytes; then, once `held` is released, the rest of the last line. Returns how
/// many lines were sent and whether the peer had to wait.
struct Flood {
    unsigned lines = 0;
    bool heldBack = false;
};

inline Flood flood(test::PlainSocket& peer, HeldTally& held, const std::string& ending,
                   std::size_t most) {
    const std::string padding(4096, 'x');
    Flood flood;
    for (std::size_t sent = 0; sent < most && !flood.heldBack; ++flood.lines) {
        const std::string line = "E,Flood," + std::to_string(flood.lines) + padding + ending;
        const std::size_t taken = peer.sendWhileTaken(line, std::chrono::seconds(1));
        sent += taken;
        if (taken < line.size()) {
            flood.heldBack = true;
            held.release();
            peer.send(std::string_view(line).substr(taken));
        }
    }
    held.release();
    return flood;
}

} // namespace kestrane::core::event
