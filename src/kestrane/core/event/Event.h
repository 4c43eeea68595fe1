#pragma once

#include <kestrane/core/event/EventData.h>
#include <kestrane/core/event/EventType.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace kestrane::core::event {

namespace detail {
class Dispatcher;
}

/// One occurrence of an event. A plain value: copies share no more than the unchanging text of the
/// unique ID.
class KESTRANE_CORE_API Event {
public:
    /// `uniqueID` names the manager that raised the event. An empty one is filled in at delivery.
    Event(EventType type, EventData data, std::string uniqueID = {});

    Event(const Event&) = default;
    Event(Event&&) noexcept = default;
    Event& operator=(const Event&) = default;
    Event& operator=(Event&&) noexcept = default;
    virtual ~Event() = default;

    virtual EventType getEventType() const;
    virtual EventData getEventData() const;
    virtual std::string getUniqueID() const;
    virtual void setUniqueID(std::string uniqueID);

    /// "Event( <type>, <data>)".
    std::string toString() const;

    /// The same three values, without a copy.
    const EventType& type() const { return type_; }
    const EventData& data() const { return data_; }
    const std::string& uniqueID() const;

    /// Whether the event came in over the network. Unlike the unique ID, no peer can forge this.
    bool isRemote() const { return remote_; }
    void setRemote(bool remote) { remote_ = remote; }

private:
    friend class detail::Dispatcher;

    /// Gives the event the ID of the manager that delivers it, without a copy of the text.
    void shareUniqueID(std::shared_ptr<const std::string> uniqueID);

    EventType type_;
    EventData data_;
    std::int64_t creationTime_;
    /// Shared, since all the events of a manager carry its ID. Null for an empty one.
    std::shared_ptr<const std::string> uniqueID_;
    bool remote_ = false;
};

/// Events are equal when their types and their data are, whoever raised them and whenever.
inline bool operator==(const Event& a, const Event& b) {
    return a.type() == b.type() && a.data() == b.data();
}

inline bool operator!=(const Event& a, const Event& b) {
    return !(a == b);
}

KESTRANE_CORE_API std::ostream& operator<<(std::ostream& stream, const Event& event);

} // namespace kestrane::core::event
