#pragma once

#include <kestrane/core/Export.h>

#include <array>

namespace kestrane::core::event {

class MatrixAttachment;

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

    /// This, if it is one; cheaper to ask for every move than a dynamic_cast.
    virtual const MatrixAttachment* asMatrix() const { return nullptr; }
};

/// The 16 values of a matrix that an argument of the data gives as text, in storage order.
class KESTRANE_CORE_API MatrixAttachment : public EventAttachment {
public:
    /// `origin` is what the matrix belongs to, such as the scene of a moved node; it is only
    /// compared, never followed.
    explicit MatrixAttachment(const float* columnMajor, const void* origin = nullptr);

    const MatrixAttachment* asMatrix() const override { return this; }

    const std::array<float, 16>& values() const { return values_; }
    /// Null when the raiser named none.
    const void* origin() const { return origin_; }

private:
    std::array<float, 16> values_;
    const void* origin_;
};

} // namespace kestrane::core::event
