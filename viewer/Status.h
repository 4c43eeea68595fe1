#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/utils/Guarded.h>

#include <string>

namespace kestrane::viewer {

/// Keeps what the engine has to tell the user: the selection, a distance and the last message.
///
/// Listens on the dispatch thread. Any thread may read it.
class Status : private core::event::EventBase {
public:
    explicit Status(boost::shared_ptr<core::event::EventManager> events);
    ~Status() override;

    void show(std::string message) { message_.set(std::move(message)); }

    /// Each thing that there is to tell, after a separator.
    std::string text() const;

private:
    core::utils::Guarded<std::string> selection_;
    core::utils::Guarded<std::string> distance_;
    core::utils::Guarded<std::string> message_;
};

} // namespace kestrane::viewer
