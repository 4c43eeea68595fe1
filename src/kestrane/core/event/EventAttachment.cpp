#include <kestrane/core/event/EventAttachment.h>

#include <algorithm>

namespace kestrane::core::event {

EventAttachment::~EventAttachment() = default;

MatrixAttachment::MatrixAttachment(const float* columnMajor, const void* origin) : origin_(origin) {
    std::copy(columnMajor, columnMajor + values_.size(), values_.begin());
}

} // namespace kestrane::core::event
