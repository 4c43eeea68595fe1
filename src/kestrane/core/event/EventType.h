#pragma once

#include <kestrane/core/Export.h>

#include <iosfwd>
#include <string>

namespace kestrane::core::event {

/// The name of a kind of event. Names are compared byte for byte.
class KESTRANE_CORE_API EventType {
public:
    EventType(std::string id) : id_(std::move(id)) {}
    EventType(const char* id) : id_(id) {}

    EventType(const EventType&) = default;
    EventType(EventType&&) noexcept = default;
    EventType& operator=(const EventType&) = default;
    EventType& operator=(EventType&&) noexcept = default;
    virtual ~EventType() = default;

    virtual std::string getID() const;

    /// The ID, without a copy.
    const std::string& text() const { return id_; }

private:
    std::string id_;
};

inline bool operator==(const EventType& a, const EventType& b) {
    return a.text() == b.text();
}

inline bool operator<(const EventType& a, const EventType& b) {
    return a.text() < b.text();
}

KESTRANE_CORE_API std::ostream& operator<<(std::ostream& stream, const EventType& type);

} // namespace kestrane::core::event
