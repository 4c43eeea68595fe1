#pragma once

#include <kestrane/core/event/Event.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The lines that event managers exchange; see docs/events.md.

namespace kestrane::core::event::detail {

inline constexpr std::string_view lineEnd = "\r\n";

/// A peer that exceeds either limit, in bytes, is disconnected.
inline constexpr std::size_t longestLine = 1 << 20;
inline constexpr std::size_t mostUnsent = 64 << 20;

/// While the events waiting for delivery take this many bytes, no more lines are read from peers.
inline constexpr std::size_t mostUndelivered = 64 << 20;

enum class Tag { unknown, identify, listen, event };

/// One line, taken apart.
struct Message {
    Tag tag = Tag::unknown;

    /// The fields after the tag, trimmed. They point into the line.
    std::vector<std::string_view> fields;
};

/// `line` comes without its "\n" but with the "\r" before it, which counts as a field's content.
Message parseLine(std::string_view line);

/// An event from the network.
Event remoteEvent(std::string_view type, std::string_view data, std::string_view uniqueID);

/// Each gives exactly one line, with its end. Line breaks inside a field become blanks.
std::string identifyLine(std::string_view uniqueID);
std::string listenLine(const EventType& type);
std::string eventLine(const Event& event);

} // namespace kestrane::core::event::detail
