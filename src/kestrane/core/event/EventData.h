#pragma once

#include <kestrane/core/Export.h>

#include <iosfwd>
#include <string>

namespace kestrane::core::event {

/// The payload of an event: any text, by convention a list of arguments separated by commas.
class KESTRANE_CORE_API EventData {
public:
    EventData(std::string data) : data_(std::move(data)) {}
    EventData(const char* data) : data_(data) {}

    EventData(const EventData&) = default;
    EventData(EventData&&) noexcept = default;
    EventData& operator=(const EventData&) = default;
    EventData& operator=(EventData&&) noexcept = default;
    virtual ~EventData() = default;

    virtual std::string getData() const;

    /// Argument `n`, counted from 1, without the white space round it. Empty arguments count.
    /// The result is empty when there is no such argument.
    std::string getArg(int n) const;

    /// The data, without a copy.
    const std::string& text() const { return data_; }

private:
    std::string data_;
};

inline bool operator==(const EventData& a, const EventData& b) {
    return a.text() == b.text();
}

KESTRANE_CORE_API std::ostream& operator<<(std::ostream& stream, const EventData& data);

} // namespace kestrane::core::event
