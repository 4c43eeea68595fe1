#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace kestrane::engine::scenegraph::detail {

/// Hands work from any thread to another, in order.
///
/// The consumer takes all of it at once and runs it unlocked, so a producer never waits for work.
class WorkQueue {
public:
    using Work = std::function<void()>;

    void push(Work work);

    /// Appends the whole of `batch` in one step: the consumer gets all of it or none.
    void pushAll(std::vector<Work> batch);

    /// Empties the queue. The oldest work comes first.
    std::vector<Work> takeAll();

    bool isEmpty() const;

private:
    mutable std::mutex mutex_;
    std::vector<Work> waiting_;
};

} // namespace kestrane::engine::scenegraph::detail
