#pragma once

#include <kestrane/scene/Export.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace kestrane::scene {

/// The sids that the values of a record were read with, by the name of their element, such as
/// "color" or "znear". A save writes them again, so that what animations target stays there.
///
/// Any thread.
class KESTRANE_SCENE_API ValueSids {
public:
    /// Empty when the value has none.
    std::string getValueSid(std::string_view element) const {
        const std::lock_guard lock(mutex_);
        const auto found = sids_.find(element);
        return found == sids_.end() ? std::string() : found->second;
    }

    /// An empty sid takes the value's away.
    void setValueSid(std::string_view element, std::string sid) {
        const std::lock_guard lock(mutex_);
        if (sid.empty())
            sids_.erase(std::string(element));
        else
            sids_.insert_or_assign(std::string(element), std::move(sid));
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> sids_;
};

} // namespace kestrane::scene
