#pragma once

#include <kestrane/core/Export.h>

#include <array>

namespace kestrane::core::event {

/// Values that the raiser of an event hands on beside its data, in the form in which it had them,
/// so that listeners in the same process need not read them back out of the text.
///
/// An attachment says what the data says, exactly; the data stays what peers, rules and equality
/// see, and an attachment never leaves the process. Immutable once made, so any thread may read it.
class KESTRANE_CORE_API EventAttachment {
public:
    EventAttachment() = default;
    EventAttachment(const EventAttachment&) = default;
    EventAttachment& operator=(const EventAttachment&) = default;
    virtual ~EventAttachment();
};

/// The 16 values of a matrix that an argument of the data gives as text, in storage order.
class KESTRANE_CORE_API MatrixAttachment : public EventAttachment {
public:
    explicit MatrixAttachment(const float* columnMajor);

    const std::array<float, 16>& values() const { return values_; }

private:
    std::array<float, 16> values_;
};

} // namespace kestrane::core::event
