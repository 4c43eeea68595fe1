#pragma once

#include <kestrane/core/event/Event.h>

namespace kestrane::core::event {

/// The text form of an event: "<type>@<data>@<unique ID>". Nothing is escaped.
class KESTRANE_CORE_API StringSerialization {
public:
    static std::string toString(Event event);

    /// Splits at the first two separators. Where one is missing, the text that is left stands for
    /// every remaining field, so any text gives an event.
    static Event fromString(std::string text);
};

} // namespace kestrane::core::event
