#pragma once

#include <kestrane/core/event/EventAttachment.h>
#include <kestrane/core/event/EventData.h>
#include <kestrane/core/event/EventType.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace kestrane::core::event {

namespace detail {
class Dispatcher;
class ListenerRegistry;
} // namespace detail

/// One occurrence of an event. A plain value, whose type and data never change: copies may share
/// their text, as they share the unchanging text of the unique ID.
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
    const EventType& type() const { return shared_ ? shared_->type : type_; }
    const EventData& data() const { return shared_ ? shared_->data : data_; }
    const std::string& uniqueID() const;

    /// What the raiser hands on beside the data to listeners in this process; null if nothing.
    /// Copies of the event share it.
    const EventAttachment* attachment() const { return attachment_.get(); }
    void setAttachment(std::shared_ptr<const EventAttachment> attachment) {
        attachment_ = std::move(attachment);
    }

    /// Whether the event came in over the network. Unlike the unique ID, no peer can forge this.
    bool isRemote() const { return remote_; }
    void setRemote(bool remote) { remote_ = remote; }

private:
    friend class detail::Dispatcher;
    friend class detail::ListenerRegistry;

    /// The type and the data, once the event has been made ready to be copied.
    struct Contents {
        EventType type;
        EventData data;
    };

    /// Gives the event the ID of the manager that delivers it, without a copy of the text.
    void shareUniqueID(std::shared_ptr<const std::string> uniqueID);

    /// Moves the type and the data where copies of the event share them, so that an event handed
    /// to several listeners costs one allocation instead of two for each copy.
    void shareContents();

    /// Empty once the contents are shared.
    EventType type_;
    EventData data_;
    std::shared_ptr<const Contents> shared_;
    std::int64_t creationTime_;
    /// Shared, since all the events of a manager carry its ID. Null for an empty one.
    std::shared_ptr<const std::string> uniqueID_;
    std::shared_ptr<const EventAttachment> attachment_;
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
