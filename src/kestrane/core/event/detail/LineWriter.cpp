#include <kestrane/core/event/detail/LineWriter.h>

#include <kestrane/core/event/detail/WireProtocol.h>

#include <utility>

namespace kestrane::core::event::detail {

LineWriter::Duty LineWriter::queue(std::string_view line) {
    const std::lock_guard lock(mutex_);
    if (overflowed_)
        return Duty::none;
    overflowed_ = sending_.size() - sent_ + queued_.size() + line.size() > mostUnsent;
    if (overflowed_)
        return Duty::disconnect;
    queued_ += line;
    return std::exchange(writing_, true) ? Duty::none : Duty::startWriting;
}

std::string_view LineWriter::next() {
    const std::lock_guard lock(mutex_);
    if (sent_ == sending_.size()) {
        // The old buffer is freed, not reused, so that a burst does not hold its memory for good.
        std::string().swap(sending_);
        sending_.swap(queued_);
        sent_ = 0;
        writing_ = !sending_.empty();
    }
    return std::string_view(sending_).substr(sent_);
}

void LineWriter::wrote(std::size_t count) {
    const std::lock_guard lock(mutex_);
    sent_ += count;
}

} // namespace kestrane::core::event::detail
