#include <kestrane/engine/scenegraph/detail/WorkQueue.h>

#include <iterator>
#include <utility>

namespace kestrane::engine::scenegraph::detail {

void WorkQueue::push(Work work) {
    const std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(work));
}

void WorkQueue::pushAll(std::vector<Work> batch) {
    const std::lock_guard lock(mutex_);
    waiting_.insert(waiting_.end(), std::make_move_iterator(batch.begin()),
                    std::make_move_iterator(batch.end()));
}

std::vector<WorkQueue::Work> WorkQueue::takeAll() {
    const std::lock_guard lock(mutex_);
    return std::exchange(waiting_, {});
}

bool WorkQueue::isEmpty() const {
    const std::lock_guard lock(mutex_);
    return waiting_.empty();
}

} // namespace kestrane::engine::scenegraph::detail
